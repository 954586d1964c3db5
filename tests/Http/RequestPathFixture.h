#pragma once
#include "devserver/http/HttpServer.h"
#include "kit/NotificationCenter.h"
#include "kit/Window.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

class MessageAlertView;

namespace httptest {

// A devserver on a loopback port that every request path talks to (the production host of the settings),
// a key window for banners and alerts, a network that counts as reachable, a session of the world's user in
// the data centre, and no stored replies. The clock is stepped by hand.
class RequestPathFixture : public ::testing::Test {
public:
    static inline const QString kPhone = QStringLiteral("13800001111");

protected:
    void SetUp() override;
    void TearDown() override;

    devserver::World* world() const { return server.world(); }
    // Puts a session of the fixture's user into the data centre (a fresh token from the world).
    void signIn();
    // The re-login alerts on screen (not closing).
    QList<MessageAlertView*> alerts() const;
    static QString alertText(MessageAlertView* alert, int index);   // 0 title, 1 message
    static void tapAlert(MessageAlertView* alert, bool cancel);
    // The banner on screen: title and type, or an empty title and -1.
    QString bannerTitle() const;
    int bannerType() const;
    // Notifications of that name posted since SetUp.
    QList<kit::Notification> posted(const QString& name) const;
    // Runs the event loop until the server has logged n calls in all.
    bool waitForCalls(int n, int timeoutMs = 5000);
    // Lets replies in flight arrive without waiting for anything in particular (real time, short).
    void drain(int ms = 150);
    QString rootName() const;
    // The name of the screen that SceneMap's loginScene makes.
    static QString loginSceneName();

    devserver::HttpServer server;
    std::unique_ptr<kit::Window> window;
    QString userId;
    QString token;

private:
    std::unique_ptr<QObject> m_context;
    QList<kit::Notification> m_posted;
};

} // namespace httptest
