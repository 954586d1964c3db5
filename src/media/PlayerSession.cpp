/*
 * Plays one stream on up to three threads sharing two packet queues, a PictureClock and one
 * condition variable under m_mutex. The reader pulls packets with libavformat, keeps the first
 * video stream and, with a ring, the first audio stream, and queues them while feeding arrival
 * times to the clock; when reading ends it puts an item without a packet on both queues. The
 * presenter decodes pictures and asks the clock whether and when to show each. The sound thread
 * decodes and resamples sound, holds it until shortly before the anchor makes it due and writes it
 * to the ring. stop() sets m_stop, wakes every waiter and joins all three threads.
 */
#include "media/PlayerSession.h"
#include "media/AudioRing.h"
#include "media/AudioResampler.h"
#include "media/FfmpegHandles.h"
#include "media/FfmpegSupport.h"
#include "media/RgbConverter.h"

#include <chrono>
#include <map>

namespace media {

// What the presenter needs of an input stream: a copy, since the reader may add streams meanwhile.
struct PlayerSession::Stream {
    int index = -1;
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    AVRational timeBase{1, 1000};
    // Freed through avcodec_parameters_free by the deleter set in read().
    std::shared_ptr<AVCodecParameters> parameters;
};

namespace PlayerSessionDetail {

// Packets of each kind the reader may run ahead of the presenter and the sound thread (some seconds of a
// live stream); more wait in the connection.
constexpr size_t kMaxQueuedPackets = 600;

struct Decoder {
    ffmpeg::CodecContext ctx;

