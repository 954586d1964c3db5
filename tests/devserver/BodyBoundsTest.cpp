// The devserver's request bodies as its roads take them, tried over raw sockets: a multipart form is read as
// it comes and refused once it passes what its road takes (an API call a handful of parts, its parameters
// within the bound of a call's body, an upload one file of an object's size at most), an upload past an
// object's size is refused by its length before it is told to go on, and a form of more fields than any
// call has is refused unread; honest forms beside them are taken whole.
#include "WorldServerTest.h"
#include "common/TestSupport.h"
#include "devserver/http/HttpForm.h"
#include "devserver/http/HttpRequest.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/ObjectStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <memory>

namespace BodyBoundsTestCases {

using testsupport::waitUntil;

// One answer as the client reads it: its status line, its body, and the interim answers before it.
struct Answer {
    QByteArray status;
    QByteArray body;
    QList<QByteArray> interim;
};

class BodyBoundsTest : public devservertest::WorldServerTest {
protected:
    std::unique_ptr<QTcpSocket> open()
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QStringLiteral("127.0.0.1"), server.http()->port());
        if (!socket->waitForConnected(5000))
            return nullptr;
        return socket;
    }
    // Sends the bytes and waits until the system took them.
    static bool send(QTcpSocket& socket, const QByteArray& bytes)
    {
        socket.write(bytes);
        return waitUntil([&] { return socket.bytesToWrite() == 0 || socket.state() != QAbstractSocket::ConnectedState; },
                         20000);
    }
    // Reads the next final answer whole (its body by its length), and the interim answers before it; empty
    // when none comes.
    static Answer read(QTcpSocket& socket)
    {
        Answer answer;
        QByteArray got;
        waitUntil([&] {
            got += socket.readAll();
            for (;;) {
                const qsizetype headEnd = got.indexOf("\r\n\r\n");
                if (headEnd < 0)
                    return false;
                const QByteArray head = got.left(headEnd);
                const QByteArray status = head.left(head.indexOf("\r\n") < 0 ? head.size() : head.indexOf("\r\n"));
                if (status.startsWith("HTTP/1.1 1")) {
                    answer.interim.append(status);
                    got.remove(0, headEnd + 4);
                    continue;
                }
                const qsizetype at = head.toLower().indexOf("content-length: ");
                const qsizetype length = at < 0 ? 0 : head.mid(at + 16, head.indexOf('\r', at) - at - 16).toLongLong();
                if (got.size() < headEnd + 4 + length)
                    return false;
                answer.status = status;
                answer.body = got.mid(headEnd + 4, length);
                return true;
            }
        }, 20000);
        return answer;
    }
    QString uploadToken()
    {
        return api("qiniu_token", {{"user_token", token(kViewer)}}, false).value("value").toObject().value("qiniu_token").toString();
    }
};

