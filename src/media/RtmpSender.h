#pragma once
#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace media {

// Publishes FLV tags to an RTMP address through librtmp on a thread of its own. The thread connects
// (handshake, connect, publish), then writes queued tags and answers what the server sends.
// The callbacks run on the sender's thread. The address carries the publish key: it is never logged.
class RtmpSender {
public:
    enum class Kind { Header, Audio, Video, VideoKey };
    struct Callbacks {
        std::function<void()> connected;
        // Any end but stop(): a failed connection or a lost one.
        std::function<void(const QString& error)> disconnected;
    };

    RtmpSender();
    ~RtmpSender();
    RtmpSender(const RtmpSender&) = delete;
    RtmpSender& operator=(const RtmpSender&) = delete;

    // Starts connecting. When more than maxBacklogBytes wait to be sent, inter pictures are dropped up to
    // the next key picture, so a slow link skips video instead of falling ever further behind.
    void start(const QString& url, qsizetype maxBacklogBytes, Callbacks callbacks);
    // Closes the stream (telling the server when it can) and waits for the thread: a link that does not take
    // the last bytes within a second of the stop's asking is cut.
    void stop();
    // Asks the thread to end without waiting for it; stop() then waits what is left of the second. Senders
    // asked together share their second.
    void requestStop();
    void send(QByteArray tag, Kind kind);
    bool isConnected() const { return m_connected.load(); }

private:
    void run();
    bool connectSocket(const QByteArray& host, int port, QString* error);
    void setSocket(int fd);

    QByteArray m_url; // librtmp keeps pointers into it
    qsizetype m_maxBacklog = 0;
    Callbacks m_callbacks;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::chrono::steady_clock::time_point m_stopAsked; // when m_stop was set (the owner's thread only)
    std::atomic<bool> m_connected{false};

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<QByteArray> m_queue;
    qsizetype m_queuedBytes = 0;
    bool m_dropping = false;
    int m_fd = -1; // guarded by m_mutex; closed only by the sender thread
    bool m_finished = true;
    std::condition_variable m_finishedChanged;
};

} // namespace media
