#pragma once
#include "My/Test/TestMenuViewController.h"

#include <QPointer>

class HomeSceneModel;
class LiveGameSceneModel;

// "Home API测试": the lobby's requests by hand: page 1 of the live list, a follow of the test user (the
// developer setting "home.followUserId"), the game room list.
class TestHomeAPIViewController : public TestMenuViewController {
    Q_OBJECT
public:
    static inline const QString kFollowFailed = QStringLiteral("请求失败");
    static inline const QString kFollowed = QStringLiteral("关注成功");
    static constexpr qreal kHudSeconds = 1.0;

    Q_INVOKABLE explicit TestHomeAPIViewController(QObject* parent = nullptr);

    // The lobby scene model, made at the first call and kept.
    HomeSceneModel* sceneModel();
    // The game-room-list scene model of the last "游戏房间列表测试" tap.
    LiveGameSceneModel* liveGameSceneModel() const;

    void requestLiveList();
    // Follows the test user; once that request has ended, one HUD says how it went.
    void follow();
    void requestGameRooms();

protected:
    void viewDidLoad() override;

private:
    QPointer<HomeSceneModel> m_sceneModel;
    QPointer<LiveGameSceneModel> m_liveGameSceneModel;
};
