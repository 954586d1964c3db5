#pragma once
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>

#include <functional>
#include <sys/epoll.h>
#include <unistd.h>

namespace devserver {

// A server's sockets, watched through one epoll descriptor that the thread's Qt event loop watches in turn:
// thousands of connections cost the loop one descriptor a turn, not one each, and a turn hands the server
// only the sockets that are ready. Sockets are watched level-triggered for the events the server names
// (EPOLLIN, EPOLLOUT, EPOLLRDHUP; errors and hang-ups always), each under a key of the server's choice.
//
// A turn hands over at most kBatch ready sockets, then tells the server the batch is done (so it can do what
// the batch brought in an order of its own); the others stay ready and come in the next turn, so one server's
// flood cannot hold the loop.
class SocketPoll {
public:
    static constexpr int kBatch = 256;

    // ready(key, events) is called for each ready socket, done() after each batch; the owner carries the
    // notifier.
    SocketPoll(QObject* owner, std::function<void(quint64 key, quint32 events)> ready, std::function<void()> done)
        : m_fd(::epoll_create1(EPOLL_CLOEXEC)), m_ready(std::move(ready)), m_done(std::move(done))
    {
        if (m_fd < 0)
            return;
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, owner);
        QObject::connect(m_notifier, &QSocketNotifier::activated, owner, [this] { poll(); });
    }
    ~SocketPoll()
    {
        delete m_notifier;
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SocketPoll(const SocketPoll&) = delete;
    SocketPoll& operator=(const SocketPoll&) = delete;

    bool isValid() const { return m_fd >= 0; }
    // Whether a batch is being handed over (done() follows).
    bool inBatch() const { return m_inBatch; }
    bool add(int fd, quint64 key, quint32 events) { return control(EPOLL_CTL_ADD, fd, key, events); }
    bool modify(int fd, quint64 key, quint32 events) { return control(EPOLL_CTL_MOD, fd, key, events); }
    // Before the socket is closed.
    void remove(int fd) { ::epoll_ctl(m_fd, EPOLL_CTL_DEL, fd, nullptr); }

private:
    bool control(int op, int fd, quint64 key, quint32 events)
    {
        epoll_event ev{};
        ev.events = events;
        ev.data.u64 = key;
        return ::epoll_ctl(m_fd, op, fd, &ev) == 0;
    }
    void poll()
    {
        epoll_event events[kBatch];
        const int n = ::epoll_wait(m_fd, events, kBatch, 0);
        m_inBatch = true;
        for (int i = 0; i < n; ++i)
            m_ready(events[i].data.u64, events[i].events);
        m_inBatch = false;
        m_done();
    }

    int m_fd;
    std::function<void(quint64, quint32)> m_ready;
    std::function<void()> m_done;
    bool m_inBatch = false;
    QPointer<QSocketNotifier> m_notifier;
};

} // namespace devserver
