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

// One playing of a stream on threads of its own: the reader opens the input through libavformat (RTMP,
// HTTP-FLV, HLS ...) and queues packets as they come, noting when each came; the presenter decodes the
// pictures, paces them on a PictureClock and hands them out as QImage; with sound, the sound thread decodes
// the sound and hands it to an AudioRing shortly before its time on the pictures' clock, which the ring
// then keeps it in step with. No stream probing: decoders open from the first packets, so the first picture
// is shown as soon as it is decoded. Callbacks run on the session's threads.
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
        std::function<void()> wake; // on the sound thread, after sound went to the ring
        int leadMs = 0;             // how long before it is heard sound must be in the ring
    };
    // How long before its time sound goes to the ring: more than the output plays ahead of it.
    static constexpr int kSoundLeadMs = 250;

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
    // A packet on its way from the reader to the presenter or the sound thread; without a packet it ends
    // the queue.
    struct Item {
        std::shared_ptr<AVPacket> packet;
        std::shared_ptr<const Stream> stream;
        QString error; // the end: why reading stopped
    };

    void read();
    void present();
    void playSound();
    // Sound thread: waits until the sound of stream time ptsMs is due within kSoundLeadMs on the
    // pictures' clock (at once without that clock); false when stopped.
    bool holdSound(int64_t ptsMs);
    // Presenter and sound thread: waits for the next item of the queue; false when stopped.
    bool take(std::deque<Item>& queue, Item& item);
    // Tells the ring where the pictures' clock stands. Under m_mutex.
    void publishAnchor();
    // Reader side: queues an item, waiting while a queue is full; false when stopped.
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
    std::thread m_sound;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Item> m_pictures; // guarded by m_mutex
    std::deque<Item> m_sounds;   // guarded by m_mutex
    PictureClock m_clock;        // guarded by m_mutex
    std::atomic<bool> m_stop{false};
    std::atomic<int64_t> m_lastPacketMs{0};
    std::atomic<int64_t> m_lastPictureMs{0};
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_timedOut{false};
    std::atomic<uint64_t> m_pictureSize{0}; // width << 32 | height
};

} // namespace media
