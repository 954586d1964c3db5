#pragma once
#include "common/DevServerOptions.h"
#include "App/DataCenter.h"
#include "App/SceneMap.h"
#include "Home/GameListViewController.h"
#include "Http/KXBaseRequest.h"
#include "Http/LoginSceneModel.h"
#include "Http/HTTPLoginRequest.h"
#include "Service/ServiceClientManager.h"
#include "common/RecordedViews.h"
#include "common/TestSupport.h"
#include "devserver/DevServer.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/World.h"

#include "kit/Clock.h"
#include "kit/NavigationController.h"
#include "kit/Settings.h"
#include "kit/TabBarController.h"
#include "kit/UserDefaults.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace hometest {

// The devserver, a user logged in through the login chain (the session and configuration in the data
// centre) and the main tab bar in a window, its home tab the lobby. Banners and alerts are recorded.
// The clock is stepped by hand.
class LobbyFixture : public ::testing::Test {
public:
    static inline const QString kViewerPhone = QStringLiteral("13900000000");

protected:
    void SetUp() override
    {
        kit::Clock::shared().setManual(true);
        ASSERT_TRUE(server.start(testsupport::devServerOptions()));
        const QString host = QStringLiteral("127.0.0.1:%1").arg(server.http()->port());
        kit::Settings::shared().setOverride(QStringLiteral("http.productionHost"), host);
        kit::Settings::shared().setOverride(QStringLiteral("http.testHost"), host);
        KXBaseRequest::switchServer(true);
        DataCenter::sharedInstance()->clearLogin();
        for (const QString& key : {GameListViewController::kShareLiveNoticeKey, GameListViewController::kLiveNoticeKey})
            kit::UserDefaults::standard().removeObject(key);
        for (const devserver::World::Game& g : world()->games())
            kit::UserDefaults::standard().setObject(QStringLiteral("1"), GameListViewController::firstOpenKey(g.id));
    }

    void TearDown() override
    {
        if (window)
            window->setRootViewController(nullptr);
        window.reset();
        kit::Clock::shared().advance(6000);
        ServiceClientManager::purgeInstance();
        DataCenter::sharedInstance()->clearLogin();
        kit::Settings::shared().clearOverrides();
        server.stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    devserver::World* world() const { return server.world(); }

    // Logs the phone's user in; true once the session and the configuration are in the data centre.
    bool login(const QString& phone = kViewerPhone)
    {
        std::unique_ptr<LoginSceneModel> chain(KXSceneModel::SceneModel<LoginSceneModel>());
        chain->loginRequest->setPhone(phone, world()->smsCode());
        chain->loginRequest->startRequest();
        return waitFor([&] { return chain->loginSucceed.get() || chain->loginFailed.get(); }, 8000)
            && chain->loginSucceed.get();
    }

    // The tab bar as the window's root; the lobby once its first game list has arrived.
    GameListViewController* openLobby()
    {
        window = std::make_unique<kit::Window>(kit::Window::kScreen375x667);
        window->makeKey();
        window->setRootViewController(SceneMap::gameListTabBarScene());
        auto* tabs = qobject_cast<kit::TabBarController*>(window->rootViewController());
        auto* nav = tabs ? qobject_cast<kit::NavigationController*>(tabs->viewControllers().value(0)) : nullptr;
        lobby = nav ? qobject_cast<GameListViewController*>(nav->topViewController()) : nullptr;
        if (!lobby || !waitFor([this] { return !lobby->rows().isEmpty(); }))
            return nullptr;
        return lobby;
    }

    // Steps the clock while waiting (real time passes for the replies).
    static bool waitFor(const std::function<bool()>& pred, int timeoutMs = 5000)
    {
        return testsupport::waitUntil([&] {
            kit::Clock::shared().advance(16);
            return pred();
        }, timeoutMs);
    }

    QList<testsupport::RecordedViews::Alert*> alertsTitled(const QString& title) const
    {
        QList<testsupport::RecordedViews::Alert*> out;
        for (auto* alert : views.alerts())
            if (alert->title == title)
                out.append(alert);
        return out;
    }

    devserver::DevServer server;
    testsupport::RecordedViews views;
    std::unique_ptr<kit::Window> window;
    QPointer<GameListViewController> lobby;
};

} // namespace hometest
