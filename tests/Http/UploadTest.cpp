// Uploads to the object storage: a fresh token per upload, the storage's keys, refused tokens, and the length
// of a voice recording read from the file.
#include "RequestPathFixture.h"

#include "Http/Core.h"
#include "Http/DWQNUpLoad.h"
#include "common/TestSupport.h"
#include "devserver/http/ObjectStore.h"

#include "kit/Settings.h"

#include <QDataStream>
#include <QDate>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace UploadTestDetail {

// Fixture that points the storage upload URL at the local server's /upload path and signs in
// before every test, so both token calls and storage uploads reach the test server.
class UploadTest : public httptest::RequestPathFixture {
protected:
    void SetUp() override
    {
        RequestPathFixture::SetUp();
        // The port is only known after the base SetUp has started the server, and the override
        // must be in place before any upload begins.
        kit::Settings::shared().setOverride("storage.uploadUrl", QStringLiteral("http://127.0.0.1:%1/upload").arg(server.port()));
        signIn();
    }

    // What the completion closure reported: done turns true once it runs, key is the stored key,
    // and extra carries more data, such as a voice length.
    struct Outcome {
        bool done = false, success = false;
        QString key, extra;
    };
    // The closure captures outcome by reference, so the Outcome must outlive the upload; each test
    // keeps it on the stack and waits for done.
    DWQNUpLoad::Completion record(Outcome& outcome)
    {
        return [&outcome](bool success, const QString& key, const QString& extra) {
            outcome = Outcome{true, success, key, extra};
        };
    }

    // A WAV file of silence, 8 kHz mono 16-bit.
    static void writeWav(const QString& path, double seconds)
    {
        // Whole samples at 8000 per second: 3.7 s gives 29600 samples, which is 59200 data bytes.
        const quint32 samples = quint32(seconds * 8000);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QDataStream out(&file);
        out.setByteOrder(QDataStream::LittleEndian);
        out.writeRawData("RIFF", 4);
        // The RIFF size counts the 36 header bytes after this field plus the data: 36 + 59200 =
        // 59236 for 3.7 s.
        out << quint32(36 + samples * 2);
        out.writeRawData("WAVEfmt ", 8);
        // The fmt chunk: size 16, PCM format 1, one channel, 8000 Hz, byte rate 16000 (8000 × 2),
        // block align 2, 16 bits per sample.
        out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2) << quint16(16);
        out.writeRawData("data", 4);
        out << quint32(samples * 2);
        for (quint32 i = 0; i < samples; ++i)
            out << qint16(0);
    }

    QTemporaryDir dir;
};

TEST_F(UploadTest, APictureGoesUnderItsKeyWithAFreshToken)
{
    DWQNUpLoad* uploader = DWQNUpLoad::sharedDWQNUpLoad();
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // Two rounds with the same picture show that each upload fetches its own token: after each
    // round the qiniu_token count equals the round number.
    for (int round = 1; round <= 2; ++round) {
        Outcome outcome;
        uploader->setImg(picture);
        uploader->upLoadImage(record(outcome));
        ASSERT_TRUE(testsupport::waitUntil([&] { return outcome.done; }));
        EXPECT_TRUE(outcome.success);
        // The storage keeps it under the uploader's own prefix and answers the stored key.
        const QRegularExpression kKey(QStringLiteral("^u/%1/avstar/\\d{8}/\\d+\\.jpg$").arg(userId));
        EXPECT_TRUE(kKey.match(outcome.key).hasMatch()) << outcome.key.toStdString();
        // The eight digits in the key are today's date as yyyyMMdd.
        EXPECT_TRUE(outcome.key.contains(QDate::currentDate().toString("yyyyMMdd")));
        // The object must really be in the server's store under the reported key.
        ASSERT_TRUE(world()->objects()->get(outcome.key));
        // The token reply cleared the picture: the next upload needs it set again.
        EXPECT_TRUE(uploader->img.isNull());
        EXPECT_EQ(server.callsTo("qiniu_token").size(), round);
    }
    // Without a picture nothing happens at all.
    uploader->upLoadImage([](bool, const QString&, const QString&) { ADD_FAILURE(); });
    // drain runs the pending events. No token call is logged and the failing closure never runs,
    // so the missing picture stopped the upload before any request was made.
    drain();
    EXPECT_EQ(server.callsTo("qiniu_token").size(), 2);
}

