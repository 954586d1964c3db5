/*
 * Serves canned HTTP answers on loopback. Each accepted socket gathers bytes in m_pending until
 * the request head is complete, and its path then chooses a 503, 404 or 200 answer before the
 * socket is closed. The socket's buffer entry is removed and the socket deleted once it
 * disconnects.
 */
#include "common/StaticHttpServer.h"

#include <QTcpSocket>

namespace testsupport {

StaticHttpServer::StaticHttpServer()
{
    // Port 0 lets the system choose a free port, which base() reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                m_pending[s] += s->readAll();
                if (!m_pending[s].contains("\r\n\r\n"))
                    return;
                // Only the request line counts: for "GET /a HTTP/1.1" the second space-separated
                // token is "/a".
                const QString path = QString::fromLatin1(m_pending.take(s).split(' ').value(1));
                asked.append(path);
                const auto it = bodies.constFind(path);
                // Busy answers are spent before the lookup, so even a known path gets 503 while
                // busyAnswers is above 0.
                if (busyAnswers > 0) {
                    --busyAnswers;
                    s->write("HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\nContent-Length: 0\r\n"
                             "Connection: close\r\n\r\n");
                } else if (it == bodies.constEnd())
                    s->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                else
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: " + it->type + "\r\nContent-Length: "
                             + QByteArray::number(it->bytes.size()) + "\r\nConnection: close\r\n\r\n" + it->bytes);
                s->disconnectFromHost();
            });
            connect(s, &QTcpSocket::disconnected, s, [this, s] {
                m_pending.remove(s);
                s->deleteLater();
            });
        }
    });
}

QString StaticHttpServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

} // namespace testsupport
