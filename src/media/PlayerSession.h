#pragma once
#include "media/PictureClock.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct AVPacket;

namespace media {

class AudioRing;

// One playing of a stream on two threads of its own: the reader opens the input through libavformat
// (RTMP, HTTP-FLV, HLS ...) and queues packets as they come, noting when each came; the presenter decodes
// them, paces the pictures on a PictureClock and hands them out as QImage, and sends the sound to an
// AudioRing. No stream probing: decoders open from the first packets, so the first picture is shown as
// soon as it is decoded. Callbacks run on the session's threads.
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
    // Pictures from now on come scaled to cover this size (see RgbConverter); empty: their own size.
    // Any thread.
    void setPictureSize(const QSize& size);

private:
    struct Stream;
    // A packet on its way from the reader to the presenter; without a packet it ends the queue.
    struct Item {
        std::shared_ptr<AVPacket> packet;
        std::shared_ptr<const Stream> stream;
        QString error; // the end: why reading stopped
    };

    void read();
    void present();
    // Reader side: queues an item, waiting while the queue is full; false when stopped.
    bool enqueue(Item item, bool video);
    static int interruptCallback(void* opaque);
    int64_t nowMs() const;
    // Waits until the given time or stop(); false when stopped.
    bool waitUntil(int64_t ms);
    QString timeoutText() const;

    QString m_url;
    Options m_options;
    Callbacks m_callbacks;
    Audio m_audio;
    std::thread m_reader;
    std::thread m_presenter;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Item> m_queue;  // guarded by m_mutex
    PictureClock m_clock;      // guarded by m_mutex
    std::atomic<bool> m_stop{false};
    std::atomic<int64_t> m_lastPacketMs{0};
    std::atomic<int64_t> m_lastPictureMs{0};
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_timedOut{false};
    std::atomic<uint64_t> m_pictureSize{0}; // width << 32 | height
};

} // namespace media
