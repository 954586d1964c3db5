#include "devserver/game/GameConnection.h"
#include "devserver/common/PeerProgress.h"
#include "devserver/common/TurnBudget.h"
#include "devserver/game/OutboxFlusher.h"
#include "devserver/game/UnreadPool.h"
#include <QPointer>
#include <QTcpSocket>
#include <cerrno>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace devserver {

GameConnection::GameConnection(QTcpSocket* socket, int id, QObject* parent)
    : QObject(parent), m_socket(socket), m_id(id),
      m_descriptor(socket->peerAddress().toString(), DescriptorBudget::Held::Adopt{})
{
    m_socket->setParent(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (const int fd = int(m_socket->socketDescriptor()); fd >= 0) {
        const int sendBuffer = kSystemSendBytes;
        const int unsent = kSystemUnsentBytes;
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        ::setsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &unsent, sizeof unsent);
    }
    m_socket->setReadBufferSize(readChunk());
    m_frames.address = m_descriptor.address();
    connect(m_socket, &QTcpSocket::readyRead, this, &GameConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &GameConnection::onDisconnected);
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] { measureUnread(); });
    m_drip.setInterval(0);
    connect(&m_drip, &QTimer::timeout, this, &GameConnection::writeQueued);
}

GameConnection::~GameConnection()
{
    releaseFrames();
    if (m_unreadPool)
        m_unreadPool->leave(this);
    m_socket->disconnect(this);
    // What was sent last (the balances a stopping server gives back) leaves before the socket closes.
    if (isOpen() && !m_split) {
        flushOutbox(true);
        m_socket->write(std::exchange(m_queue, {}));
        m_socket->flush();
    }
    m_socket->abort();
}

void GameConnection::setReadLimit(qsizetype bytes)
{
    m_reader.setMaxFrameSize(bytes);
    m_reader.setMaxInflatedSize(bytes);
    // Received bytes wait in the system until the reader takes them, about a frame or a chunk at a time.
    m_socket->setReadBufferSize(readChunk());
}

qsizetype GameConnection::readChunk() const
{
    return qMin(kReadChunkBytes, m_reader.maxFrameSize() + 5);
}

void GameConnection::setFramePool(BytePool* pool)
{
    releaseFrames();
    m_framePool = pool;
    if (m_framePool)
        m_framePool->hold(m_frames, m_reader.bufferCapacity());
}

void GameConnection::setUnreadPool(UnreadPool* pool)
{
    if (m_unreadPool)
        m_unreadPool->leave(this);
    m_unreadPool = pool;
    if (m_unreadPool) {
        m_unreadPool->join(this, m_frames.address);
        m_peerTookAt = m_unreadPool->now();
        m_pace.keepUp(m_peerTookAt);
        countUnread();
    }
}

void GameConnection::countUnread()
{
    if (!m_unreadPool)
        return;
    const qsizetype unread = m_closedEmitted ? 0 : pendingBytes();
    // A peer that has read everything it was offered (what this turn gathered is not offered yet) took what it
    // was sent, and keeps up: its time without progress, and its pace, count from what it is sent next.
    if (m_closedEmitted || m_socket->bytesToWrite() + m_systemQueued == 0) {
        m_peerTookAt = m_unreadPool->now();
        m_pace.keepUp(m_peerTookAt);
    }
    m_unreadPool->hold(this, unread);
}

void GameConnection::measureUnread(bool progress)
{
    int queued = 0;
    const int fd = int(m_socket->socketDescriptor());
    m_systemQueued = !m_closedEmitted && fd >= 0 && ::ioctl(fd, SIOCOUTQ, &queued) == 0 ? qMax(0, queued) : 0;
    if (m_unreadPool && fd >= 0 && !m_closedEmitted) {
        const qint64 now = m_unreadPool->now();
        if (progress || m_progressLookedAt < 0 || now - m_progressLookedAt >= kProgressLookMs) {
            m_progressLookedAt = now;
            const PeerProgress peer = PeerProgress::of(fd);
            if (peer.took != m_peerTook) {
                m_peerTook = peer.took;
                m_peerTookAt = now;
            }
            // What its reader read since the last look is its pace (what fills its buffers is not).
            if (peer.read > m_peerRead) {
                if (m_peerRead > 0)
                    m_pace.moved(now, qint64(peer.read - m_peerRead));
                m_peerRead = peer.read;
            }
        }
    }
    countUnread();
}

