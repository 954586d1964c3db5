#pragma once
#include "base/Clock.h"
#include "devserver/common/DescriptorBudget.h"
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <cerrno>
#include <functional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devserver {

// A listening socket that rides out running short of file descriptors. QTcpServer's own accept loop
// retries a failing accept (the process at its descriptor limit) on every turn of the event loop, at
// full CPU, for as long as connections wait; this one accepts through its own loop, and when an accept
// fails for want of descriptors it asks the process's DescriptorBudget to free one (a refused connection
// being closed in order, else the connection whose loss costs least, in the budget's order) and accepts
// again at once; when none can be freed (or memory is short) it stops listening for kRetryMs on its clock
// and then tries again, so it neither spins nor stays deaf once descriptors are free. It keeps its own queue of
// accepted sockets: QTcpServer's nextPendingConnection() would switch QTcpServer's loop back on.
//
// Its queue of connections waiting to be accepted holds kBacklog (the system may cap it lower): a local
// world's whole crowd joining at once, while the server is busy, waits in it rather than having its
// connection attempts dropped and sent again a second or more later. It accepts at most kAcceptBatch
// connections a turn of the event loop and takes the rest in the next turns: a flood of connections that come
// as fast as the server closes others (to keep its reserve of descriptors) never holds the loop, and the
// server's other sockets are served in between.
//
// A server that runs its sockets itself takes the accepted descriptors instead (takeDescriptors()): each goes
// to its handler, non-blocking and closed on exec, with its client's address as the accept told it, and the
// handler owns it. Options set on the listening socket (setAcceptedOption()) are the accepted sockets' own
// from the start: the system copies them into each (Linux does for TCP_NODELAY, TCP_NOTSENT_LOWAT and the
// buffer sizes), which costs no call per connection.
class Listener : public QTcpServer {
public:
    static constexpr qint64 kRetryMs = 500;
    static constexpr int kBacklog = 1024;
    static constexpr int kAcceptBatch = 64;

    explicit Listener(base::Clock& clock, QObject* parent = nullptr) : QTcpServer(parent), m_clock(clock)
    {
        setListenBacklogSize(kBacklog);
    }

    // Starts listening (port 0: a free one).
    bool start(const QHostAddress& address, quint16 port)
    {
        if (!listen(address, port))
            return false;
        pauseAccepting(); // QTcpServer's loop stays off: ours accepts
        m_notifier = new QSocketNotifier(socketDescriptor(), QSocketNotifier::Read, this);
        QObject::connect(m_notifier, &QSocketNotifier::activated, this, [this] { acceptWaiting(); });
        return true;
    }
    void stop()
    {
        delete m_notifier;
        m_clock.cancel(m_retry);
        close();
    }

    // Hands every accepted descriptor, with its client's address, to `take` instead of queueing a QTcpSocket
    // (before start()).
    void takeDescriptors(std::function<void(int fd, const QString& address)> take) { m_take = std::move(take); }
    // Sets an option of the listening socket, which the sockets it accepts have from the start (once started).
    bool setAcceptedOption(int level, int name, int value)
    {
        return ::setsockopt(int(socketDescriptor()), level, name, &value, sizeof value) == 0;
    }

    bool hasPendingConnections() const override { return !m_pending.isEmpty(); }
    QTcpSocket* nextPendingConnection() override { return m_pending.isEmpty() ? nullptr : m_pending.takeFirst(); }

    // Accepts that failed since the start.
    int acceptErrors() const { return m_acceptErrors; }


private:
    void acceptWaiting()
    {
        QPointer<Listener> self(this);
        // The notifier tells again next turn while connections wait.
        for (int accepted = 0; m_notifier && accepted < kAcceptBatch; ++accepted) {
            sockaddr_storage peer{};
            socklen_t length = sizeof peer;
            const int fd = ::accept4(int(socketDescriptor()), reinterpret_cast<sockaddr*>(&peer), &length,
                                     SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0 && m_take) {
                m_take(fd, length > 0 ? QHostAddress(reinterpret_cast<const sockaddr*>(&peer)).toString() : QString());
                if (!self)
                    return;
                continue;
            }
            if (fd >= 0) {
                auto* socket = new QTcpSocket(this);
                if (!socket->setSocketDescriptor(fd)) {
                    ::close(fd);
                    delete socket;
                    continue;
                }
                m_pending.append(socket);
                Q_EMIT newConnection();
                if (!self)
                    return;
                continue;
            }
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            // The system says no descriptor is left before it looks for a connection: one is freed only for a
            // connection that waits, not for the accept that ends a batch.
            const bool noDescriptor = DescriptorBudget::isShortOf(errno);
            if (noDescriptor && !connectionWaits())
                return;
            ++m_acceptErrors;
            if (noDescriptor && DescriptorBudget::process().shedOne()) {
                if (!self)
                    return;
                continue;
            }
            m_notifier->setEnabled(false);
            m_clock.cancel(m_retry);
            // Targeted at the listener: dropped if it goes first.
            m_retry = m_clock.afterDelay(this, kRetryMs, [this] {
                if (!m_notifier)
                    return;
                m_notifier->setEnabled(true);
                acceptWaiting();
            });
            return;
        }
    }

    // Whether a connection waits to be accepted (asked without a descriptor of its own).
    bool connectionWaits() const
    {
        pollfd p{int(socketDescriptor()), POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    }

    base::Clock& m_clock;
    QPointer<QSocketNotifier> m_notifier;
    QList<QTcpSocket*> m_pending;
    std::function<void(int fd, const QString& address)> m_take;
    int m_retry = 0;
    int m_acceptErrors = 0;
};

} // namespace devserver
