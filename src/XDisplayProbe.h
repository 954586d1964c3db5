#pragma once
#include <QByteArray>
#include <chrono>

struct xcb_connection_t;

// Connects to an X display the way the window system does (the same library, so the same address and the same
// key from the authority file) and waits a limited time for the server's answer to the connection, the first
// thing a client reads from it. A display that takes the connection and never answers would otherwise keep the
// window system waiting without end. A connection the server took is held until the probe goes: an X server
// resets when its last client leaves, and refuses the connections that come meanwhile (the window system's,
// made right after the probe's, on a server that had no other client).
class XDisplayProbe {
public:
    enum class Answer {
        Accepted,    // the server took the connection
        Unreachable, // nothing took the connection (no server at that address, or a name that is no address)
        Refused,     // the server answered with a refusal; reason() gives its words
        Silent,      // no answer within the limit
    };

    XDisplayProbe(const QByteArray& display, std::chrono::milliseconds limit);
    ~XDisplayProbe();
    XDisplayProbe(const XDisplayProbe&) = delete;
    XDisplayProbe& operator=(const XDisplayProbe&) = delete;

    Answer answer() const { return m_answer; }
    // The server's reason for a refusal, on one line.
    const QByteArray& reason() const { return m_reason; }

private:
    Answer m_answer = Answer::Unreachable;
    QByteArray m_reason;
    xcb_connection_t* m_connection = nullptr;
};
