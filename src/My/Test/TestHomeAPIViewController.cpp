/*
 * Fires the lobby's requests by hand from three rows, and reads back only the follow outcome. The
 * lobby model is made lazily and reused by the list and follow rows. The game-room row replaces
 * its model on every tap. Follow results arrive through the request's observable state and are
 * shown once per tap as a HUD.
 */
#include "My/Test/TestHomeAPIViewController.h"

#include "Http/FollowRequest.h"
#include "Http/HomeSceneModel.h"
#include "Http/LiveGameRequest.h"
#include "Http/LiveGameSceneModel.h"
#include "My/Test/DevSettings.h"

#include "kit/Hud.h"

#include <memory>

TestHomeAPIViewController::TestHomeAPIViewController(QObject* parent) : TestMenuViewController(parent) {}

void TestHomeAPIViewController::viewDidLoad()
{
    TestMenuViewController::viewDidLoad();
    setTitle(QStringLiteral("Home API测试"));
    addSection();
    addRow<TestHomeAPIViewController>(QStringLiteral("列表数据测试"),
                                      [](TestHomeAPIViewController* menu) { menu->requestLiveList(); });
    addRow<TestHomeAPIViewController>(QStringLiteral("关注"), [](TestHomeAPIViewController* menu) { menu->follow(); });
    addRow<TestHomeAPIViewController>(QStringLiteral("游戏房间列表测试"),
                                      [](TestHomeAPIViewController* menu) { menu->requestGameRooms(); });
}

HomeSceneModel* TestHomeAPIViewController::sceneModel()
{
    // The model is made on first use and parented to this screen. The QPointer turns null if
    // something else deletes it, so the next call makes a fresh one.
    if (!m_sceneModel)
        m_sceneModel = KXSceneModel::SceneModel<HomeSceneModel>(this);
    return m_sceneModel;
}

LiveGameSceneModel* TestHomeAPIViewController::liveGameSceneModel() const
{
    return m_liveGameSceneModel;
}

void TestHomeAPIViewController::requestLiveList()
{
    sceneModel()->requestDataFromServer();
}

void TestHomeAPIViewController::follow()
{
    FollowRequest* request = sceneModel()->followRequest();
    request->setFollow(false, DevSettings::string(QStringLiteral("home.followUserId")));
    request->startRequest();
    // One watcher per tap, gone with its HUD, so a later tap's end shows one HUD only.
    auto* watcher = new QObject(this);
    QPointer<TestHomeAPIViewController> self(this);
    // The flag is shared by every copy of the lambda. A second state change after success or
    // failure shows nothing.
    auto shown = std::make_shared<bool>(false);
    request->state.observe(watcher, [self, request, watcher, shown](const QString&) {
        // The callback stays silent while the request is still sending, and in any end state that
        // is neither failed nor succeeded.
        if (!self || *shown || request->sending())
            return;
        if (request->failed())
            kit::Hud::showIcon(self->view(), kit::Hud::Mode::Error, kFollowFailed, kHudSeconds);
        else if (request->succeed())
            kit::Hud::showIcon(self->view(), kit::Hud::Mode::Success, kFollowed, kHudSeconds);
        else
            return;
        *shown = true;
        // The watcher is deleted late because this code runs inside its own callback.
        watcher->deleteLater();
    });
}

void TestHomeAPIViewController::requestGameRooms()
{
    // The previous model is scheduled for deletion before the QPointer is pointed at the new one.
    // Old replies then stop arriving with it.
    if (m_liveGameSceneModel)
        m_liveGameSceneModel->deleteLater();
    m_liveGameSceneModel = KXSceneModel::SceneModel<LiveGameSceneModel>(this);
    m_liveGameSceneModel->request->startRequest();
}
