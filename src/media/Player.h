#pragma once
#include "media/LatestFrame.h"
#include "media/PlayerOptions.h"

#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

namespace media {

class AudioOutput;
class PlayerSession;

// Plays a live stream (rtmp://, HTTP-FLV, HLS, or anything else libavformat reads): decoded pictures come
// out as QImage through frameReady(), sound goes in step with them to a stream of its own on the sound
// server (AudioOutput) unless DISABLE_SOUND is set; it comes back with a server that went away. Reading and decoding run on worker threads; signals arrive on the thread
// that owns the player.
class Player : public QObject {
    Q_OBJECT
public:
    enum class State { Stopped, Caching, Playing };
    Q_ENUM(State)

    explicit Player(QObject* parent = nullptr);
    ~Player() override;

    void setUrl(const QString& url) { m_url = url; }
    QString url() const { return m_url; }
    void setOptions(const PlayerOptions& options) { m_options = options; }
    PlayerOptions options() const { return m_options; }
    // The size in pixels the pictures are shown at: they come scaled to cover it (aspect kept), so that
    // showing them needs no scaling. Empty (the default): the stream's own size.
    void setPictureSize(const QSize& size);
    QSize pictureSize() const { return m_pictureSize; }

    // Starts (or restarts) playing: Caching at once, Playing with the first picture.
    void start();
    // Stops playing and waits for the worker; no stoppedWithError() follows.
    void stop();
    State state() const { return m_state; }
    // The newest picture shown (null before the first).
    QImage currentFrame() const { return m_currentFrame; }

Q_SIGNALS:
    void stateChanged(media::Player::State state);
    // Playing ended by itself: the stream could not be opened, ended, or sent nothing for the packet time-out.
    void stoppedWithError(const QString& error);
    // A new picture. Pictures the receiver has not taken yet are replaced by newer ones, never queued.
    void frameReady(const QImage& frame);

private:
    void setState(State state);

    QString m_url;
    PlayerOptions m_options;
    QSize m_pictureSize;
    State m_state = State::Stopped;
    quint64 m_run = 0;
    QImage m_currentFrame;
    std::unique_ptr<AudioOutput> m_audio;
    bool m_audioChecked = false;
    std::unique_ptr<PlayerSession> m_session;
    LatestFrame m_latestFrame;
};

} // namespace media