    // Keeps the context only once avcodec_open2 has succeeded; on any failure ctx stays empty, so
    // the caller tries again with the next packet.
    bool open(const AVCodecParameters& parameters, AVRational timeBase, bool lowDelay)
    {
        const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
        if (!codec)
            return false;
        ffmpeg::CodecContext c(avcodec_alloc_context3(codec));
        if (!c || avcodec_parameters_to_context(c.get(), &parameters) < 0)
            return false;
        // Decoded frames' best_effort_timestamp stays in the stream's time base, which toMs()
        // converts.
        c->pkt_timebase = timeBase;
        if (lowDelay) {
            c->flags |= AV_CODEC_FLAG_LOW_DELAY;
            c->thread_count = 1; // frame threads would hold pictures back
        }
        if (avcodec_open2(c.get(), codec, nullptr) < 0)
            return false;
        ctx = std::move(c);
        return true;
    }
};

// Rounds to the nearest millisecond; e.g. 90000 in a 1/90000 time base gives 1000.
int64_t toMs(int64_t ts, AVRational timeBase)
{
    return av_rescale_q(ts, timeBase, AVRational{1, 1000});
}

} // namespace PlayerSessionDetail

PlayerSession::~PlayerSession()
{
    stop();
}

// Every shared field is reset before a thread starts, because the threads read them from their
// first step.
void PlayerSession::start(const QString& url, const Options& options, Callbacks callbacks, Audio audio)
{
    stop();
    m_url = url;
    m_options = options;
    m_callbacks = std::move(callbacks);
    m_audio = std::move(audio);
    m_stop = false;
    m_timedOut = false;
    m_playing = false;
    m_pictures.clear();
    m_sounds.clear();
    if (m_audio.ring)
        m_audio.ring->setAnchor(AudioRing::kNoTime);
    PictureClock::Options clock;
    clock.maxLateMs = options.maxDelayMs;
    m_clock = PictureClock(clock);
    // The packet time-out counts from here, not from the previous session's last packet.
    m_lastPacketMs = nowMs();
    m_presenter = std::thread([this] { present(); });
    if (m_audio.ring)
        m_sound = std::thread([this] { playSound(); });
    m_reader = std::thread([this] { read(); });
}

void PlayerSession::setPictureSize(const QSize& size)
{
    // Packs both sides into one atomic word so the presenter never sees a width from one call and
    // a height from another; e.g. 640×360 becomes 640 << 32 | 360, and an empty size becomes 0,
    // which unpacks to an empty QSize.
    const uint64_t packed = size.isEmpty() ? 0 : (uint64_t(uint32_t(size.width())) << 32) | uint32_t(size.height());
    m_pictureSize.store(packed, std::memory_order_relaxed);
}

void PlayerSession::stop()
{
    // Returns early when no thread runs, so stop() after stop(), or the destructor after stop(),
    // does nothing.
    if (!m_reader.joinable() && !m_presenter.joinable() && !m_sound.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so that no waiter can test its predicate, miss the flag and then
        // sleep through notify_all().
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_reader.joinable())
        m_reader.join();
    if (m_presenter.joinable())
        m_presenter.join();
    if (m_sound.joinable())
        m_sound.join();
    // Items left when the threads quit are freed only after all of them have been joined.
    m_pictures.clear();
    m_sounds.clear();
}

int64_t PlayerSession::nowMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool PlayerSession::waitUntil(int64_t ms)
{
    std::unique_lock lock(m_mutex);
    // nowMs() counts from steady_clock's epoch, so the deadline is rebuilt on that same clock.
    const auto deadline = std::chrono::steady_clock::time_point(std::chrono::milliseconds(ms));
    m_wake.wait_until(lock, deadline, [this] { return m_stop.load(); });
    // A time-out or a spurious wake returns true; only stop() returns false.
    return !m_stop;
}

QString PlayerSession::timeoutText() const
{
    return QStringLiteral("no data for %1 s").arg(m_options.packetTimeoutMs / 1000);
}

// libavformat calls this during its blocking open and read calls; a non-zero return aborts them.
// Because it runs while no packet comes, it also detects stalls: with stallMs 1000, a second
// without a shown picture calls caching once and clears m_playing until the next picture.
int PlayerSession::interruptCallback(void* opaque)
{
    auto* self = static_cast<PlayerSession*>(opaque);
    if (self->m_stop)
        return 1;
    const int64_t now = self->nowMs();
    if (now - self->m_lastPacketMs > self->m_options.packetTimeoutMs) {
        // Read afterwards so that read() reports the time-out text rather than the aborted call's
        // error.
        self->m_timedOut = true;
        return 1;
    }
    if (self->m_playing && now - self->m_lastPictureMs > self->m_options.stallMs) {
        self->m_playing = false;
        if (self->m_callbacks.caching)
            self->m_callbacks.caching();
    }
    return 0;
}

// Waits while either queue is full, not only the target, so one kind of packet cannot run far
// ahead of the other. The clock and the queue change under the same lock.
bool PlayerSession::enqueue(Item item, bool video)
{
    const auto full = [this] {
        return m_pictures.size() >= PlayerSessionDetail::kMaxQueuedPackets
            || m_sounds.size() >= PlayerSessionDetail::kMaxQueuedPackets;
    };
    std::unique_lock lock(m_mutex);
    if (full()) {
        m_wake.wait(lock, [&] { return m_stop || !full(); });
        // Packets that waited in the connection meanwhile arrive in a rush that says nothing of the stream.
        m_clock.forgetArrivals();
        // The wait came from the consumers, not the stream, so it must not count toward the
        // time-out.
        m_lastPacketMs = nowMs();
    }
    if (m_stop)
        return false;
    if (item.packet) {
        const AVPacket& p = *item.packet;
        // Falls back to dts; a packet with neither is still queued but tells the clock nothing.
        const int64_t ts = p.pts != AV_NOPTS_VALUE ? p.pts : p.dts;
        if (ts != AV_NOPTS_VALUE) {
            const int64_t ptsMs = PlayerSessionDetail::toMs(ts, item.stream->timeBase);
            if (video)
                m_clock.arrived(ptsMs, nowMs());
            else
                m_clock.soundArrived(ptsMs, nowMs(), m_audio.leadMs);
            // Late sound can move the anchor, so the ring hears of it right away.
            publishAnchor();
        }
    }
    (video ? m_pictures : m_sounds).push_back(std::move(item));
    lock.unlock();
    m_wake.notify_all();
    return true;
}

void PlayerSession::read()
{
    using namespace PlayerSessionDetail;
    ffmpegSupport::init();
    // Ends both queues with an item without a packet; only the picture queue carries the error,
    // since only the presenter reports it.
    const auto finish = [this](const QString& error) {
        {
            std::lock_guard lock(m_mutex);
            m_pictures.push_back(Item{nullptr, nullptr, error});
            m_sounds.push_back(Item{nullptr, nullptr, QString()});
        }
        m_wake.notify_all();
    };

    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        finish(QStringLiteral("cannot open the stream: out of memory"));
        return;
    }
    raw->interrupt_callback.callback = &PlayerSession::interruptCallback;
    raw->interrupt_callback.opaque = this;
    AVDictionary* opts = nullptr;
    // rw_timeout is in microseconds: 10000 ms becomes 10000000.
    av_dict_set_int(&opts, "rw_timeout", int64_t(m_options.packetTimeoutMs) * 1000, 0);
    if (m_url.startsWith(QLatin1String("rtmp"), Qt::CaseInsensitive)) {
        // RTMP only: asks for a live stream and sets the client buffer to stallMs.
        av_dict_set(&opts, "rtmp_live", "live", 0);
        av_dict_set_int(&opts, "rtmp_buffer", m_options.stallMs, 0);
    }
    const QByteArray url = m_url.toUtf8();
    const int rc = avformat_open_input(&raw, url.constData(), nullptr, &opts); // frees raw on failure
    av_dict_free(&opts);
    if (rc < 0) {
        // A time-out noted by interruptCallback replaces the aborted call's own error code.
        finish(m_timedOut ? timeoutText() : QStringLiteral("cannot open the stream: ") + ffmpegSupport::errorText(rc));
        return;
    }
    const ffmpeg::FormatInput input(raw);