qsizetype GameConnection::recountUnread()
{
    measureUnread(true);
    return m_closedEmitted ? 0 : pendingBytes();
}

bool GameConnection::takesNothing(qint64 now) const
{
    return now - m_peerTookAt >= DescriptorBudget::kTakenMs;
}

int GameConnection::lag(qint64 now) const
{
    if (takesNothing(now))
        return 2;
    return now - m_peerTookAt >= 2 * kProgressLookMs ? 1 : 0;
}

void GameConnection::dropAsSlowest(qsizetype bound, bool ofAddress)
{
    const bool tookNothing = m_unreadPool && takesNothing(m_unreadPool->now());
    Q_EMIT protocolError(QStringLiteral("%1 while unread bytes of %2 passed %3: dropped")
                             .arg(tookNothing ? QStringLiteral("took nothing of what it was sent, the most left unread")
                                              : QStringLiteral("the most left unread"),
                                  ofAddress ? QStringLiteral("its address") : QStringLiteral("all links"))
                             .arg(bound),
                         true);
    dropUnread();
}

void GameConnection::dropUnread()
{
    // What the system still holds for the peer goes too: a plain close would keep sending it to a peer
    // that does not read, from memory the system keeps for the closed socket.
    const linger now{1, 0};
    if (m_socket->socketDescriptor() >= 0)
        ::setsockopt(int(m_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
    abort();
}

void GameConnection::refuse()
{
    if (const int fd = int(m_socket->socketDescriptor()); fd >= 0) {
        char chunk[16384];
        for (int i = 0; i < 16 && ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT) > 0; ++i) {
        }
    }
    abort();
}

void GameConnection::releaseFrames()
{
    if (m_framePool)
        m_framePool->hold(m_frames, 0);
}

bool GameConnection::isOpen() const
{
    return !m_closedEmitted && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool GameConnection::peerHasLeft() const
{
    if (!isOpen())
        return true;
    tcp_info info {};
    socklen_t size = sizeof info;
    const int fd = int(m_socket->socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return false;
    return info.tcpi_state != TCP_ESTABLISHED;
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
    return m_socket->bytesToWrite() + m_queue.size() + m_outbox.size() + m_systemQueued;
}

void GameConnection::sendRaw(const QByteArray& bytes)
{
    if (!isOpen())
        return;
    // The system's queue as last measured may have gone out since: measured again before it counts against
    // the peer.
    if (m_sendLimit > 0 && pendingBytes() + bytes.size() > m_sendLimit)
        measureUnread();
    if (m_sendLimit > 0 && pendingBytes() + bytes.size() > m_sendLimit) {
        // A peer that does not read what it is sent is dropped rather than buffered for.
        Q_EMIT protocolError(QStringLiteral("more than %1 bytes left unread: dropped").arg(m_sendLimit), true);
        dropUnread();
        return;
    }
    if (m_unreadPool) {
        // The slowest readers make room; this one, when it is the slowest.
        QPointer<GameConnection> self(this);
        const UnreadPool::Room room = m_unreadPool->makeRoom(this, bytes.size());
        if (room != UnreadPool::Room::Made) {
            const bool ofAddress = room == UnreadPool::Room::AddressShort;
            dropAsSlowest(ofAddress ? m_unreadPool->maxPerAddress() : m_unreadPool->max(), ofAddress);
            return;
        }
        if (!self || !isOpen())
            return; // dropped meanwhile by what the others' drops set off
    }
    if (!m_split && m_queue.isEmpty()) {
        m_outbox.append(bytes);
        scheduleFlush();
    } else {
        m_queue.append(bytes);
        if (!m_drip.isActive())
            m_drip.start();
    }
    countUnread();
}

void GameConnection::scheduleFlush()
{
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    if (m_flusher)
        m_flusher->add(this);
    else
        QMetaObject::invokeMethod(this, [this] { flushOutbox(); }, Qt::QueuedConnection);
}

void GameConnection::flushOutbox(bool force)
{
    m_flushScheduled = false;
    if (!force && m_budget && !m_outbox.isEmpty() && !m_budget->allows()) {
        scheduleFlush();
        return;
    }
    if (m_outbox.isEmpty() || !isOpen()) {
        m_outbox.clear();
        countUnread();
        return;
    }
    qsizetype written = 0;
    if (m_socket->bytesToWrite() == 0) {
        // Nothing waits in the socket's buffer: straight to the system, whose buffer usually takes it all.
        const ssize_t n = ::send(int(m_socket->socketDescriptor()), m_outbox.constData(), size_t(m_outbox.size()),
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            abort(); // the peer is gone
            return;
        }
        written = qMax<qsizetype>(0, n);
    }
    // The rest waits in the socket's buffer, written as the system takes it.
    if (written < m_outbox.size())
        m_socket->write(m_outbox.constData() + written, m_outbox.size() - written);
    // A small outbox keeps its room for the next turn (a busy room's member gets a few frames every turn);
    // a large one gives it back.
    if (m_outbox.capacity() <= kKeptOutboxBytes)
        m_outbox.resize(0);
    else
        m_outbox.clear();
    measureUnread();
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
    measureUnread();
}

void GameConnection::closeGracefully()
{
    flushOutbox(true);
    m_closing = true;
    if (m_queue.isEmpty())
        m_socket->disconnectFromHost();
}

void GameConnection::abort()
{
    m_queue.clear();
    m_outbox.clear();
    m_drip.stop();
    m_socket->abort();
    onDisconnected();
}

void GameConnection::onDisconnected()
{
    if (m_closedEmitted)
        return;
    m_closedEmitted = true;
    // The socket's descriptor is closed (or closes now): it no longer counts.
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    m_descriptor.release();
    m_drip.stop();
    // What was received and not decoded is of no use any more, nor what was not read.
    m_reader.reset();
    releaseFrames();
    m_queue.clear();
    m_outbox.clear();
    if (m_unreadPool)
        m_unreadPool->leave(this);
    m_unreadPool = nullptr;
    Q_EMIT closed();
}

void GameConnection::onReadyRead()
{
    if (m_unreadPool)
        m_lastByteAt = m_unreadPool->now();
    if (!m_turnScheduled)
        readTurn();
}

void GameConnection::readTurn()
{
    m_turnScheduled = false;
    QPointer<GameConnection> self(this);
    for (int frames = 0; self && !m_closedEmitted; ++frames) {
        if (frames == kFramesPerTurn || (m_budget && !m_budget->allows())) {
            // The other connections (and the other sockets of the loop) get their turn before this one goes on.
            m_turnScheduled = true;
            if (m_budget)
                m_budget->defer(this, [this] { readTurn(); });
            else
                QMetaObject::invokeMethod(this, &GameConnection::readTurn, Qt::QueuedConnection);
            return;
        }
        sfs::FrameReader::Result r = m_reader.next();
        if (r == sfs::FrameReader::Result::NeedMore && m_socket->bytesAvailable() > 0) {
            const QByteArray bytes = m_socket->read(readChunk());
            // Beyond its share an unfinished frame draws on the pool; one that would pass it ends the link.
            if (m_framePool && !m_framePool->allows(m_frames, m_reader.capacityAfter(bytes.size()))) {
                Q_EMIT protocolError(QStringLiteral("unfinished frames of all links over %1 bytes: dropped")
                                         .arg(m_framePool->max()), true);
                if (self)
                    abort();
                return;
            }
            m_reader.append(bytes);
            if (m_framePool)
                m_framePool->hold(m_frames, m_reader.bufferCapacity());
            r = m_reader.next();
        }
        if (r == sfs::FrameReader::Result::NeedMore) {
            // Nothing left to decode: a large buffer goes back.
            if (m_reader.bufferedBytes() == 0 && m_reader.bufferCapacity() > kReadChunkBytes) {
                m_reader.reset();
                if (m_framePool)
                    m_framePool->hold(m_frames, 0);
            }
            return;
        }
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
