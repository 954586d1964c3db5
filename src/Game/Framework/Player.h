#pragma once
#include "kit/Signal.h"

#include <QObject>
#include <QPointer>
#include <QString>

class ServiceClient;

// Base of the flop-card game's command senders (its views have no round controller). A player sends only
// while the link is logged in, can hand back a signal that delivers the server's reply to a command once,
// and calls resumeGame() when the link has logged in again after a loss. Main thread only.
class Player : public QObject {
    Q_OBJECT
public:
    // Takes the shared link and follows its losses for as long as the player lives.
    explicit Player(QObject* parent = nullptr);
    ~Player() override;

    ServiceClient* serviceClient() const;
    void setServiceClient(ServiceClient* client);

    // A cold signal: each subscription starts watching the notification then, delivers the object of its
    // first post as its one value and completes. Watching never outlives the player. Null for an empty
    // name.
    virtual kit::Signal signalForNotification(const QString& name);
    // Sends "history" and returns the signal of its reply (the history list); null, sending nothing,
    // while the link is not logged in.
    virtual kit::Signal getGameHistory();
    // Waits for the link to be logged in (now or later) and then calls resumeGame() once. One wait at a
    // time: losses while a wait is pending add nothing.
    virtual void checkLogin();
    // Runs when the link is back after a loss; empty here.
    virtual void resumeGame();

protected:
    // The link is logged in.
    bool isLogin() const;

private:
    QPointer<ServiceClient> m_serviceClient;
    QPointer<QObject> m_loginWatch;
};