    // The first video stream is played, and the first audio stream when there is sound.
    std::map<int, std::shared_ptr<const Stream>> streams;
    int videoStream = -1;
    int audioStream = -1;
    QString error;
    for (;;) {
        ffmpeg::Packet packet = ffmpeg::allocPacket();
        const int r = packet ? av_read_frame(input.get(), packet.get()) : AVERROR(ENOMEM);
        // No packet for now: polls again in 10 ms, or ends at once on stop().
        if (r == AVERROR(EAGAIN)) {
            waitUntil(nowMs() + 10);
            if (m_stop)
                break;
            continue;
        }
        if (r < 0) {
            // After stop() no error is set; finish() still ends the queues, and present() stays
            // silent because m_stop is set.
            if (m_stop)
                break;
            if (m_timedOut)
                error = timeoutText();
            else if (r == AVERROR_EOF || avio_feof(input->pb))
                error = QStringLiteral("the stream ended");
            else
                error = QStringLiteral("reading the stream failed: ") + ffmpegSupport::errorText(r);
            break;
        }
        // Every packet resets the time-out, including packets of streams that are skipped.
        m_lastPacketMs = nowMs();
        const AVStream* st = input->streams[packet->stream_index];
        const AVMediaType type = st->codecpar->codec_type;
        // Binds to videoStream or audioStream by type; other types bind audioStream but are never
        // wanted, so it is not written for them.
        int& chosen = type == AVMEDIA_TYPE_VIDEO ? videoStream : audioStream;
        const bool wanted = type == AVMEDIA_TYPE_VIDEO || (type == AVMEDIA_TYPE_AUDIO && m_audio.ring);
        // Of several streams of one kind, only the first to send a wanted packet is kept; e.g.
        // with audio streams 1 and 2, if 2 sends first, every packet of 1 is dropped.
        if (!wanted || st->codecpar->codec_id == AV_CODEC_ID_NONE || (chosen >= 0 && chosen != st->index))
            continue;
        chosen = st->index;
        // Built once per stream and shared by all its items, so consumers keep a copy even when
        // the reader adds streams.
        std::shared_ptr<const Stream>& info = streams[st->index];
        if (!info) {
            auto s = std::make_shared<Stream>();
            s->index = st->index;
            s->type = type;
            s->timeBase = st->time_base;
            s->parameters.reset(avcodec_parameters_alloc(), [](AVCodecParameters* p) { avcodec_parameters_free(&p); });
            // The entry stays empty and the next packet of this stream tries again; chosen is
            // already set, so other streams of this kind stay out.
            if (!s->parameters || avcodec_parameters_copy(s->parameters.get(), st->codecpar) < 0)
                continue;
            info = std::move(s);
        }
        // False means stop(), which ends reading without an error.
        if (!enqueue(Item{std::shared_ptr<AVPacket>(packet.release(), ffmpeg::FreePacket()), info, QString()},
                     type == AVMEDIA_TYPE_VIDEO))
            break;
    }
    // Reached on every exit from the loop after a successful open.
    finish(error);
}

