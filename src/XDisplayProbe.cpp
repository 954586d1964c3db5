#include "XDisplayProbe.h"

#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace XDisplayProbeDetail {

// What the connecting thread found, for the thread that waits for it.
struct Outcome {
    std::mutex lock;
    std::condition_variable changed;
    bool ended = false;
    xcb_connection_t* connection = nullptr;
};

// The standard error, moved to a pipe while it stands: the X library writes a server's reason for a refusal
// there, and nowhere else.
class StandardErrorCapture {
public:
    StandardErrorCapture()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return;
        m_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (m_saved < 0 || ::dup2(ends[1], STDERR_FILENO) < 0) {
            ::close(ends[0]);
            ::close(ends[1]);
            if (m_saved >= 0)
                ::close(m_saved);
            m_saved = -1;
            return;
        }
        ::close(ends[1]);
        m_readEnd = ends[0];
    }

    ~StandardErrorCapture()
    {
        restore();
        if (m_readEnd >= 0)
            ::close(m_readEnd);
    }

    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    // Puts the standard error back where it was.
    void restore()
    {
        if (m_saved < 0)
            return;
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    // What was written while it stood; the standard error is back where it was first. Only once every writer
    // has ended: the pipe ends when the last of them closes it.
    QByteArray written()
    {
        restore();
        QByteArray text;
        char chunk[512];
        while (m_readEnd >= 0) {
            const ssize_t got = ::read(m_readEnd, chunk, sizeof chunk);
            if (got > 0)
                text.append(chunk, got);
            else if (got == 0 || errno != EINTR)
                break;
        }
        return text;
    }

private:
    int m_saved = -1;
    int m_readEnd = -1;
};

} // namespace XDisplayProbeDetail

XDisplayProbe::XDisplayProbe(const QByteArray& display, std::chrono::milliseconds limit)
{
    XDisplayProbeDetail::StandardErrorCapture capture;
    auto outcome = std::make_shared<XDisplayProbeDetail::Outcome>();
    // The library's connect waits for the answer without end: it waits on a thread of its own.
    std::thread connecting([outcome, display] {
        xcb_connection_t* connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
        {
            const std::lock_guard<std::mutex> locked(outcome->lock);
            outcome->ended = true;
            outcome->connection = connection;
        }
        outcome->changed.notify_all();
    });
    bool ended = false;
    {
        std::unique_lock<std::mutex> locked(outcome->lock);
        ended = outcome->changed.wait_for(locked, limit, [&outcome] { return outcome->ended; });
    }
    if (!ended) {
        // It is left waiting; what it may write later goes to the standard error as usual.
        capture.restore();
        connecting.detach();
        m_answer = Answer::Silent;
        return;
    }
    connecting.join();
    m_connection = outcome->connection;
    const QByteArray written = capture.written().simplified();
    if (xcb_connection_has_error(m_connection) == 0)
        m_answer = Answer::Accepted;
    else if (!written.isEmpty()) {
        m_answer = Answer::Refused;
        m_reason = written;
    } else
        m_answer = Answer::Unreachable;
}

XDisplayProbe::~XDisplayProbe()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}
