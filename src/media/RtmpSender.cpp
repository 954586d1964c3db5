/*
 * Publishes queued FLV tags over RTMP from a thread of its own. start() resets the queue and
 * launches run(). run() connects the socket itself in connectSocket(), hands the descriptor to
 * librtmp for the handshake and publish, and then loops: it takes the whole queue under m_mutex,
 * writes each tag and reads whatever the server sent. send() fills the queue from other threads.
 * stop() sets m_stop and waits up to a second for finish() to set m_finished; when that does not
 * happen it shuts the socket down so that a blocked write returns.
 */
#include "media/RtmpSender.h"

#include <chrono>
#include <cstring>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <librtmp/log.h>
#include <librtmp/rtmp.h>

namespace media {

namespace RtmpSenderDetail {

constexpr int kTimeoutSeconds = 10;

// librtmp's own lines may quote the address with its key: they are dropped; the sender reports its
// errors itself.
void quietLog(int, const char*, va_list) {}

// librtmp's log level and callback are global, so they are set once however many senders are made;
// call_once also keeps constructors on different threads from racing.
void setupLibrtmp()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RTMP_LogSetLevel(RTMP_LOGCRIT);
        RTMP_LogSetCallback(quietLog);
    });
}

QString systemError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace RtmpSenderDetail

RtmpSender::RtmpSender()
{
    RtmpSenderDetail::setupLibrtmp();
}

RtmpSender::~RtmpSender()
{
    stop();
}

// stop() comes first so that a running thread is joined before its members are overwritten. The
// queue fields are reset under the mutex because send() may be called at the same time. m_stop is
// cleared before the thread starts, so run() never sees the previous stop.
void RtmpSender::start(const QString& url, qsizetype maxBacklogBytes, Callbacks callbacks)
{
    stop();
    m_url = url.toUtf8();
    m_maxBacklog = maxBacklogBytes;
    m_callbacks = std::move(callbacks);
    m_stop = false;
    m_connected = false;
    {
        std::lock_guard lock(m_mutex);
        m_queue.clear();
        m_queuedBytes = 0;
        m_dropping = false;
        m_finished = false;
    }
    m_thread = std::thread([this] { run(); });
}

void RtmpSender::requestStop()
{
    // A repeated request keeps the first time, so stop() still counts its second from the first
    // asking.
    if (!m_thread.joinable() || m_stop)
        return;
    m_stopAsked = std::chrono::steady_clock::now();
    m_stop = true;
    m_wake.notify_all();
}

void RtmpSender::stop()
{
    if (!m_thread.joinable())
        return;
    requestStop();
    {
        // A clean close needs the thread to finish its current write; a link that does not take the
        // bytes within a second is cut.
        std::unique_lock lock(m_mutex);
        // wait_until returns false when the second passes without m_finished. shutdown then makes
        // the blocked write or read fail, so run() reaches finish(). m_fd is read under the lock
        // because finish() sets it to -1 under that lock before the socket is closed.
        if (!m_finishedChanged.wait_until(lock, m_stopAsked + std::chrono::seconds(1), [this] { return m_finished; })
            && m_fd >= 0)
            ::shutdown(m_fd, SHUT_RDWR);
    }
    m_thread.join();
    m_connected = false;
}

// Example with a 1 MB limit and 1.2 MB queued: the next Video tag sets m_dropping and is
// discarded, and so is every later Video tag, until a VideoKey clears the flag and is queued.
// Header and Audio tags are never dropped. m_queuedBytes only falls back to 0 when run() takes the
// queue.
void RtmpSender::send(QByteArray tag, Kind kind)
{
    if (tag.isEmpty())
        return;
    {
        std::lock_guard lock(m_mutex);
        if (kind == Kind::VideoKey) {
            m_dropping = false;
        } else if (kind == Kind::Video) {
            if (!m_dropping && m_queuedBytes > m_maxBacklog)
                m_dropping = true;
            if (m_dropping)
                return;
        }
        m_queuedBytes += tag.size();
        m_queue.push_back(std::move(tag));
    }
    m_wake.notify_one();
}

void RtmpSender::setSocket(int fd)
{
    std::lock_guard lock(m_mutex);
    m_fd = fd;
}

