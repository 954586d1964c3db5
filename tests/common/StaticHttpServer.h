#pragma once
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace testsupport {

// A small HTTP server on a free loopback port: GET of a path in `bodies` answers 200 with its content type
// and bytes, anything else 404; while `busyAnswers` is above 0, each request takes one and is answered 503
// with a Retry-After instead (a server full for the moment). Every connection is closed after its answer.
// `asked` lists the paths asked for, in order.
class StaticHttpServer : public QObject {
public:
    struct Body {
        QByteArray type;
        QByteArray bytes;
    };

    StaticHttpServer();
    // "http://127.0.0.1:<port>", and the address of a path on it.
    QString base() const;
    QUrl url(const QString& path) const { return QUrl(base() + path); }
    void stop() { m_server.close(); }

    QHash<QString, Body> bodies;
    QStringList asked;
    int busyAnswers = 0;

private:
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
};

} // namespace testsupport
