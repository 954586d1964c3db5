/*
 * Wraps a PlayerSession in a QObject and moves its events onto the player's thread. start() ends
 * any earlier session, starts the audio output and builds callbacks that post to this object. Each
 * posted callback checks the run number it captured against m_run, so events from a stopped or
 * replaced session are dropped. Pictures go through m_latestFrame instead of queued calls.
 */
#include "media/Player.h"
#include "media/AudioOutput.h"
#include "media/AudioRing.h"
#include "media/PlayerSession.h"

#include <QLoggingCategory>

namespace media {

namespace PlayerDetail {
Q_LOGGING_CATEGORY(lcPlayer, "media.player")
}

Player::Player(QObject* parent) : QObject(parent) {}

Player::~Player()
{
    stop();
}

void Player::start()
{
    stop();
    // Each callback captures this number; stop() and the next start() raise m_run, so posts still
    // pending from the old session fail the check and do nothing.
    const quint64 run = ++m_run;
    // Creation is tried once per player: a null output is remembered too, and later sessions then
    // run without sound.
    if (!m_audioChecked) {
        m_audio = AudioOutput::create();
        m_audioChecked = true;
    }
    PlayerSession::Audio audio;
    if (m_audio) {
        m_audio->start();
        audio.ring = m_audio->ring();
        audio.sampleRate = m_audio->sampleRate();
        audio.channels = m_audio->channels();
        audio.wake = [output = m_audio.get()] { output->wake(); };
        // What the output plays ahead, and the ring's tolerance for sound that comes a little late.
        audio.leadMs = AudioOutput::kLatencyMs + AudioRing::kToleranceMs;
    }

    PlayerSession::Options options;
    options.packetTimeoutMs = m_options.packetTimeoutMs;
    options.stallMs = m_options.bufferMs;
    options.maxDelayMs = m_options.maxBufferMs;

    // These run on the session's thread: they only post to this object, and stop() waits for the
    // session before the object can go away.
    PlayerSession::Callbacks callbacks;
    callbacks.caching = [this, run] {
        QMetaObject::invokeMethod(this, [this, run] {
            if (run == m_run && m_state != State::Stopped)
                setState(State::Caching);
        }, Qt::QueuedConnection);
    };
    callbacks.playing = [this, run] {
        QMetaObject::invokeMethod(this, [this, run] {
            if (run == m_run && m_state != State::Stopped)
                setState(State::Playing);
        }, Qt::QueuedConnection);
    };
    callbacks.frame = [this, run](const QImage& frame) {
        // Per frameReady()'s contract, a picture not yet taken is replaced by the newer one, so a
        // slow receiver loses pictures rather than building a queue.
        m_latestFrame.put(frame, this, [this, run](const QImage& latest) {
            if (run != m_run || m_state == State::Stopped)
                return;
            m_currentFrame = latest;
            Q_EMIT frameReady(latest);
        });
    };
    callbacks.stopped = [this, run](const QString& error) {
        QMetaObject::invokeMethod(this, [this, run, error] {
            if (run != m_run || m_state == State::Stopped)
                return;
            qCWarning(PlayerDetail::lcPlayer) << "playing stopped:" << error;
            // stop() raises m_run before the signal, so any other events this session already
            // posted are ignored.
            stop();
            Q_EMIT stoppedWithError(error);
        }, Qt::QueuedConnection);
    };

    setState(State::Caching);
    m_session = std::make_unique<PlayerSession>();
    m_session->setPictureSize(m_pictureSize);
    m_session->start(m_url, options, std::move(callbacks), audio);
}

void Player::setPictureSize(const QSize& size)
{
    m_pictureSize = size;
    if (m_session)
        m_session->setPictureSize(size);
}

void Player::stop()
{
    ++m_run;
    if (m_session) {
        m_session->stop();
        m_session.reset();
    }
    if (m_audio)
        m_audio->stop();
    m_latestFrame.clear();
    setState(State::Stopped);
}

void Player::setState(State state)
{
    // Emits only on a real change; a restart while playing emits Stopped, then Caching.
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

} // namespace media
