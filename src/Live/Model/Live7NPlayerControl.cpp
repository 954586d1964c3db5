/*
 * Plays a live stream through a player from the media module and turns the player's reports into
 * the LiveControl closures. The constructor asks the module's factory for a player, gives it the
 * url and options built from the "media" settings, and wires three player callbacks: state
 * changes, stops with an error, and frames, which go straight into the LiveVideoView. The view
 * reports the pixel size it is painted at back to the player. After a stop with an error, a new
 * start is scheduled on the shared clock with a delay from retryDelayMs(m_reconnectCount);
 * reaching Playing sets the count back to 0. shutDown removes the foreground hook and cancels
 * pending starts before it stops the player.
 */
#include "Live/Model/Live7NPlayerControl.h"

#include "Live/Model/LiveVideoView.h"
#include "kit/Application.h"
#include "kit/Clock.h"
#include "kit/Log.h"
#include "kit/Settings.h"
#include "media/MediaFactory.h"
#include "media/MediaModule.h"

#include <QJsonObject>

Live7NPlayerControl::Live7NPlayerControl(const QString& url, QObject* parent)
    : LiveControl(url, parent), m_view(new LiveVideoView)
{
    // The factory can be null; m_player then stays empty and the check below catches it.
    if (media::MediaFactory* factory = media::MediaModule::factory())
        m_player = factory->createPlayer();
    // Without a player the control keeps its empty view, start() only disables the idle timer, and
    // no closure is ever called.
    if (!m_player) {
        kit::logWarning(QStringLiteral("Live7NPlayerControl | init | no media module: ") + media::MediaModule::errorString());
        return;
    }
    m_player->setUrl(url);
    m_player->setOptions(media::PlayerOptions::fromSettings(
        QJsonObject::fromVariantMap(kit::Settings::shared().value(QStringLiteral("media")).toMap())));
    m_player->stateChanged = [this](media::StreamPlayer::State state) { playerStateChanged(state); };
    m_player->stoppedWithError = [this](const QString& error) { playerStopped(error); };
    // The lambda captures the QPointer to the view, not this, so a frame that arrives after the
    // view was deleted is dropped.
    m_player->frameReady = [view = m_view](const QImage& frame) {
        if (view)
            view->setImage(frame);
    };
    // Pictures come at the size the view is painted at, scaled on the player's thread.
    connect(m_view.data(), &LiveVideoView::pictureSizeChanged, this, [this](const QSize& pixels) {
        if (m_player)
            m_player->setPictureSize(pixels);
    });
    // shutDown() removes this connection, so a control that was shut down does not start again
    // when the application returns to the foreground.
    connect(&kit::Application::shared(), &kit::Application::stateChanged, this,
            [this](kit::Application::State state, kit::Application::State previous) {
                // Only a move out of Background starts the player: Background to Active starts it,
                // while Inactive to Active does not.
                if (previous == kit::Application::State::Background && state != kit::Application::State::Background)
                    start();
            });
}

Live7NPlayerControl::~Live7NPlayerControl()
{
    // The player, whose callbacks capture this, is destroyed before anything else is torn down.
    // The view was made without a parent, so the control deletes it itself unless the QPointer
    // shows it is already gone.
    m_player.reset();
    if (m_view) {
        m_view->removeFromSuperview();
        delete m_view.data();
    }
}

// Nothing to prepare; the player is set up in the constructor.
void Live7NPlayerControl::prepare() {}

void Live7NPlayerControl::start()
{
    // The idle timer stays off until someone turns it back on; RoomScene does so in
    // viewWillDisappear.
    kit::Application::shared().setIdleTimerDisabled(true);
    if (m_player)
        m_player->start();
}

kit::View* Live7NPlayerControl::view()
{
    return m_view;
}

void Live7NPlayerControl::shutDown()
{
    // Together with the cancelAll below, this makes sure neither the foreground hook nor a retry
    // scheduled by playerStopped starts the player after this stop.
    disconnect(&kit::Application::shared(), nullptr, this, nullptr);
    kit::Clock::shared().cancelAll(this);
    if (m_player)
        m_player->stop();
    if (m_view)
        m_view->removeFromSuperview();
}

void Live7NPlayerControl::playerStateChanged(media::StreamPlayer::State state)
{
    // Caching reports buffering, Playing reports the picture and then the end of buffering, and
    // any other state only ends buffering.
    switch (state) {
    case media::StreamPlayer::State::Caching:
        call(startToBuffering);
        break;
    case media::StreamPlayer::State::Playing:
        // A stream that plays again starts over with the quick delays the next time it fails.
        m_reconnectCount = 0;
        call(startToPlay);
        call(finishBuffering);
        break;
    default:
        call(finishBuffering);
        break;
    }
}

void Live7NPlayerControl::playerStopped(const QString& error)
{
    kit::logWarning(QStringLiteral("Live7NPlayerControl | play error | ") + error);
    // The QPointer makes a retry that fires after the control was deleted do nothing, in addition
    // to the cancelAll in shutDown.
    const QPointer<Live7NPlayerControl> self(this);
    // The delay is taken from the count before the increment: the first three failures in a row
    // (counts 0, 1, 2) wait kQuickRetryMs (500 ms), and the fourth and later ones wait
    // kSlowRetryMs (1000 ms).
    kit::Clock::shared().afterDelay(this, retryDelayMs(m_reconnectCount), [self] {
        if (self && self->m_player)
            self->m_player->start();
    });
    ++m_reconnectCount;
}
