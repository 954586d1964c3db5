#pragma once
#include "base/Clock.h"
#include "devserver/common/DescriptorBudget.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <map>
#include <sys/socket.h>
#include <unistd.h>

namespace devserver {

// Connections refused a place (a newcomer while every connection moves at an honest pace, one past its
// address's bound, one closed in the middle of its request), closed in order: what the client sent is read,
// the answer (an HTTP 503; a game link has none) goes once the request's head is in (at once when it is in
// already, kHeadWaitMs after the refusal at the latest), the sending side is shut, and what the client still
// sends (the rest of an upload, a dripped head) is read and let go until the client closes, for kLingerMs and
// kLingerBytes at most. So the client reads the answer and an orderly end, not a reset that its HTTP stack
// would report in the answer's place. Each holds its descriptor meanwhile, counted in the process's
// DescriptorBudget apart from the connections: a server closes at most DescriptorBudget::refusalRoom() in
// order at once; one whose client has sent nothing makes room for the next first (it has nothing unread that
// a close would answer with a reset), else the oldest, answered first. The times run on the server's clock.
class Refusals {
public:
    static constexpr qint64 kHeadWaitMs = 1000;
    static constexpr qint64 kLingerMs = 5000;
    static constexpr qint64 kLingerBytes = 4 * 1024 * 1024;

    // The owner carries the watches and the timers.
    Refusals(QObject* owner, base::Clock& clock) : m_owner(owner), m_clock(clock) {}
    ~Refusals()
    {
        while (closeOldest()) {
        }
    }
    Refusals(const Refusals&) = delete;
    Refusals& operator=(const Refusals&) = delete;

    // Takes the refused connection's descriptor (non-blocking): `answer` goes once its request's head is in
    // (afterHead; `seen`: what was read of the head already), else at once.
    void refuse(int fd, const QByteArray& answer, bool afterHead, const QByteArray& seen = {})
    {
        while (qint64(m_entries.size()) >= DescriptorBudget::refusalRoom() && (closeOneThatSentNothing() || closeOldest())) {
        }
        DescriptorBudget::process().refusalOpened();
        ++m_refused;
        const quint64 id = ++m_lastId;
        Entry& e = m_entries[id];
        e.fd = fd;
        e.answer = answer;
        e.tail = seen.right(3);
        e.notifier = new QSocketNotifier(fd, QSocketNotifier::Read, m_owner);
        QObject::connect(e.notifier, &QSocketNotifier::activated, m_owner, [this, id] { onReadable(id); });
        if (!afterHead)
            respond(e);
        e.timer = m_clock.afterDelay(m_owner, afterHead ? kHeadWaitMs : kLingerMs, [this, id] { onTime(id); });
        e.until = m_clock.now() + kLingerMs;
        onReadable(id); // what came already
    }

    // Refused connections being closed now, and all refused since the start.
    int count() const { return int(m_entries.size()); }
    int refused() const { return m_refused; }

    // Closes the oldest at once (answered first); false when there is none.
    bool closeOldest()
    {
        if (m_entries.empty())
            return false;
        finish(m_entries.begin()->first);
        return true;
    }
    // Closes the oldest whose client has sent nothing at all; false when there is none.
    bool closeOneThatSentNothing()
    {
        for (const auto& [id, e] : m_entries) {
            if (e.read == 0 && e.tail.isEmpty()) {
                finish(id);
                return true;
            }
        }
        return false;
    }

private:
    struct Entry {
        int fd = -1;
        QByteArray answer;
        bool answered = false;
        QByteArray tail;        // the last bytes read, for a head's end that comes in two pieces
        qint64 read = 0;
        qint64 until = 0;       // clock time it closes at the latest
        QSocketNotifier* notifier = nullptr;
        int timer = 0;
    };

    void respond(Entry& e)
    {
        if (e.answered)
            return;
        e.answered = true;
        if (!e.answer.isEmpty())
            (void)!::send(e.fd, e.answer.constData(), size_t(e.answer.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(e.fd, SHUT_WR);
    }

    void onReadable(quint64 id)
    {
        const auto it = m_entries.find(id);
        if (it == m_entries.end())
            return;
        Entry& e = it->second;
        char chunk[65536];
        for (int i = 0; i < 16; ++i) {
            const ssize_t n = ::recv(e.fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0) {
                e.read += n;
                if (!e.answered) {
                    const QByteArray seen = e.tail + QByteArray::fromRawData(chunk, n);
                    if (seen.contains("\r\n\r\n"))
                        respond(e);
                    e.tail = seen.right(3);
                }
                if (e.read > kLingerBytes) {
                    finish(id);
                    return;
                }
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            finish(id); // the client closed (or reset)
            return;
        }
    }

    void onTime(quint64 id)
    {
        const auto it = m_entries.find(id);
        if (it == m_entries.end())
            return;
        Entry& e = it->second;
        e.timer = 0;
        const qint64 left = e.until - m_clock.now();
        if (!e.answered && left > 0) {
            // The head did not come in its time: answered all the same, and closed once the client is done.
            respond(e);
            e.timer = m_clock.afterDelay(m_owner, left, [this, id] { onTime(id); });
            return;
        }
        finish(id);
    }

    void finish(quint64 id)
    {
        const auto it = m_entries.find(id);
        if (it == m_entries.end())
            return;
        Entry& e = it->second;
        respond(e);
        char chunk[65536];
        for (int i = 0; i < 16 && ::recv(e.fd, chunk, sizeof chunk, MSG_DONTWAIT) > 0; ++i) {
        }
        e.notifier->setEnabled(false);
        e.notifier->deleteLater();
        m_clock.cancel(e.timer);
        ::close(e.fd);
        m_entries.erase(it);
        DescriptorBudget::process().refusalClosed();
    }

    QObject* m_owner;
    base::Clock& m_clock;
    std::map<quint64, Entry> m_entries;     // in the order they were refused
    quint64 m_lastId = 0;
    int m_refused = 0;
};

} // namespace devserver