TEST_F(UploadTest, ARefusedTokenIsAFailure)
{
    devserver::HttpServer::Script forged;
    // The token reply carries a value that the server's token method did not hand out; the test
    // expects the storage to refuse the upload and store nothing.
    forged.value = QJsonObject{{"qiniu_token", "up-forged"}};
    server.script("qiniu_token", forged);
    Outcome outcome;
    QImage picture(8, 8, QImage::Format_RGB32);
    DWQNUpLoad::sharedDWQNUpLoad()->setImg(picture);
    DWQNUpLoad::sharedDWQNUpLoad()->upLoadShareImage(record(outcome));
    ASSERT_TRUE(testsupport::waitUntil([&] { return outcome.done; }));
    EXPECT_FALSE(outcome.success);
    // On failure the closure receives an empty key.
    EXPECT_TRUE(outcome.key.isEmpty());
    EXPECT_EQ(world()->objects()->count(), 0);
}

TEST_F(UploadTest, KeysRoundTheSecondsAndDropDashes)
{
    // %1 takes the date with its dashes removed and %2 takes the seconds rounded to the nearest
    // whole: 1700000000.4 gives 1700000000 and .6 gives 1700000001.
    EXPECT_EQ(DWQNUpLoad::keyWithFormat("avstar/%1/%2.jpg", "2024-05-06", 1700000000.4), "avstar/20240506/1700000000.jpg");
    EXPECT_EQ(DWQNUpLoad::keyWithFormat("avstar/%1/%2.jpg", "20240506", 1700000000.6), "avstar/20240506/1700000001.jpg");
    // The date argument can be any string: "10001" has no dash, and 5.0 becomes 5, which gives
    // 100015.
    EXPECT_EQ(DWQNUpLoad::keyWithFormat("auth/video/%1%2.mp4", "10001", 5.0), "auth/video/100015.mp4");
}

TEST_F(UploadTest, AVoiceRecordingCarriesItsLength)
{
    const QString path = dir.filePath("voice.wav");
    // 3.7 seconds of silence; the upload reports whole seconds, so extra is expected to be "3".
    writeWav(path, 3.7);
    Outcome outcome;
    DWQNUpLoad* uploader = DWQNUpLoad::sharedDWQNUpLoad();
    uploader->filePath = path;
    uploader->upLoadVoice(record(outcome));
    ASSERT_TRUE(testsupport::waitUntil([&] { return outcome.done; }));
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(outcome.extra, "3");
    // The key repeats the user id after the avstar prefix and ends in .mp3 even though the file is
    // a WAV.
    EXPECT_TRUE(outcome.key.startsWith("u/" + userId + "/avstar/" + userId)) << outcome.key.toStdString();
    EXPECT_TRUE(outcome.key.endsWith(".mp3"));

    // The recording's length goes with upload_record too.
    Core::current()->upload_record_with_image(QImage(8, 8, QImage::Format_RGB32), path, false, {});
    ASSERT_TRUE(waitForCalls(int(server.calls().size()) + 1));
    EXPECT_NEAR(server.callsTo("upload_record").last().params.value("voice_length").toDouble(), 3.7, 0.01);

    // A file that is not audio starts nothing.
    QFile text(dir.filePath("note.mp3"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not audio at all");
    text.close();
    // Token requests made so far; a file that is not audio must add none.
    const qsizetype tokens = server.callsTo("qiniu_token").size();
    uploader->filePath = text.fileName();
    uploader->upLoadVoice([](bool, const QString&, const QString&) { ADD_FAILURE(); });
    drain();
    EXPECT_EQ(server.callsTo("qiniu_token").size(), tokens);
}

} // namespace UploadTestDetail
