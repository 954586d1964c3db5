/*
 * Gives the flop-card game's command senders a login-aware link to the shared ServiceClient.
 * Replies come back as one-shot signals built on named notifications. Each connection-lost post
 * starts checkLogin, which observes the link's isLogin and calls resumeGame once it turns true.
 * Each callback holds a QPointer to the player and does nothing once the player is gone.
 */
#include "Game/Framework/Player.h"

#include "Service/GameCommand.h"
#include "Service/LogUtil.h"
#include "Service/ServiceClient.h"
#include "kit/KeyPathObserver.h"
#include "kit/NotificationCenter.h"

// The constructor registers for connection-lost posts for the player's lifetime. The guarded
// pointer makes a post after destruction do nothing.
Player::Player(QObject* parent) : QObject(parent), m_serviceClient(ServiceClient::sharedInstance())
{
    QPointer<Player> self(this);
    kit::NotificationCenter::defaultCenter().addObserver(this, ServiceConnectionLostNotification,
                                                         [self](const kit::Notification&) {
                                                             if (self)
                                                                 self->checkLogin();
                                                         });
}

Player::~Player() = default;

ServiceClient* Player::serviceClient() const
{
    return m_serviceClient;
}

void Player::setServiceClient(ServiceClient* client)
{
    m_serviceClient = client;
}

bool Player::isLogin() const
{
    return m_serviceClient && m_serviceClient->isLogin();
}

kit::Signal Player::signalForNotification(const QString& name)
{
    // An empty name gives a null signal.
    if (name.isEmpty())
        return {};
    QPointer<Player> self(this);
    return kit::Signal([self, name](const std::shared_ptr<kit::Subscriber>& subscriber) {
        if (!self)
            return;
        kit::NotificationCenter& center = kit::NotificationCenter::defaultCenter();
        // One watch per subscription, owned by the player.
        QPointer<QObject> watch = new QObject(self);
        center.addObserver(watch, name, [watch, subscriber](const kit::Notification& n) {
            if (!watch)
                return;
            // Unregistering before delivery means only the first post reaches the subscriber.
            kit::NotificationCenter::defaultCenter().removeObserver(watch.data());
            watch->deleteLater();
            subscriber->sendNext(n.object);
            subscriber->sendCompleted();
        });
    });
}

kit::Signal Player::getGameHistory()
{
    // Nothing is sent while logged out.
    if (!isLogin())
        return {};
    GameCommand::requestGameHistory(m_serviceClient);
    return signalForNotification(LogUtil::serviceNotificationNameForCommand(QStringLiteral("history")));
}

void Player::checkLogin()
{
    // While a wait is pending, further losses add nothing.
    if (m_loginWatch || !m_serviceClient)
        return;
    auto* watch = new QObject(this);
    m_loginWatch = watch;
    QPointer<Player> self(this);
    // Only a true value from the current watch counts. A stale watch or a false value is ignored.
    kit::observeKeyPath(m_serviceClient, QStringLiteral("isLogin"), watch, [self, watch](const QVariant& value) {
        if (!self || self->m_loginWatch != watch || !value.toBool())
            return;
        // Clearing the watch lets a later loss start a new wait.
        self->m_loginWatch = nullptr;
        watch->deleteLater();
        self->resumeGame();
    });
}

// An empty hook for subclasses.
void Player::resumeGame() {}
