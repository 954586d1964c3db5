#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <functional>

namespace devserver {

// One HTTP/1.1 request as the devserver reads it (Content-Length bodies only), and the reader that cuts
// requests off the front of a connection's buffer.
struct HttpRequest {
    QByteArray verb, target, path, query, version;
    QHash<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;

    struct Limits {
        qsizetype maxHeader = 64 * 1024;        // request line and headers, with their final empty line
        qsizetype maxBody = 32 * 1024 * 1024;
        // A body that carries no files (anything but a multipart form: an API call's form, say).
        qsizetype maxBodyWithoutFiles = 1024 * 1024;
        // A lower cap for some requests, by their head (its target and fields read, no body yet): the most
        // their body may be; unset or negative, the caps above alone.
        std::function<qsizetype(const HttpRequest& head)> maxBodyOf;
    };
    // What take() found: a whole request, nothing whole yet, or an error to answer with status and close.
    struct Outcome {
        enum Kind { NeedMore, Request, Error } kind = NeedMore;
        int status = 0;
        QByteArray message;
        qsizetype length = 0;   // NeedMore once the head is in: the whole request's length in bytes
        qsizetype headLength = 0;   // NeedMore once the head is in: its length in bytes
        bool expectsContinue = false;   // NeedMore once the head is in: the client waits for "100 Continue"
    };

    // Takes the first whole request off buffer into out (once its head is in and its body is not, out holds
    // the head: the request without its body). A body that is the most of the buffer is the buffer's own
    // bytes, not a copy of them. The header limit counts the whole header however
    // it arrived. The head is read as RFC 9112 frames a request, and whatever could frame it two ways is an
    // error: a header line without its colon, white space before a colon or at a line's start (an obsolete
    // folded line), a CR or an LF outside a CRLF pair, a NUL byte, a Content-Length that is not all digits or
    // that differs from another Content-Length (equal ones are one), or a Transfer-Encoding (chunked bodies
    // are not read: 501). An over-long header or body (413 as soon as the head tells the body's length; a body
    // that is not a multipart form has the lower cap of the two), or a bad request line (a version that is not
    // "HTTP/" digit "." digit among them), is an error too; a version other than 1.x is answered 505. A field
    // that comes on several lines is one value, its lines' values joined by ", " in their order (a
    // Content-Length's equal values stay one). On an error the buffer is left as it is (the connection
    // closes).
    static Outcome take(QByteArray& buffer, HttpRequest& out, const Limits& limits);

    // Whether the connection stays open after the answer: never when its Connection field names "close"
    // among its options (whatever else it names); else HTTP/1.1 always, HTTP/1.0 when they name "keep-alive".
    bool keepsAlive() const;
    // The request's answer has a head and no body (HEAD).
    bool isHead() const { return verb == "HEAD"; }
};

} // namespace devserver
