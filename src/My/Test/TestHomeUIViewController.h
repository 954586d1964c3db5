#pragma once
#include "My/Test/TestMenuViewController.h"

#include <QPointer>

class CheckInView;
class DWsigninView;
class GameListBottomBar;

// "Home UI测试": the older check-in pop-up with its flying coins, rows kept for lobby views to come, and the
// views that no screen of the application makes: the oldest check-in panel (checking in at once), the lobby's
// tab-like bottom bar and the further leaderboard row.
class TestHomeUIViewController : public TestMenuViewController {
    Q_OBJECT
public:
    static constexpr int kCoins = 7;
    static constexpr qreal kOffscreenY = -300;
    static inline const QString kSigninRow = QStringLiteral("旧版签到视图");
    static inline const QString kBottomBarRow = QStringLiteral("游戏列表底部栏");
    static inline const QString kRankCellRow = QStringLiteral("排行榜行");

    Q_INVOKABLE explicit TestHomeUIViewController(QObject* parent = nullptr);

    // Springs a new check-in pop-up from above into the middle of the screen, in a container of its own. Its
    // button flies seven coins from the pop-up's gold to the top right; after the last coin the container
    // goes and the pop-up moves back up.
    CheckInView* showCheckInView();
    // The oldest check-in panel in the middle of a dimmed layer over the menu (a tap beside the panel closes
    // the layer); it checks in at once.
    DWsigninView* showSigninView(bool request = true);
    // The bottom bar at the foot of the menu (in place of one shown before); a touched entry becomes selected.
    GameListBottomBar* showBottomBar();

protected:
    void viewDidLoad() override;

private:
    QPointer<kit::View> m_signinLayer;
    QPointer<GameListBottomBar> m_bottomBar;
};
