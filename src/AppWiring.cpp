#include "AppWiring.h"

#include "App/DataCenter.h"
#include "App/LinkBalanceReader.h"
#include "App/MessageAlertView.h"
#include "App/MessageBanner.h"
#include "App/SceneMap.h"
#include "Game/Bullfight/BullfightGameManager.h"
#include "Game/Bullfight/BullfightScreenshots.h"
#include "Game/FlopCard/FlopCardGameManager.h"
#include "Game/FlopCard/FlopCardScreenshots.h"
#include "Game/Framework/GameScreenshots.h"
#include "Live/RoomScene.h"
#include "Live/GiftScreenshots.h"
#include "Live/RoomScreenshots.h"
#include "Live/ShareScreenshots.h"
#include "Live/UserCardScreenshots.h"
#include "Live/UserLiveProtocolViewController.h"
#include "Live/UserProfileManager.h"
#include "Game/Roulette/RouletteGameManager.h"
#include "Game/Roulette/RouletteScreenshots.h"
#include "Game/Texas/TexasGameManager.h"
#include "Game/Texas/TexasScreenshots.h"
#include "Game/ThreeCards/ThreeCardsGameManager.h"
#include "Game/ThreeCards/ThreeCardsScreenshots.h"
#include "Home/DWsigninView.h"
#include "Home/HomeScreenshots.h"
#include "Home/HomeStoryboard.h"
#include "Login/LoginScreenshots.h"
#include "Login/LoginStoryboard.h"
#include "My/ChongZhi/RechargeCredit.h"
#include "My/ChongZhi/PendingChargeOrders.h"
#include "My/ChongZhi/StorePurchaseFinisher.h"
#include "My/MyStoryboard.h"
#include "My/MyTabScreenshots.h"
#include "My/Test/DevHomeScreenshots.h"
#include "My/Test/DevLiveScreenshots.h"
#include "My/Test/DevScreenshots.h"
#include "My/Test/TestViewController.h"
#include "My/Test/TestWidgetViewController.h"
#include "My/WalletScreenshots.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"

#include "kit/LayoutRegistry.h"
#include "kit/Window.h"

void AppWiring::install()
{
    SessionProvider::install(DataCenter::sharedInstance());

    Tools::Presenters presenters;
    presenters.banner = [](const QString& title, const QString& subTitle, int type, double duration) {
        MessageBanner::show(title, subTitle, type, duration);
    };
    presenters.hideBanner = [](const QString& title) {
        MessageBanner* shown = MessageBanner::current();
        if (shown && shown->title() == title)
            shown->dismiss();
    };
    presenters.alert = [](const QString& title, const QString& message, const QString& cancelButtonTitle,
                          std::function<void()> cancelButtonBlock, const QString& doButtonTitle,
                          std::function<void()> doButtonBlock) -> kit::View* {
        return MessageAlertView::show(title, message, cancelButtonTitle, std::move(cancelButtonBlock), doButtonTitle,
                                      std::move(doButtonBlock));
    };
    presenters.closeAlert = [](kit::View* alert) {
        if (auto* shown = qobject_cast<MessageAlertView*>(alert))
            shown->close();
    };
    presenters.loginScreen = [] {
        if (kit::Window* window = kit::Window::keyWindow())
            window->setRootViewController(SceneMap::loginScene());
    };
    Tools::setPresenters(std::move(presenters));

    SceneMap::setStoryboardLoader(LoginStoryboard::kName, &LoginStoryboard::registerLayouts);
    SceneMap::setStoryboardLoader(MyStoryboard::kName, &MyStoryboard::registerLayouts);
    kit::LayoutRegistry::registerClass<RoomScene>();
    kit::LayoutRegistry::registerClass<UserProfileManager>();
    kit::LayoutRegistry::registerClass<UserLiveProtocolViewController>();
    kit::LayoutRegistry::registerClass(DWsigninView::kLayoutName, [] { return new DWsigninView; });
    // The rankings and prize tabs are made by class name: registered at once.
    MyStoryboard::registerLayouts();
    // The developer menus (app --dev-menu) push their screens by class name.
    TestViewController::registerScreens();
    TestWidgetViewController::registerScreens();

    // Every credited recharge reaches the balance, whichever screen is in front; store purchases charged and
    // not yet credited are finished when the server can be reached again.
    RechargeCredit::shared().watch();
    StorePurchaseFinisher::shared().watch();
    // Payments the payment applications made and the server has not confirmed yet are asked about until it has.
    PendingChargeOrders::shared().watch();
    // The balance is read again when the game link is back after a loss.
    LinkBalanceReader::shared().watch();

    // The games in the factory's table.
    RouletteGameManager::registerGame();
    BullfightGameManager::registerGame();
    ThreeCardsGameManager::registerGame();
    TexasGameManager::registerGame();

    // The games the room can open.
    FlopCardGameManager::registerGame();
    SceneMap::setStoryboardLoader(HomeStoryboard::kName, &HomeStoryboard::registerLayouts);

    // The screens of the folders above App that `app --screenshot` can draw.
    static bool screenshotsRegistered = false;
    if (!screenshotsRegistered) {
        screenshotsRegistered = true;
        LoginScreenshots::registerScreens();
        GameScreenshots::registerScreens();
        RoomScreenshots::registerScreens();
        GiftScreenshots::registerScreens();
        ShareScreenshots::registerScreens();
        UserCardScreenshots::registerScreens();
        MyTabScreenshots::registerScreens();
        RouletteScreenshots::registerScreens();
        WalletScreenshots::registerScreens();
        BullfightScreenshots::registerScreens();
        ThreeCardsScreenshots::registerScreens();
        TexasScreenshots::registerScreens();
        FlopCardScreenshots::registerScreens();
        HomeScreenshots::registerScreens();
        DevScreenshots::registerScreens();
        DevLiveScreenshots::registerScreens();
        DevHomeScreenshots::registerScreens();
    }
}
