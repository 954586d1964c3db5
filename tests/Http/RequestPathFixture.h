#pragma once
#include "common/FakeSession.h"
#include "common/RecordedViews.h"
#include "devserver/http/HttpServer.h"
#include "kit/NotificationCenter.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace httptest {

// A devserver on a loopback port that every request path talks to (the production host of the settings),
// recorded banners, alerts and returns to the login screen in place of the application's views, a network
// that counts as reachable, a session store (signed in by signIn()), and no stored replies. The clock is
// stepped by hand.
class RequestPathFixture : public ::testing::Test {
public:
    static inline const QString kPhone = QStringLiteral("13800001111");
    using Alert = testsupport::RecordedViews::Alert;

protected:
    void SetUp() override;
    void TearDown() override;

    devserver::World* world() const { return server.world(); }
    // Puts a session of the fixture's user into the session store (a fresh token from the world).
    void signIn();
    // The alerts on screen.
    QList<Alert*> alerts() const { return views.alerts(); }
    static QString alertText(Alert* alert, int index) { return index == 0 ? alert->title : alert->message; }
    static void tapAlert(Alert* alert, bool cancel);
    // The last banner: title and type, or an empty title and -1.
    QString bannerTitle() const { return views.bannerTitle(); }
    int bannerType() const { return views.bannerType(); }
    // How often the login screen was asked for.
    int loginScreensShown() const { return views.loginScreens; }
    // Notifications of that name posted since SetUp.
    QList<kit::Notification> posted(const QString& name) const;
    // Runs the event loop until the server has logged n calls in all.
    bool waitForCalls(int n, int timeoutMs = 5000);
    // Lets replies in flight arrive without waiting for anything in particular (real time, short).
    void drain(int ms = 150);

    devserver::HttpServer server;
    testsupport::FakeSession session;
    testsupport::RecordedViews views;
    QString userId;
    QString token;

private:
    std::unique_ptr<QObject> m_context;
    QList<kit::Notification> m_posted;
};

} // namespace httptest
