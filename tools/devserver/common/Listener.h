#pragma once
#include "base/Clock.h"
#include <QTcpServer>

namespace devserver {

// A listening socket that rides out running short of file descriptors: when an accept fails (the
// process is at its descriptor limit, or the system is short of memory) it stops accepting and tries
// again kRetryMs later on its clock, so it neither spins on the waiting connection nor stays deaf once
// descriptors are free again.
class Listener : public QTcpServer {
public:
    static constexpr qint64 kRetryMs = 500;

    explicit Listener(base::Clock& clock, QObject* parent = nullptr) : QTcpServer(parent), m_clock(clock)
    {
        QObject::connect(this, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
            ++m_acceptErrors;
            pauseAccepting();
            m_clock.cancel(m_retry);
            // Targeted at the listener: dropped if it goes first.
            m_retry = m_clock.afterDelay(this, kRetryMs, [this] { resumeAccepting(); });
        });
    }
    // Accepts that failed since the start.
    int acceptErrors() const { return m_acceptErrors; }

private:
    base::Clock& m_clock;
    int m_retry = 0;
    int m_acceptErrors = 0;
};

} // namespace devserver
