#pragma once
#include <QImage>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace media {

class AudioRing;

// One playing of a stream on a thread of its own: libavformat reads (RTMP, HTTP-FLV, HLS ...),
// libavcodec decodes, pictures are paced by their timestamps and handed out as QImage, sound goes to
// an AudioRing. No stream probing: decoders open from the first packets, so the first picture is shown
// as soon as it is decoded. Callbacks run on the session's thread.
class PlayerSession {
public:
    struct Options {
        int packetTimeoutMs = 10000; // no packet for this long ends the session
        int stallMs = 1000;          // no picture for this long while playing counts as caching
        int maxDelayMs = 1000;       // pictures later than this are decoded but not shown, to catch up
    };
    struct Callbacks {
        std::function<void()> caching;
        std::function<void()> playing;
        std::function<void(const QImage& frame)> frame;
        std::function<void(const QString& error)> stopped; // not called after stop()
    };
    struct Audio {
        std::shared_ptr<AudioRing> ring; // null: no sound is decoded
        int sampleRate = 0;
        int channels = 0;
    };

    PlayerSession() = default;
    ~PlayerSession();
    PlayerSession(const PlayerSession&) = delete;
    PlayerSession& operator=(const PlayerSession&) = delete;

    void start(const QString& url, const Options& options, Callbacks callbacks, Audio audio);
    void stop();

private:
    void run();
    static int interruptCallback(void* opaque);
    int64_t nowMs() const;
    // Waits until the given time or stop(); false when stopped.
    bool waitUntil(int64_t ms);

    QString m_url;
    Options m_options;
    Callbacks m_callbacks;
    Audio m_audio;
    std::thread m_thread;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_stop{false};
    std::atomic<int64_t> m_lastPacketMs{0};
    std::atomic<int64_t> m_lastPictureMs{0};
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_timedOut{false};
};

} // namespace media
