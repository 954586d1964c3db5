#pragma once
#include "Live/Model/LiveControl.h"
#include "media/StreamPlayer.h"

#include <QPointer>
#include <memory>

class LiveVideoView;

// Plays a live stream into its view. A stop with an error is followed by a new attempt, after
// retryDelayMs(reconnectCount), for as long as the control lives; the count starts again at 0 each time
// the picture plays. Returning to the foreground plays again. The player comes from the media module,
// loaded with the first control; without the module the control shows nothing and reports nothing.
class Live7NPlayerControl : public LiveControl {
    Q_OBJECT
public:
    explicit Live7NPlayerControl(const QString& url, QObject* parent = nullptr);
    ~Live7NPlayerControl() override;

    // The live-stream player; nullptr when the media module could not be loaded.
    media::StreamPlayer* player() const { return m_player.get(); }
    quint64 reconnectCount() const { return m_reconnectCount; }

    void prepare() override;
    // Keeps the screen from dimming and plays.
    void start() override;
    kit::View* view() override;
    // Stops the player and takes its view off the screen; no attempt follows.
    void shutDown() override;

private:
    void playerStateChanged(media::StreamPlayer::State state);
    void playerStopped(const QString& error);

    std::unique_ptr<media::StreamPlayer> m_player;
    QPointer<LiveVideoView> m_view;
    quint64 m_reconnectCount = 0;
};
