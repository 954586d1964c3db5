/*
 * Builds the three tabs of the main tab bar when its view loads, giving each a title and the
 * normal and selected pictures named after one tab name.
 */
#include "App/GameListTabBarController.h"

#include "App/DataCenter.h"
#include "App/SceneMap.h"

#include "kit/ImageCache.h"
#include "kit/NavigationController.h"
#include "kit/TabBar.h"

namespace GameListTabBarControllerDetail {

// The normal picture keeps the bar's rendering; the selected one is drawn in its own colours.
void setItem(kit::ViewController* screen, const QString& title, const QString& picture)
{
    kit::TabBarItem* item = screen->tabBarItem();
    item->setTitle(title);
    item->setImage(kit::ImageCache::imageNamed(QStringLiteral("tab-%1-normal").arg(picture)));
    item->setSelectedImage(kit::ImageCache::imageNamed(QStringLiteral("tab-%1-selected").arg(picture)), true);
}

} // namespace GameListTabBarControllerDetail

GameListTabBarController::GameListTabBarController(QObject* parent) : kit::TabBarController(parent) {}

void GameListTabBarController::viewDidLoad()
{
    kit::TabBarController::viewDidLoad();
    using GameListTabBarControllerDetail::setItem;

    // Home is added as it is; the other two tabs are wrapped in a navigation controller, and their
    // item is set on the wrapper, which is what the tab bar shows.
    kit::ViewController* home = SceneMap::homeScene();
    setItem(home, QStringLiteral("首页"), QStringLiteral("home"));

    auto* rank = new kit::NavigationController(SceneMap::rankScene());
    setItem(rank, QStringLiteral("排行榜"), QStringLiteral("rank"));

    kit::NavigationController* third = nullptr;
    // The third tab is chosen once, from the session at load time: the personal page for a host,
    // the prize centre otherwise.
    if (DataCenter::sharedInstance()->isHost()) {
        third = new kit::NavigationController(SceneMap::myScene());
        setItem(third, QStringLiteral("我"), QStringLiteral("mine"));
    } else {
        third = new kit::NavigationController(SceneMap::prizeScene());
        setItem(third, QStringLiteral("领奖"), QStringLiteral("lj"));
    }

    setViewControllers({home, rank, third});
    tabBar()->setTranslucent(false);
}
