/*
 * Plays a SoundSource through one PulseAudio stream, with every libpulse call made either on the
 * threaded main loop's thread or under its lock. wake() creates the loop and connects a context;
 * the context's READY callback opens the stream, and onWrite fills each server request from the
 * source. Failures and long silence never free anything inside the callback that reports them.
 * They only arm the single pending timer, m_timer, and onTimer later drops dead objects and then
 * either releases everything or reconnects. m_retryMs doubles on each retry and is reset by READY
 * and by release().
 */
#include "kit/module/PulseSoundOutput.h"

#include "kit/SoundSource.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace kit {

namespace PulseSoundOutputDetail {

// Bytes per frame: two bytes per signed 16-bit sample, times the channel count, so 4 for stereo.
constexpr int kFrameBytes = SoundSource::kChannels * 2;

// The states from which a stream will not play again; onStreamState and onTimer treat them the
// same way.
bool isDead(pa_stream_state_t state)
{
    return state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED || state == PA_STREAM_UNCONNECTED;
}

} // namespace PulseSoundOutputDetail

PulseSoundOutput::PulseSoundOutput(SoundSource& source, const QByteArray& applicationName,
                                   const QByteArray& streamName, const QByteArray& role)
    : m_source(source), m_name(applicationName.isEmpty() ? QByteArray("sound") : applicationName),
      m_streamName(streamName.isEmpty() ? QByteArray("sound") : streamName), m_role(role)
{
}

PulseSoundOutput::~PulseSoundOutput()
{
    // Holding m_start keeps a concurrent wake() from seeing a half-destroyed loop.
    std::lock_guard start(m_start);
    if (!m_loop)
        return;
    // The thread is stopped before release(), so no callback can run during it and no loop lock is
    // needed.
    pa_threaded_mainloop_stop(m_loop); // the source is pulled no more
    release();
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
}

void PulseSoundOutput::wake()
{
    std::lock_guard start(m_start);
    if (m_failed)
        return;
    // First wake: connect() runs before the thread starts, so it needs no lock. m_wokenUs starts
    // the kKeepTryingSeconds window.
    if (!m_loop) {
        m_loop = pa_threaded_mainloop_new();
        if (!m_loop) {
            m_failed = true;
            return;
        }
        pa_threaded_mainloop_set_name(m_loop, "sound");
        m_api = pa_threaded_mainloop_get_api(m_loop);
        m_wokenUs = pa_rtclock_now();
        connect();
        if (pa_threaded_mainloop_start(m_loop) < 0) {
            release();
            pa_threaded_mainloop_free(m_loop);
            m_loop = nullptr;
            m_failed = true;
        }
        return;
    }
    // The thread is running now, so shared state is touched only under the loop lock. Clearing
    // m_releasing turns a pending idle release into an ordinary timer pass. When a timer is
    // pending, that timer reconnects instead.
    pa_threaded_mainloop_lock(m_loop);
    m_wokenUs = pa_rtclock_now();
    m_releasing = false;
    m_silentFrames = 0;
    if (!m_context && !m_timer)
        connect();
    pa_threaded_mainloop_unlock(m_loop);
}

void PulseSoundOutput::stop()
{
    std::lock_guard start(m_start);
    if (!m_loop)
        return;
    pa_threaded_mainloop_lock(m_loop);
    release();
    pa_threaded_mainloop_unlock(m_loop);
}

void PulseSoundOutput::connect()
{
    m_context = pa_context_new(m_api, m_name.constData());
    if (!m_context) {
        retryLater();
        return;
    }
    pa_context_set_state_callback(m_context, &PulseSoundOutput::onContextState, this);
    // A failure, now or later, is handled by the timer: a callback never frees what called it.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        retryLater();
}

void PulseSoundOutput::openStream()
{
    const pa_sample_spec format{PA_SAMPLE_S16LE, std::uint32_t(SoundSource::kSampleRate),
                                std::uint8_t(SoundSource::kChannels)};
    pa_proplist* properties = pa_proplist_new();
    if (!m_role.isEmpty())
        pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, m_role.constData());
    m_stream = pa_stream_new_with_proplist(m_context, m_streamName.constData(), &format, nullptr, properties);
    pa_proplist_free(properties);
    if (!m_stream) {
        retryLater();
        return;
    }
    pa_stream_set_state_callback(m_stream, &PulseSoundOutput::onStreamState, this);
    pa_stream_set_write_callback(m_stream, &PulseSoundOutput::onWrite, this);
    pa_buffer_attr buffer;
    buffer.maxlength = std::uint32_t(-1);
    // The target length is kLatencyMs of audio in bytes, and PA_STREAM_ADJUST_LATENCY asks the
    // server to keep to it. Fields set to -1 are left to the server.
    buffer.tlength = std::uint32_t(pa_usec_to_bytes(pa_usec_t(kLatencyMs) * PA_USEC_PER_MSEC, &format));
    buffer.prebuf = std::uint32_t(-1);
    buffer.minreq = std::uint32_t(-1);
    buffer.fragsize = std::uint32_t(-1);
    if (pa_stream_connect_playback(m_stream, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0)
        retryLater();
}

