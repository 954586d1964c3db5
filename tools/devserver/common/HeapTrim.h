#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <malloc.h>

namespace devserver {

// Gives the heap's free memory back to the system a moment after a server let go of much of it (the
// buffers of many connections that closed). The C library keeps freed blocks of the heap for later use,
// and those freed between blocks still in use it never gives back by itself: without a trim the resident
// size stays at its peak after a flood of connections is gone.
//
// The trim comes once the letting go pauses: kDelayMs after the last request, or kMaxDelayMs after the first
// of a run that does not pause. Memory given back while connections still come and go would be taken again
// at once, each page faulted in anew, and giving it back makes every processor drop its cached address
// translations: under a flood of connections, trims every half second took most of the server's time.
class HeapTrim {
public:
    static constexpr int kDelayMs = 500;
    static constexpr int kMaxDelayMs = 30000;

    // The owner carries the timer (stopped with it).
    explicit HeapTrim(QObject* owner) : m_timer(new QTimer(owner))
    {
        m_timer->setSingleShot(true);
        m_timer->setInterval(kDelayMs);
        QObject::connect(m_timer, &QTimer::timeout, owner, [] { malloc_trim(0); });
    }

    void request()
    {
        if (!m_timer->isActive())
            m_since.start();
        else if (m_since.elapsed() >= kMaxDelayMs - kDelayMs)
            return; // due soon however busy it is
        m_timer->start();
    }

private:
    QTimer* m_timer;
    QElapsedTimer m_since;  // since the first request of the run
};

} // namespace devserver
