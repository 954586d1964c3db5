#include "Live/Model/Live7NPlayerControl.h"

#include "Live/Model/LiveVideoView.h"
#include "kit/Application.h"
#include "kit/Clock.h"
#include "kit/Log.h"
#include "kit/Settings.h"

#include <QJsonObject>

Live7NPlayerControl::Live7NPlayerControl(const QString& url, QObject* parent)
    : LiveControl(url, parent), m_player(new media::Player(this)), m_view(new LiveVideoView)
{
    m_player->setUrl(url);
    m_player->setOptions(media::PlayerOptions::fromSettings(
        QJsonObject::fromVariantMap(kit::Settings::shared().value(QStringLiteral("media")).toMap())));
    connect(m_player, &media::Player::stateChanged, this, &Live7NPlayerControl::playerStateChanged);
    connect(m_player, &media::Player::stoppedWithError, this, &Live7NPlayerControl::playerStopped);
    connect(m_player, &media::Player::frameReady, m_view.data(), &LiveVideoView::setImage);
    connect(&kit::Application::shared(), &kit::Application::stateChanged, this,
            [this](kit::Application::State state, kit::Application::State previous) {
                if (previous == kit::Application::State::Background && state != kit::Application::State::Background)
                    start();
            });
}

Live7NPlayerControl::~Live7NPlayerControl()
{
    if (m_view) {
        m_view->removeFromSuperview();
        delete m_view.data();
    }
}

void Live7NPlayerControl::prepare() {}

void Live7NPlayerControl::start()
{
    kit::Application::shared().setIdleTimerDisabled(true);
    m_player->start();
}

kit::View* Live7NPlayerControl::view()
{
    return m_view;
}

void Live7NPlayerControl::shutDown()
{
    disconnect(&kit::Application::shared(), nullptr, this, nullptr);
    kit::Clock::shared().cancelAll(this);
    m_player->stop();
    if (m_view)
        m_view->removeFromSuperview();
}

void Live7NPlayerControl::playerStateChanged(media::Player::State state)
{
    switch (state) {
    case media::Player::State::Caching:
        call(startToBuffering);
        break;
    case media::Player::State::Playing:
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
    const QPointer<Live7NPlayerControl> self(this);
    kit::Clock::shared().afterDelay(this, retryDelayMs(m_reconnectCount), [self] {
        if (self)
            self->m_player->start();
    });
    ++m_reconnectCount;
}
