#pragma once
#include "common/RecordedViews.h"
#include "devserver/DevServer.h"

#include "kit/NavigationController.h"
#include "kit/Window.h"

#include <QJsonObject>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace devmenutest {

// The developer menus against the whole devserver (API and game server) on loopback ports, its settings
// override in place (API hosts, the developer fixtures with the test accounts), a key window, recorded banners
// and alerts, console lines captured, and the clock stepped by hand. The shared game-server link and the
// session are dropped after each test.
class DevServerFixture : public ::testing::Test {
public:
    // The console lines written since the test began.
    static QStringList& consoleLines();

protected:
    void SetUp() override;
    void TearDown() override;

    devserver::DevServer& server() { return m_server; }
    QString account(const QString& name) const;

    // The screen inside a navigation controller as the window's root, loaded and shown.
    template <class T> T* show(T* screen)
    {
        showScreen(screen);
        return screen;
    }
    kit::NavigationController* navigation() const;

    // Steps the clock (and the event loop) until pred holds or real time runs out.
    bool waitFor(const std::function<bool()>& pred, int timeoutMs = 5000);
    void step(qint64 ms);

    // The parameters of the last call of an API method, and the number of calls.
    QJsonObject lastCall(const QString& method) const;
    int callCount(const QString& method) const;

    std::unique_ptr<kit::Window> m_window;

private:
    void showScreen(kit::ViewController* screen);

    devserver::DevServer m_server;
    std::unique_ptr<testsupport::RecordedViews> m_views;
};

} // namespace devmenutest