QByteArray field(const QByteArray& name, const QByteArray& value)
{
    return "--B\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

QByteArray file(const QByteArray& name, const QByteArray& bytes)
{
    return "--B\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" + name
           + ".bin\"\r\nContent-Type: application/octet-stream\r\n\r\n" + bytes + "\r\n";
}

// A request whose body is `body`, or, with a length, whose body of that length begins with it.
QByteArray request(const QByteArray& path, const QByteArray& body, const QByteArray& headers = {},
                   const QByteArray& type = "multipart/form-data; boundary=B", qsizetype length = -1)
{
    return "POST " + path + " HTTP/1.1\r\nContent-Type: " + type + "\r\n" + headers + "Content-Length: "
           + QByteArray::number(length < 0 ? body.size() : length) + "\r\n\r\n" + body;
}

// The beginning of a form of that many bytes of empty parts, as far as `sent` bytes of it.
QByteArray emptyParts(const QByteArray& path, qsizetype length, qsizetype sent, const QByteArray& first = {})
{
    const QByteArray part = "--B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n\r\n";
    return request(path, first + part.repeated(sent / part.size()), {}, "multipart/form-data; boundary=B", length);
}

// A form past what its road takes is refused with the reason as soon as what came passes it: its client,
// which sent only the beginning, has the answer, and the connection closes. The same form arriving whole at
// once is refused the same way.
TEST_F(BodyBoundsTest, AFormPastWhatItsRoadTakesIsRefusedOnceWhatCamePassesIt)
{
    const QByteArray token = uploadToken().toUtf8();
    ASSERT_FALSE(token.isEmpty());
    constexpr qsizetype kMB = 1024 * 1024;
    const struct {
        const char* name;
        QByteArray request;
        qsizetype sent;         // of the request before the answer is waited for, the rest never sent (-1: all)
        bool whole;             // the request came whole (the connection may stay open after the answer)
        QByteArray answer;      // its status and body
    } cases[] = {
        {"31 MB of empty parts to an API call", emptyParts("/ClientApi/user_info", 31 * kMB, 64 * 1024), -1, false,
         "413 too many parts in the form"},
        {"15 MB of empty parts to an upload", emptyParts("/upload", 15 * kMB, 64 * 1024, field("token", token)), -1, false,
         "413 too many parts in the form"},
        {"31 MB of empty parts to an upload, by its length", emptyParts("/upload", 31 * kMB, 0), -1, false,
         "413 body too large"},
        {"an API call's parameters past a call's bound beside its picture",
         request("/ClientApi/user_info", field("params", QByteArray(2 * kMB, 'A')) + file("image", QByteArray(kMB, 'j')) + "--B--\r\n"),
         kMB + 64 * 1024, false, "413 the form's fields too large"},
        {"an upload's fields past their share",
         request("/upload", field("token", token) + field("key", QByteArray(100 * 1024, 'k')) + file("file", QByteArray(kMB, 'f')) + "--B--\r\n"),
         96 * 1024, false, "413 the form's fields too large"},
        {"a part's head past its bound",
         request("/ClientApi/user_info", "--B\r\nContent-Disposition: form-data; name=\"image\"; filename=\"a.jpg\"\r\nX-Pad: "
                                             + QByteArray(16 * 1024, 'p') + "\r\n\r\n" + QByteArray(kMB, 'j') + "\r\n--B--\r\n"),
         12 * 1024, false, "413 a part's head too large"},
        {"a part's head of many lines, at once",
         request("/ClientApi/user_info", "--B\r\nContent-Disposition: form-data; name=\"a\"\r\n" + QByteArray("X-A: b\r\n").repeated(8)
                                             + "\r\nvalue\r\n--B--\r\n"),
         -1, true, "413 a part's head too large"},
        {"an upload of two files, at once",
         request("/upload", field("token", token) + field("key", "a.bin") + file("file", "one") + file("file", "two") + "--B--\r\n"),
         -1, true, "413 too many files in the form"},
        {"an API call of seventeen parts, at once", request("/ClientApi/user_info", field("a", {}).repeated(17) + "--B--\r\n"),
         -1, true, "413 too many parts in the form"},
        {"a 1 MB form of empty fields",
         request("/ClientApi/user_info", QByteArray("a&").repeated(kMB / 2 - 64), {}, "application/x-www-form-urlencoded"),
         -1, true, "413 too many fields in the form"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto socket = open();
        ASSERT_TRUE(socket);
        ASSERT_TRUE(send(*socket, c.sent < 0 ? c.request : c.request.left(c.sent)));
        const Answer answer = read(*socket);
        EXPECT_EQ(answer.status.mid(9, 4) + answer.body, c.answer);
        EXPECT_TRUE(answer.interim.isEmpty());
        if (!c.whole) {
            EXPECT_TRUE(waitUntil([&] { return socket->state() == QAbstractSocket::UnconnectedState; }));
        }
    }
    EXPECT_EQ(world()->objects()->count(), 0);
    EXPECT_TRUE(waitUntil([&] { return server.http()->bufferedBytes() == 0; }));
}

// An upload past an object's size is refused by its length alone, before "100 Continue": its client sends
// none of it. One of an object's size is told to go on and stored; an API call with its parameters, a picture
// and a recording is taken whole.
TEST_F(BodyBoundsTest, AnUploadPastAnObjectIsRefusedBeforeItIsToldToGoOn)
{
    const QByteArray continued = "Expect: 100-continue\r\n";
    const QByteArray fields = field("token", uploadToken().toUtf8()) + field("key", "clip.mp4");
    auto socket = open();
    ASSERT_TRUE(socket);
    const QByteArray tooBig = request("/upload", fields + file("file", QByteArray(17 * 1024 * 1024, 'v')) + "--B--\r\n",
                                      continued);
    ASSERT_TRUE(send(*socket, tooBig.left(tooBig.indexOf("\r\n\r\n") + 4)));
    const Answer refused = read(*socket);
    EXPECT_EQ(refused.status, "HTTP/1.1 413 Payload Too Large");
    EXPECT_TRUE(refused.interim.isEmpty());

    socket = open();
    ASSERT_TRUE(socket);
    QByteArray object(devserver::ObjectStore::kMaxObjectBytes, '\0');
    for (qsizetype i = 0; i < object.size(); ++i)
        object[i] = char(i * 13 / 7);
    const QByteArray whole = request("/upload", fields + file("file", object) + "--B--\r\n", continued);
    const qsizetype bodyAt = whole.indexOf("\r\n\r\n") + 4;
    ASSERT_TRUE(send(*socket, whole.left(bodyAt)));
    ASSERT_TRUE(waitUntil([&] { return socket->bytesAvailable() > 0; }));
    EXPECT_EQ(socket->readAll(), "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_TRUE(send(*socket, whole.mid(bodyAt)));
    const Answer stored = read(*socket);
    EXPECT_EQ(stored.status, "HTTP/1.1 200 OK");
    const QString key = QJsonDocument::fromJson(stored.body).object().value("key").toString();
    EXPECT_EQ(key, "u/" + kViewer + "/clip.mp4");
    const std::optional<devserver::ObjectStore::Object> kept = world()->objects()->get(key);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->bytes == object);

    server.http()->clearCalls();
    const QByteArray params = KXEncode::encodeParamsValue({{"user_token", token(kViewer)}}, server.http()->paramKey()).toLatin1();
    ASSERT_TRUE(send(*socket, request("/ClientApi/user_info", field("params", params) + file("image", QByteArray(2 * 1024 * 1024, 'j'))
                                                                  + file("voice", QByteArray(512 * 1024, 'v')) + "--B--\r\n")));
    const Answer call = read(*socket);
    EXPECT_EQ(call.status, "HTTP/1.1 200 OK");
    EXPECT_EQ(QJsonDocument::fromJson(call.body).object().value("code").toInt(), 200);
    ASSERT_EQ(server.http()->calls().size(), 1);
    EXPECT_EQ(server.http()->calls().first().files.value("image").size(), 2 * 1024 * 1024);
    EXPECT_EQ(server.http()->calls().first().files.value("voice").size(), 512 * 1024);
}

// An upload's body and its file are handed on, not copied: the request's body is the bytes of the connection's
// buffer itself and the form's file part the body's, while what came after the request stays for the next one
// and the fields are read out whole. A buffer whose bytes something else still holds is copied from instead,
// and that holder keeps them as they were; a small body before a longer rest is copied out of it. (Each copy
// would be made while what it copies is still held, so its bytes could not lie where those are.)
TEST(BodyHandedOn, AnUploadsBodyAndItsFileAreTheBuffersOwnBytes)
{
    using devserver::HttpForm;
    using devserver::HttpRequest;
    const QByteArray fileBytes(4 * 1024 * 1024, 'f');
    const QByteArray form = "--B\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\nt1\r\n"
                            "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.bin\"\r\n\r\n"
                            + fileBytes + "\r\n--B--\r\n";
    const QByteArray upload = "POST /upload HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=B\r\n"
                              "Content-Length: " + QByteArray::number(form.size()) + "\r\n\r\n" + form;
    const QByteArray next = "GET /res/a HTTP/1.1\r\n\r\n";
    const HttpForm::MultipartLimits limits;
    auto within = [](const QByteArray& part, const char* from, qsizetype size) {
        return part.constData() >= from && part.constData() + part.size() <= from + size;
    };
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "a shared buffer" : "the connection's own buffer");
        QByteArray buffer = upload + next;
        buffer.detach();
        const QByteArray other = shared ? buffer : QByteArray();
        const char* from = buffer.constData();
        const qsizetype size = buffer.size();
        HttpRequest request;
        ASSERT_EQ(HttpRequest::take(buffer, request, HttpRequest::Limits()).kind, HttpRequest::Outcome::Request);
        EXPECT_EQ(request.body, form);
        EXPECT_EQ(buffer, next);
        EXPECT_EQ(within(request.body, from, size), !shared);
        const char* bodyFrom = request.body.constData();
        const qsizetype bodySize = request.body.size();
        HttpForm::Multipart parts = HttpForm::multipart(std::move(request.body), "B", limits);
        ASSERT_EQ(parts.parts.size(), 2);
        EXPECT_EQ(parts.parts[0].body, "t1");
        EXPECT_TRUE(parts.parts[1].body == fileBytes);
        EXPECT_TRUE(within(parts.parts[1].body, bodyFrom, bodySize));
        if (shared) {
            EXPECT_TRUE(other == upload + next);
        }
    }

    QByteArray buffer = "POST /a HTTP/1.1\r\nContent-Length: 2\r\n\r\nhi" + next;
    HttpRequest request;
    ASSERT_EQ(HttpRequest::take(buffer, request, HttpRequest::Limits()).kind, HttpRequest::Outcome::Request);
    EXPECT_EQ(request.body, "hi");
    EXPECT_EQ(buffer, next);
}

} // namespace BodyBoundsTestCases
