#pragma once
#include "common/RecordedViews.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/MyTabDesk.h"
#include "devserver/http/World.h"

#include "kit/NavigationController.h"
#include "kit/Window.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace mytabtest {

// The my tab's screens against a devserver on a loopback port: a key window of the default size, a network
// that counts as reachable, recorded banners and alerts, and the clock stepped by hand. signIn() makes a user
// of the world the session of the data centre.
class MyTabFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    devserver::World* world() const { return m_server.world(); }
    devserver::MyTabDesk* desk() const { return world()->myTab(); }
    devserver::HttpServer& server() { return m_server; }

    // A new user of the world (an anchor when asked) signed in as the session; returns the user's id.
    QString signInNew(const QString& nickname, bool anchor = false, qint64 gold = 1000);
    // Signs in a user of the world: the session carries the world's record of the user.
    void signIn(const QString& userId);

    // The screen inside a navigation controller as the window's root, loaded and shown.
    template <class T> T* show(T* screen)
    {
        showScreen(screen);
        return screen;
    }
    kit::NavigationController* navigation() const;
    kit::ViewController* topScreen() const;

    // The direct subviews of the view that are of class T, in order.
    template <class T> static QList<T*> subviewsOf(kit::View* view)
    {
        QList<T*> found;
        for (kit::View* sub : view->subviews())
            if (auto* t = qobject_cast<T*>(sub))
                found.append(t);
        return found;
    }

    // Taps the middle of a view as a finger would.
    void tap(kit::View* view);
    // Steps the clock (and the event loop) until pred holds or real time runs out.
    bool waitFor(const std::function<bool()>& pred, int timeoutMs = 5000);
    // Steps the clock by ms, letting replies arrive meanwhile.
    void step(qint64 ms);

    QList<devserver::HttpServer::CallRecord> callsTo(const QString& method) const { return m_server.callsTo(method); }
    QJsonObject lastCall(const QString& method) const;

    QList<testsupport::RecordedViews::Alert*> alerts() const { return m_views->alerts(); }
    testsupport::RecordedViews::Alert* lastAlert() const;
    // Taps an alert's button (its action button unless cancel).
    void tapAlert(testsupport::RecordedViews::Alert* alert, bool cancel = false);
    QString bannerTitle() const { return m_views->bannerTitle(); }
    int bannerType() const { return m_views->bannerType(); }
    testsupport::RecordedViews& views() { return *m_views; }

    std::unique_ptr<kit::Window> m_window;

private:
    void showScreen(kit::ViewController* screen);

    devserver::HttpServer m_server;
    std::unique_ptr<testsupport::RecordedViews> m_views;
};

} // namespace mytabtest