void PulseSoundOutput::release()
{
    // The stream goes before its context. Resetting m_retryMs makes the next connection start with
    // the shortest retry delay.
    if (m_timer) {
        m_api->time_free(m_timer);
        m_timer = nullptr;
    }
    dropStream();
    dropContext();
    m_releasing = false;
    m_retryMs = kFirstRetryMs;
    m_silentFrames = 0;
}

void PulseSoundOutput::dropStream()
{
    if (!m_stream)
        return;
    // The callbacks are cleared first so that the disconnect's own state change does not reach
    // onStreamState and arm a retry.
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    const pa_stream_state_t state = pa_stream_get_state(m_stream);
    if (state == PA_STREAM_CREATING || state == PA_STREAM_READY)
        pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
}

void PulseSoundOutput::dropContext()
{
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    if (PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)))
        pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

void PulseSoundOutput::retryLater()
{
    // Only one timer is ever pending. Delays grow as 100, 200, 400, 800, 1600, then stay at 2000
    // ms.
    if (m_timer)
        return;
    schedule(m_retryMs);
    m_retryMs = std::min(2 * m_retryMs, kMaxRetryMs);
}

void PulseSoundOutput::schedule(int ms)
{
    timeval at;
    pa_gettimeofday(&at);
    pa_timeval_add(&at, pa_usec_t(ms) * PA_USEC_PER_MSEC);
    // Overwrites m_timer, so callers check it is null first.
    m_timer = m_api->time_new(m_api, &at, &PulseSoundOutput::onTimer, this);
}

void PulseSoundOutput::onContextState(pa_context* context, void* data)
{
    auto* self = static_cast<PulseSoundOutput*>(data);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        // A good connection resets the backoff.
        self->m_retryMs = kFirstRetryMs;
        if (!self->m_stream)
            self->openStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        self->retryLater();
        break;
    default:
        break;
    }
}

void PulseSoundOutput::onStreamState(pa_stream* stream, void* data)
{
    auto* self = static_cast<PulseSoundOutput*>(data);
    if (PulseSoundOutputDetail::isDead(pa_stream_get_state(stream)))
        self->retryLater();
}

void PulseSoundOutput::onWrite(pa_stream* stream, size_t bytes, void* data)
{
    auto* self = static_cast<PulseSoundOutput*>(data);
    void* buffer = nullptr;
    size_t size = bytes;
    if (pa_stream_begin_write(stream, &buffer, &size) < 0 || !buffer)
        return;
    // Only whole frames are written. For example, 4098 bytes with 4-byte frames gives 1024 frames,
    // and 4096 bytes are written.
    const int frames = int(size / PulseSoundOutputDetail::kFrameBytes);
    if (frames == 0) {
        pa_stream_cancel_write(stream);
        return;
    }
    const bool audible = self->m_source.render(static_cast<qint16*>(buffer), frames);
    pa_stream_write(stream, buffer, size_t(frames) * PulseSoundOutputDetail::kFrameBytes, nullptr, 0,
                    PA_SEEK_RELATIVE);
    if (audible) {
        self->m_silentFrames = 0;
    } else {
        self->m_silentFrames += frames;
        // Silence lasting kIdleSeconds worth of frames arms a zero-delay timer rather than
        // releasing here, because this callback belongs to the stream that would be freed.
        if (self->m_silentFrames >= std::int64_t(kIdleSeconds) * SoundSource::kSampleRate && !self->m_timer) {
            self->m_releasing = true;
            self->schedule(0);
        }
    }
}

void PulseSoundOutput::onTimer(pa_mainloop_api* api, pa_time_event* event, const struct timeval*, void* data)
{
    auto* self = static_cast<PulseSoundOutput*>(data);
    api->time_free(event);
    // Cleared so that retryLater() can arm a new timer from here on.
    self->m_timer = nullptr;
    // A failed context takes its stream with it.
    if (self->m_context && !PA_CONTEXT_IS_GOOD(pa_context_get_state(self->m_context))) {
        self->dropStream();
        self->dropContext();
    }
    if (self->m_stream && PulseSoundOutputDetail::isDead(pa_stream_get_state(self->m_stream)))
        self->dropStream();
    // Retries continue only within kKeepTryingSeconds of the last wake. After that, release()
    // stays idle until the next wake().
    const bool wanted = pa_rtclock_now() - self->m_wokenUs <= pa_usec_t(kKeepTryingSeconds) * PA_USEC_PER_SEC;
    if (self->m_releasing || !wanted) {
        self->release();
        return;
    }
    if (!self->m_context)
        self->connect();
    else if (pa_context_get_state(self->m_context) == PA_CONTEXT_READY && !self->m_stream)
        self->openStream();
}

} // namespace kit