// Each resolved address is tried in turn with a non-blocking connect, so a stop is noticed within
// 100 ms. The first address that connects is made blocking again, with 10-second send and receive
// time-outs that bound librtmp's blocking calls. lastErr starts at ECONNREFUSED for the case where
// a stop ends the loop before any address is tried.
bool RtmpSender::connectSocket(const QByteArray& host, int port, QString* error)
{
    using namespace RtmpSenderDetail;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray service = QByteArray::number(port);
    if (int rc = getaddrinfo(host.constData(), service.constData(), &hints, &found); rc != 0 || !found) {
        *error = QStringLiteral("cannot resolve %1: %2").arg(QString::fromUtf8(host), QString::fromUtf8(gai_strerror(rc)));
        return false;
    }
    int lastErr = ECONNREFUSED;
    for (addrinfo* a = found; a && !m_stop; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) {
            lastErr = errno;
            continue;
        }
        // The descriptor is published before connect so that stop() can shut down a connect that
        // is still pending.
        setSocket(fd);
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc < 0 && errno == EINPROGRESS) {
            // Wait in short slices so stop() is never held up by a slow connection.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kTimeoutSeconds);
            rc = -1;
            errno = ETIMEDOUT;
            while (!m_stop && std::chrono::steady_clock::now() < deadline) {
                pollfd p{fd, POLLOUT, 0};
                // A positive poll means the connect has finished either way, and SO_ERROR tells
                // success from failure. When the deadline passes, rc stays -1 with errno ETIMEDOUT
                // as set above.
                if (::poll(&p, 1, 100) > 0) {
                    int soErr = 0;
                    socklen_t len = sizeof soErr;
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soErr, &len);
                    rc = soErr == 0 ? 0 : -1;
                    errno = soErr;
                    break;
                }
            }
        }
        if (rc == 0 && !m_stop) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            timeval tv{kTimeoutSeconds, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
            freeaddrinfo(found);
            return true;
        }
        lastErr = errno;
        // m_fd is cleared before close, so stop() cannot shut down a descriptor number the system
        // has already reused.
        setSocket(-1);
        ::close(fd);
    }
    freeaddrinfo(found);
    *error = QStringLiteral("cannot connect to %1:%2: %3").arg(QString::fromUtf8(host)).arg(port).arg(systemError(lastErr));
    return false;
}

void RtmpSender::run()
{
    using namespace RtmpSenderDetail;
    // Writing to a socket the server closed must end the stream, not the process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    // pthread_sigmask changes only this thread's mask, so a write to a closed socket fails with
    // EPIPE here and other threads keep their own handling.
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    QString error;
    RTMP* r = RTMP_Alloc();
    RTMP_Init(r);
    r->Link.timeout = kTimeoutSeconds;

    // Every exit from run() goes through finish(). It clears m_fd before RTMP_Close closes the
    // socket and then sets m_finished, which releases stop(). disconnected is called only when
    // m_stop was not set.
    const auto finish = [&] {
        {
            std::lock_guard lock(m_mutex);
            m_fd = -1;
        }
        RTMP_Close(r); // also closes the socket
        RTMP_Free(r);
        const bool wasStopped = m_stop.load();
        m_connected = false;
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_finishedChanged.notify_all();
        if (!wasStopped && m_callbacks.disconnected)
            m_callbacks.disconnected(error);
    };

    if (!RTMP_SetupURL(r, m_url.data())) {
        error = QStringLiteral("not an RTMP address");
        finish();
        return;
    }
    RTMP_EnableWrite(r);
    // librtmp is used here only to parse the URL; the socket is connected by connectSocket() so
    // that a stop can interrupt it. Port 1935 is used when the URL names no port.
    const QByteArray host(r->Link.hostname.av_val, r->Link.hostname.av_len);
    const int port = r->Link.port ? r->Link.port : 1935;
    if (!connectSocket(host, port, &error)) {
        finish();
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        // RTMP_Connect1 runs the handshake on the socket placed in m_sb here.
        r->m_sb.sb_socket = m_fd;
    }
    if (m_stop || !RTMP_Connect1(r, nullptr)) {
        error = QStringLiteral("RTMP handshake with %1:%2 failed").arg(QString::fromUtf8(host)).arg(port);
        finish();
        return;
    }
    if (m_stop || !RTMP_ConnectStream(r, 0)) {
        error = QStringLiteral("the server refused the stream");
        finish();
        return;
    }
    m_connected = true;
    if (!m_stop && m_callbacks.connected)
        m_callbacks.connected();

    std::deque<QByteArray> batch;
    while (!m_stop) {
        {
            std::unique_lock lock(m_mutex);
            // The 100 ms limit keeps server messages answered when nothing is being sent. The
            // queue is swapped out in one step so send() is never held up by writes, and
            // m_queuedBytes then counts only the tags queued after the swap.
            m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stop || !m_queue.empty(); });
            batch.swap(m_queue);
            m_queuedBytes = 0;
        }
        for (const QByteArray& tag : batch) {
            // Tags left in the batch after a stop are discarded.
            if (m_stop)
                break;
            if (RTMP_Write(r, tag.constData(), int(tag.size())) <= 0) {
                error = QStringLiteral("connection lost while sending");
                finish();
                return;
            }
        }
        batch.clear();
        // Answer the server (acknowledgements, pings) and notice when it closes the connection.
        for (;;) {
            pollfd p{RTMP_Socket(r), POLLIN, 0};
            // librtmp may already hold bytes in its own read buffer, which a poll on the socket
            // cannot see, so that buffer is read without polling first.
            const bool buffered = r->m_sb.sb_size > 0;
            if (!buffered && ::poll(&p, 1, 0) <= 0)
                break;
            RTMPPacket packet;
            std::memset(&packet, 0, sizeof packet);
            // A failed read means the server closed the connection or the 10-second receive
            // time-out passed.
            if (!RTMP_ReadPacket(r, &packet) || !RTMP_IsConnected(r)) {
                RTMPPacket_Free(&packet);
                error = QStringLiteral("the server closed the connection");
                finish();
                return;
            }
            if (RTMPPacket_IsReady(&packet))
                RTMP_ClientPacket(r, &packet);
            RTMPPacket_Free(&packet);
            if (!RTMP_IsConnected(r)) {
                error = QStringLiteral("the server closed the stream");
                finish();
                return;
            }
        }
    }
    finish();
}

} // namespace media
