/*
 * ModulePlayer owns one Player. It forwards the StreamPlayer calls to it inline, except state(),
 * which is translated in the .cpp.
 */
#pragma once
#include "media/Player.h"
#include "media/StreamPlayer.h"

namespace media {

// The module's StreamPlayer: a Player whose signals go to the closures.
class ModulePlayer : public StreamPlayer {
public:
    ModulePlayer();
    ~ModulePlayer() override;

    void setUrl(const QString& url) override { m_player.setUrl(url); }
    QString url() const override { return m_player.url(); }
    void setOptions(const PlayerOptions& options) override { m_player.setOptions(options); }
    void setPictureSize(const QSize& size) override { m_player.setPictureSize(size); }
    void start() override { m_player.start(); }
    void stop() override { m_player.stop(); }
    State state() const override;
    QImage currentFrame() const override { return m_player.currentFrame(); }

private:
    // Held by value, so it lives and dies with the wrapper and serves as the context of its own
    // signal connections.
    Player m_player;
};

} // namespace media
