#include "kit/SingleInstance.h"

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace kit {

namespace SingleInstanceDetail {
// A message list is at most this long; anything longer is not from one of ours.
constexpr qint64 kMaxBytes = 64 * 1024;
} // namespace SingleInstanceDetail

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), m_key(key) {}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::userKey(const QString& base)
{
    return QStringLiteral("%1-%2").arg(base).arg(::getuid());
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

bool SingleInstance::listen()
{
    if (isListening())
        return true;
    {
        QLocalSocket probe;
        probe.connectToServer(m_key);
        if (probe.waitForConnected(kTimeoutMs / 4))
            return false;
    }
    // Nobody answers: a socket file left behind by an instance that died goes.
    QLocalServer::removeServer(m_key);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_key)) {
        delete m_server;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

bool SingleInstance::send(const QStringList& messages) const
{
    QLocalSocket socket;
    socket.connectToServer(m_key);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    QByteArray payload;
    QDataStream payloadOut(&payload, QIODevice::WriteOnly);
    payloadOut << messages;
    QByteArray frame;
    QDataStream frameOut(&frame, QIODevice::WriteOnly);
    frameOut << quint32(payload.size());
    socket.write(frame + payload);
    if (!socket.waitForBytesWritten(kTimeoutMs))
        return false;
    // The listener closes the connection once it has read the whole list.
    return socket.waitForDisconnected(kTimeoutMs) || socket.state() == QLocalSocket::UnconnectedState;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() < 4)
                return;
            quint32 size = 0;
            QDataStream header(socket->peek(4));
            header >> size;
            if (size > SingleInstanceDetail::kMaxBytes) {
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < 4 + qint64(size))
                return;
            socket->read(4);
            QStringList messages;
            QDataStream in(socket->read(size));
            in >> messages;
            socket->disconnectFromServer();
            if (in.status() == QDataStream::Ok)
                Q_EMIT messagesReceived(messages);
        });
    }
}

} // namespace kit
