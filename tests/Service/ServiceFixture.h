#pragma once
#include "Service/ServiceClient.h"
#include "common/FakeSession.h"
#include "common/RecordedViews.h"
#include "devserver/game/GameServer.h"
#include "kit/NotificationCenter.h"
#include "kit/Window.h"

#include <QList>
#include <QObject>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace servicetest {

// Notifications of some names (all names when none are given), in the order they came.
class Recorder {
public:
    explicit Recorder(const QStringList& names = {});
    QList<kit::Notification> all;
    QList<kit::Notification> named(const QString& name) const;
    int count(const QString& name) const { return int(named(name).size()); }
    void clear() { all.clear(); }

private:
    std::unique_ptr<QObject> m_context;
};

// A devserver game side on a free port with two accounts (an anchor and a viewer, same session token), the
// viewer's session in the session store, a gift in the configuration, recorded alerts in place of the
// application's, a key window for the chat views, and kit::Clock in manual mode. The shared link and the
// facade are purged after each test, and the chat emptied and its list view deleted.
class ServiceFixture : public ::testing::Test {
protected:
    static inline const QString kAnchor = QStringLiteral("10001");
    static inline const QString kViewer = QStringLiteral("20001");
    static inline const QString kToken = QStringLiteral("tok-service");
    static inline const QString kRoom = QStringLiteral("live_10001");
    static constexpr int kGameId = 1002;
    static constexpr int kGiftId = 7;

    using Alert = testsupport::RecordedViews::Alert;

    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Replaces the session user's fields (member_type "1" makes the user an anchor).
    void setSession(const QString& memberType = QStringLiteral("0"), bool isOperator = false,
                    const QString& level = QStringLiteral("3"));
    // The shared link logged in as the viewer through the facade.
    ServiceClient* loginViewer();
    // A fresh viewer session in the data centre (the login screen clears the old one).
    void installSession();
    // A separate link logged in as the anchor.
    std::unique_ptr<ServiceClient> loginAnchor();
    // The anchor starts its live and the viewer joins its room.
    void openRoom(ServiceClient* anchor, ServiceClient* viewer);
    // Pushes an extension reply to the shared link's user (the viewer unless named) and waits until a later
    // marker reply has come back.
    void pushAndSettle(const QString& command, const sfs::Object& params, const QString& user = kViewer);
    // Waits until the shared link (logged in as the user) has handled every reply the server sent it before.
    void settleReplies(const QString& user = kViewer);

    // The lost-link alerts on screen now; a tap on one of their buttons.
    QList<Alert*> alerts() const { return m_views.alerts(); }
    static QString alertTitle(Alert* alert) { return alert->title; }
    static void tapButton(Alert* alert, bool cancel) { testsupport::RecordedViews::tap(alert, cancel); }
    // What the data centre posts when the network becomes unreachable.
    static void postNetworkLost();
    // Runs the clock long enough for views to settle.
    static void settleAnimations();

    testsupport::FakeSession m_session;
    testsupport::RecordedViews m_views;
    devserver::GameServer m_server;
    std::unique_ptr<kit::Window> m_window;

private:
    // Far above the round trip of a loopback message, also on a machine loaded many times over.
    static constexpr int kSettleMs = 60000;
    qint64 m_markers = 0;
};

} // namespace servicetest