void PlayerSession::present()
{
    using namespace PlayerSessionDetail;
    Decoder video;
    RgbConverter rgb;
    ffmpeg::Frame frame = ffmpeg::allocFrame();

    // Schedules under the mutex, because the reader feeds the same clock, then waits outside it
    // until the picture is due. A picture without a timestamp is shown at once and leaves the
    // clock alone.
    const auto showPicture = [&](const Stream& st, AVFrame& f) {
        const int64_t ts = f.best_effort_timestamp;
        int64_t now = nowMs();
        if (ts != AV_NOPTS_VALUE) {
            PictureClock::Decision d;
            {
                std::lock_guard lock(m_mutex);
                d = m_clock.schedule(toMs(ts, st.timeBase), now);
                // The first picture anchors the clock and a jump re-anchors it; the ring learns of
                // either under the same lock.
                publishAnchor();
            }
            if (d.action == PictureClock::Action::Skip)
                return; // behind: decode on without showing until the pictures are on time again
            if (d.dueMs > now) {
                // Only stop() ends the wait early; the picture is then dropped.
                if (!waitUntil(d.dueMs))
                    return;
                now = nowMs();
            }
        }
        // Read for each picture, so a size set from another thread applies from the next picture.
        const uint64_t size = m_pictureSize.load(std::memory_order_relaxed);
        const QImage image = rgb.convert(f, QSize(int(size >> 32), int(size & 0xffffffffu)));
        if (image.isNull())
            return;
        // Feeds the stall check in interruptCallback.
        m_lastPictureMs = now;
        if (m_callbacks.frame)
            m_callbacks.frame(image);
        // exchange() makes playing fire once for each change from caching back to playing.
        if (!m_playing.exchange(true) && m_callbacks.playing)
            m_callbacks.playing();
    };

    for (;;) {
        Item item;
        // False: stop() was called.
        if (!take(m_pictures, item))
            return;
        // The reader's end item: reports why reading stopped, unless stop() asked for it.
        if (!item.packet) {
            if (!m_stop && m_callbacks.stopped)
                m_callbacks.stopped(item.error);
            return;
        }
        const Stream& st = *item.stream;
        // A failed open drops this packet; the next one tries again.
        if (!video.ctx && !video.open(*st.parameters, st.timeBase, true))
            continue;
        if (avcodec_send_packet(video.ctx.get(), item.packet.get()) < 0)
            continue; // a damaged packet: skip it
        // One packet may give several pictures or none; stop() ends the loop early.
        while (!m_stop && avcodec_receive_frame(video.ctx.get(), frame.get()) >= 0) {
            showPicture(st, *frame);
            av_frame_unref(frame.get());
        }
    }
}

// Pops under the mutex; after unlocking, it wakes the reader if it is waiting for room. Items
// still queued at stop() are never returned.
bool PlayerSession::take(std::deque<Item>& queue, Item& item)
{
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [&] { return m_stop || !queue.empty(); });
        if (m_stop)
            return false;
        item = std::move(queue.front());
        queue.pop_front();
    }
    m_wake.notify_all(); // room for the reader
    return true;
}

// Before the first picture anchors the clock, the ring keeps the kNoTime set in start().
void PlayerSession::publishAnchor()
{
    if (m_audio.ring && m_clock.anchored())
        m_audio.ring->setAnchor(m_clock.anchorMs());
}

// E.g. anchor 5000, ptsMs 2000, now 6500: wait is 5000 + 2000 − 250 − 6500 = 250, so it sleeps 50
// ms at a time and reads the anchor again each time. Sound without a timestamp, or from before any
// anchor, goes through at once.
bool PlayerSession::holdSound(int64_t ptsMs)
{
    if (ptsMs == AudioRing::kNoTime)
        return !m_stop;
    for (;;) {
        const int64_t anchor = m_audio.ring->anchor();
        if (anchor == AudioRing::kNoTime)
            return !m_stop;
        const int64_t wait = anchor + ptsMs - kSoundLeadMs - nowMs();
        // Far ahead, the two clocks disagree (a timeline the pictures have not reached yet): no waiting.
        if (wait <= 0 || wait > AudioRing::kMaxEarlyMs)
            return !m_stop;
        // A little at a time: the pictures' clock may move meanwhile.
        if (!waitUntil(nowMs() + std::min<int64_t>(wait, 50)))
            return false;
    }
}

// Follows present() for sound: decode, resample to the output's rate and channels, hold until due,
// write to the ring and wake the output. An end item ends the thread silently, since the presenter
// reports it.
void PlayerSession::playSound()
{
    using namespace PlayerSessionDetail;
    Decoder decoder;
    AudioResampler resampler(m_audio.sampleRate, m_audio.channels);
    ffmpeg::Frame frame = ffmpeg::allocFrame();
    for (;;) {
        Item item;
        if (!take(m_sounds, item) || !item.packet)
            return;
        const Stream& st = *item.stream;
        if (!decoder.ctx && !decoder.open(*st.parameters, st.timeBase, false))
            continue;
        if (avcodec_send_packet(decoder.ctx.get(), item.packet.get()) < 0)
            continue; // a damaged packet: skip it
        while (!m_stop && avcodec_receive_frame(decoder.ctx.get(), frame.get()) >= 0) {
            const int64_t ts = frame->best_effort_timestamp;
            // Sound without a timestamp goes on as kNoTime, which holdSound() lets through at
            // once.
            const int64_t ptsMs = ts == AV_NOPTS_VALUE ? AudioRing::kNoTime : toMs(ts, st.timeBase);
            const QByteArray pcm = resampler.convert(*frame);
            // The frame is released before the wait; pcm keeps the converted samples.
            av_frame_unref(frame.get());
            // Nothing to write: move on to the next frame.
            if (pcm.isEmpty())
                continue;
            if (!holdSound(ptsMs))
                return;
            m_audio.ring->write(ptsMs, pcm.constData(), pcm.size());
            if (m_audio.wake)
                m_audio.wake();
        }
    }
}

} // namespace media
