#pragma once
#include "kit/SoundOutput.h"
#include "kit/SoundSource.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <mutex>

struct pa_context;
struct pa_mainloop_api;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_time_event;
struct timeval;

namespace kit {

// A sound output on a PulseAudio server (or PipeWire's PulseAudio service): one playback stream of the
// source's 16-bit stereo, which the source fills on libpulse's own thread. It connects when woken,
// lets the server go after kIdleSeconds of silence, and when the server or the stream goes away it is silent
// and tries again, waiting longer each time (up to kMaxRetryMs), while the last wake is less than
// kKeepTryingSeconds old. The server is the one the environment names (PULSE_SERVER, else the user's);
// none is ever started. libpulse objects are touched only on its thread or under its lock, and each is
// dropped the moment it fails, so nothing is ever asked of a stream that is gone. The stream carries its
// name and, when given, the server's media role, by which the server keeps its volume apart.
class PulseSoundOutput : public SoundOutput {
public:
    static constexpr int kLatencyMs = SoundSource::kLatencyMs;
    static constexpr int kIdleSeconds = 15; // longer than the quiet spells of a game round
    static constexpr int kKeepTryingSeconds = 10;
    static constexpr int kFirstRetryMs = 100;
    static constexpr int kMaxRetryMs = 2000;

    PulseSoundOutput(SoundSource& source, const QByteArray& applicationName, const QByteArray& streamName,
                     const QByteArray& role = {});
    ~PulseSoundOutput() override;
    PulseSoundOutput(const PulseSoundOutput&) = delete;
    PulseSoundOutput& operator=(const PulseSoundOutput&) = delete;

    // There is something to play: connects unless connected or waiting to retry. Any thread but libpulse's.
    void wake() override;
    // Lets the server go now. Any thread but libpulse's.
    void stop() override;

private:
    // On libpulse's thread (or before it runs).
    void connect();
    void openStream();
    void release();
    void dropStream();
    void dropContext();
    void retryLater();
    void schedule(int ms);

    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onWrite(pa_stream* stream, size_t bytes, void* self);
    static void onTimer(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv, void* self);

    SoundSource& m_source;
    QByteArray m_name;
    QByteArray m_streamName;
    QByteArray m_role;
    std::mutex m_start; // guards making libpulse's thread (m_loop, m_failed)
    pa_threaded_mainloop* m_loop = nullptr;
    pa_mainloop_api* m_api = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    pa_time_event* m_timer = nullptr; // a retry, or the release after a silence
    bool m_failed = false;            // libpulse's thread could not start
    bool m_releasing = false;
    int m_retryMs = kFirstRetryMs;
    std::uint64_t m_wokenUs = 0;
    std::int64_t m_silentFrames = 0;
};

} // namespace kit
