/*
 * Adapts Player to StreamPlayer. The constructor relays Player's state, error and frame signals to
 * the StreamPlayer closures, passing states through toStreamState. The destructor clears those
 * closures before stopping, so nothing is reported while it tears down.
 */
#include "media/module/ModulePlayer.h"

namespace media {

namespace ModulePlayerDetail {

// Caching and Playing map to themselves; Stopped, and any value outside the three cases, falls
// through to Stopped.
StreamPlayer::State toStreamState(Player::State state)
{
    switch (state) {
    case Player::State::Caching:
        return StreamPlayer::State::Caching;
    case Player::State::Playing:
        return StreamPlayer::State::Playing;
    case Player::State::Stopped:
        break;
    }
    return StreamPlayer::State::Stopped;
}

} // namespace ModulePlayerDetail

ModulePlayer::ModulePlayer()
{
    // m_player is the context object, so these connections end when the member is destroyed; each
    // closure is tested for emptiness when the signal arrives.
    QObject::connect(&m_player, &Player::stateChanged, &m_player, [this](Player::State state) {
        if (stateChanged)
            stateChanged(ModulePlayerDetail::toStreamState(state));
    });
    QObject::connect(&m_player, &Player::stoppedWithError, &m_player, [this](const QString& error) {
        if (stoppedWithError)
            stoppedWithError(error);
    });
    QObject::connect(&m_player, &Player::frameReady, &m_player, [this](const QImage& frame) {
        if (frameReady)
            frameReady(frame);
    });
}

ModulePlayer::~ModulePlayer()
{
    // Nothing is reported from here on; the connections go with the player.
    stateChanged = nullptr;
    stoppedWithError = nullptr;
    frameReady = nullptr;
    m_player.stop();
}

StreamPlayer::State ModulePlayer::state() const
{
    return ModulePlayerDetail::toStreamState(m_player.state());
}

} // namespace media
