/*
 * Checks that a decoded picture written against the identity (size and modification time) of its
 * compressed source reads back exactly, and that any mismatch of that identity or any damage to
 * the written bytes makes `load` return a null image. Each test works in its own temporary folder
 * and builds its pictures with `pattern`. The round trip covers both accepted formats, the file
 * and folder permissions of the copy, and a picture whose rows are padded. The second test takes
 * one good copy and feeds `load` altered identities and altered bytes.
 */
#include "common/TestSupport.h"
#include "kit/DecodedPictureFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>

namespace DecodedPictureFileTestCases {

using kit::DecodedPictureFile;

// A picture whose every pixel differs, so that a shifted or cut copy shows.
QImage pattern(QImage::Format format, qreal density)
{
    // Width and height differ and every channel changes with position. The largest values are x*8
    // = 240, y*15 = 240 and (x+y)*5 = 230, so all stay within 0..255.
    QImage img(31, 17, format);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixelColor(x, y, QColor(x * 8, y * 15, (x + y) * 5, format == QImage::Format_RGB32 ? 255 : 200));
    // The density is part of what must survive: the tests compare it after `load`.
    img.setDevicePixelRatio(density);
    return img;
}

// Returns an empty array when the file cannot be opened.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DecodedPictureFileTest : public ::testing::Test {
protected:
    // Everything lives under the temporary folder, which is removed with the fixture.
    QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }
    QTemporaryDir folder;
};

TEST_F(DecodedPictureFileTest, ReadsBackWhatWasWrittenPrivately)
{
    const QString source = path("picture.png");
    ASSERT_TRUE(testsupport::writeFile(source, "compressed bytes"));
    const DecodedPictureFile::Source identity = DecodedPictureFile::sourceOf(source);
    // 16 is the length of "compressed bytes", so the identity's size is that of the source file.
    ASSERT_EQ(identity.size, 16);
    for (const auto format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        const QImage picture = pattern(format, 2);
        const QString decoded = path(QStringLiteral("decoded/%1").arg(int(format)));
        ASSERT_TRUE(DecodedPictureFile::write(decoded, identity, picture));
        EXPECT_EQ(testsupport::permissions(decoded), 0600u);
        EXPECT_EQ(testsupport::permissions(path("decoded")), 0700u);
        const QImage read = DecodedPictureFile::load(decoded, identity);
        ASSERT_FALSE(read.isNull()) << format;
        EXPECT_EQ(read.format(), format);
        EXPECT_EQ(read.devicePixelRatio(), 2);
        EXPECT_EQ(read, picture);
        // A picture whose lines do not lie end to end (a view into a larger buffer) is kept the same way.
        const qsizetype stride = picture.width() * 4 + 12;
        QByteArray buffer(stride * picture.height(), '\x5a');
        // This QImage wraps `buffer` without copying it, so `buffer` must outlive `padded`.
        QImage padded(reinterpret_cast<uchar*>(buffer.data()), picture.width(), picture.height(), stride, format);
        for (int y = 0; y < picture.height(); ++y)
            std::memcpy(padded.scanLine(y), picture.constScanLine(y), size_t(picture.width()) * 4);
        padded.setDevicePixelRatio(2);
        const QString fromPadded = decoded + QStringLiteral("-padded");
        ASSERT_TRUE(DecodedPictureFile::write(fromPadded, identity, padded));
        // Identical bytes show that the padding was dropped and the rows written end to end.
        EXPECT_EQ(contents(fromPadded), contents(decoded));
    }
    // Only the forms the screen draws directly are kept.
    EXPECT_FALSE(DecodedPictureFile::write(path("other"), identity, pattern(QImage::Format_ARGB32, 1)));
    // The identity of a file that does not exist is refused as well.
    EXPECT_FALSE(DecodedPictureFile::write(path("other"), DecodedPictureFile::sourceOf(path("none")),
                                           pattern(QImage::Format_RGB32, 1)));
}

TEST_F(DecodedPictureFileTest, ACopyThatDoesNotFitItsSourceIsNotUsed)
{
    const QString source = path("picture.png");
    ASSERT_TRUE(testsupport::writeFile(source, "compressed bytes"));
    const DecodedPictureFile::Source identity = DecodedPictureFile::sourceOf(source);
    const QString decoded = path("decoded");
    const QImage picture = pattern(QImage::Format_RGB32, 1);
    ASSERT_TRUE(DecodedPictureFile::write(decoded, identity, picture));
    QFile file(decoded);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();

    // The source changed since: another size, or the same size written later.
    EXPECT_TRUE(DecodedPictureFile::load(decoded, {identity.size + 1, identity.modifiedNs}).isNull());
    EXPECT_TRUE(DecodedPictureFile::load(decoded, {identity.size, identity.modifiedNs + 1}).isNull());
    // Same length (16 bytes) but new content. The time is pushed 60 s ahead so the identity
    // differs even on a file system with coarse timestamps.
    ASSERT_TRUE(testsupport::writeFile(source, "compressed bytez"));
    QFile touched(source);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    touched.close();
    EXPECT_TRUE(DecodedPictureFile::load(decoded, DecodedPictureFile::sourceOf(source)).isNull());
    EXPECT_TRUE(DecodedPictureFile::load(path("missing"), identity).isNull());

    // Damaged copies.
    const auto patched = [&whole](int at, quint32 value) {
        QByteArray bytes = whole;
        qToLittleEndian<quint32>(value, bytes.data() + at);
        return bytes;
    };
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // "line length" writes 128 where 31 * 4 = 124 belongs.
    const Case cases[] = {
        {"cut short", whole.left(whole.size() - 1)},
        {"longer", whole + "x"},
        {"header only", whole.left(DecodedPictureFile::kHeaderBytes)},
        {"another magic", QByteArray("KITPIX\0\2", 8) + whole.mid(8)},
        {"no width", patched(8, 0)},
        {"too high", patched(12, DecodedPictureFile::kMaxSide + 1)},
        {"line length", patched(16, 31 * 4 + 4)},
        {"indexed format", patched(20, QImage::Format_Indexed8)},
        {"unpremultiplied", patched(20, QImage::Format_ARGB32)},
        {"no density", patched(24, 0)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(testsupport::writeFile(decoded, c.bytes)) << c.what;
        EXPECT_TRUE(DecodedPictureFile::load(decoded, identity).isNull()) << c.what;
    }
    // The untouched bytes load again, so each failure above came from its own damage.
    ASSERT_TRUE(testsupport::writeFile(decoded, whole));
    EXPECT_EQ(DecodedPictureFile::load(decoded, identity), picture);
}

} // namespace DecodedPictureFileTestCases
