#pragma once
#include <QObject>
#include <QTimer>

#include <malloc.h>

namespace devserver {

// Gives the heap's free memory back to the system a moment after a server let go of much of it (the
// buffers of many connections that closed). The C library keeps freed blocks of the heap for later use,
// and those freed between blocks still in use it never gives back by itself: without a trim the resident
// size stays at its peak after a flood of connections is gone. Requests within kDelayMs make one trim.
class HeapTrim {
public:
    static constexpr int kDelayMs = 500;

    // The owner carries the timer (stopped with it).
    explicit HeapTrim(QObject* owner) : m_timer(new QTimer(owner))
    {
        m_timer->setSingleShot(true);
        m_timer->setInterval(kDelayMs);
        QObject::connect(m_timer, &QTimer::timeout, owner, [] {
            malloc_trim(0);
            ++s_trims;
        });
    }

    void request()
    {
        if (!m_timer->isActive())
            m_timer->start();
    }

    // The trims made in this process.
    static int trims() { return s_trims; }

private:
    static inline int s_trims = 0;
    QTimer* m_timer;
};

} // namespace devserver
