#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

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
    };
    // What take() found: a whole request, nothing whole yet, or an error to answer with status and close.
    struct Outcome {
        enum Kind { NeedMore, Request, Error } kind = NeedMore;
        int status = 0;
        QByteArray message;
    };

    // Takes the first whole request off buffer into out. The header limit counts the whole header however
    // it arrived; an over-long header, a bad request line or length, or a chunked body is an error. On an
    // error the buffer is left as it is (the connection closes).
    static Outcome take(QByteArray& buffer, HttpRequest& out, const Limits& limits);
};

} // namespace devserver
