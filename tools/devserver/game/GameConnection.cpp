#include "devserver/game/GameConnection.h"
#include <QPointer>
#include <QTcpSocket>

namespace devserver {

GameConnection::GameConnection(QTcpSocket* socket, int id, QObject* parent)
    : QObject(parent), m_socket(socket), m_id(id)
{
    m_socket->setParent(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &GameConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &GameConnection::onDisconnected);
    m_drip.setInterval(0);
    connect(&m_drip, &QTimer::timeout, this, &GameConnection::writeQueued);
}

GameConnection::~GameConnection()
{
    m_socket->disconnect(this);
    // What was sent last (the balances a stopping server gives back) leaves before the socket closes.
    if (isOpen() && !m_split) {
        m_socket->write(std::exchange(m_queue, {}));
        m_socket->flush();
    }
    m_socket->abort();
}

void GameConnection::setReadLimit(qsizetype bytes)
{
    m_reader.setMaxFrameSize(bytes);
    m_reader.setMaxInflatedSize(bytes);
    // About one frame (header, length and payload) waits in the socket; the system holds the rest back.
    m_socket->setReadBufferSize(bytes + 8);
}

bool GameConnection::isOpen() const
{
    return !m_closedEmitted && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool GameConnection::send(const sfs::Message& message, QString* error)
{
    QByteArray frame;
    if (!sfs::Codec::appendFrame(frame, message, m_options, error))
        return false;
    sendRaw(frame);
    return true;
}

qsizetype GameConnection::pendingBytes() const
{
    return m_socket->bytesToWrite() + m_queue.size();
}

void GameConnection::sendRaw(const QByteArray& bytes)
{
    if (!isOpen())
        return;
    if (m_sendLimit > 0 && pendingBytes() + bytes.size() > m_sendLimit) {
        // A peer that does not read what it is sent is dropped rather than buffered for.
        Q_EMIT protocolError(QStringLiteral("more than %1 bytes left unread: dropped").arg(m_sendLimit), true);
        abort();
        return;
    }
    if (!m_split && m_queue.isEmpty()) {
        m_socket->write(bytes);
        return;
    }
    m_queue.append(bytes);
    if (!m_drip.isActive())
        m_drip.start();
}

void GameConnection::writeQueued()
{
    if (m_queue.isEmpty() || !isOpen()) {
        m_drip.stop();
        m_queue.clear();
        if (m_closing)
            m_socket->disconnectFromHost();
        return;
    }
    if (m_split) {
        m_socket->write(m_queue.constData(), 1);
        m_socket->flush();
        m_queue.remove(0, 1);
    } else {
        m_socket->write(m_queue);
        m_queue.clear();
    }
}

void GameConnection::closeGracefully()
{
    m_closing = true;
    if (m_queue.isEmpty())
        m_socket->disconnectFromHost();
}

void GameConnection::abort()
{
    m_queue.clear();
    m_drip.stop();
    m_socket->abort();
    onDisconnected();
}

void GameConnection::onDisconnected()
{
    if (m_closedEmitted)
        return;
    m_closedEmitted = true;
    m_drip.stop();
    Q_EMIT closed();
}

void GameConnection::onReadyRead()
{
    if (!m_turnScheduled)
        readTurn();
}

void GameConnection::readTurn()
{
    m_turnScheduled = false;
    QPointer<GameConnection> self(this);
    for (int frames = 0; self && !m_closedEmitted; ++frames) {
        if (frames == kFramesPerTurn) {
            // The other connections get their turn before this one goes on.
            m_turnScheduled = true;
            QMetaObject::invokeMethod(this, &GameConnection::readTurn, Qt::QueuedConnection);
            return;
        }
        sfs::FrameReader::Result r = m_reader.next();
        if (r == sfs::FrameReader::Result::NeedMore && m_socket->bytesAvailable() > 0) {
            m_reader.append(m_socket->readAll());
            r = m_reader.next();
        }
        if (r == sfs::FrameReader::Result::NeedMore)
            return;
        if (r == sfs::FrameReader::Result::Fatal) {
            Q_EMIT protocolError(m_reader.errorString(), true);
            if (self)
                abort();
            return;
        }
        if (r == sfs::FrameReader::Result::Dropped) {
            Q_EMIT protocolError(m_reader.errorString(), false);
            continue;
        }
        sfs::Message message;
        QString error;
        bool fatal = false;
        if (!sfs::Codec::decodeMessage(m_reader.payload(), message, &error, &fatal)) {
            Q_EMIT protocolError(error, fatal);
            if (fatal && self)
                abort();
            continue;
        }
        Q_EMIT messageReceived(message, m_reader.wasCompressed(), m_reader.frameSize(), m_reader.payload().size());
    }
}

} // namespace devserver
