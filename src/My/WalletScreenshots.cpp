#include "My/WalletScreenshots.h"

#include "App/Model/ConfigModel.h"
#include "App/Model/PayItem.h"
#include "App/SceneMap.h"
#include "App/ScreenshotMode.h"
#include "App/ScreenshotRecords.h"
#include "App/Table/PullRefreshHelper.h"
#include "Http/ChongZhiModel.h"
#include "Http/PresentModel.h"
#include "Login/Model/BasicInfo.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/Account/AccountViewController.h"
#include "My/Account/RecordListTableView.h"
#include "My/Account/ZVTiXianViewController.h"
#include "My/ChongZhi/PayTypeCtl/PayViewController.h"
#include "My/ChongZhi/RechargeItemDict.h"
#include "My/ChongZhi/SpaceListViewController.h"
#include "My/MyStoryboard.h"
#include "My/PersonalInfo/BindPhone/BindPhoneViewController.h"
#include "My/PersonalInfo/PersonalInfoViewCtl.h"
#include "My/PersonalInfo/SignatureSettingScene.h"
#include "Utils/SessionProvider.h"

#include "kit/Clock.h"
#include "kit/ModelMapping.h"
#include "kit/NavigationController.h"
#include "kit/Window.h"


namespace WalletScreenshotsDetail {

// A session in memory: a viewer or an anchor with a bound phone and a profile (the phone binding opens on
// his bound number, to unbind it).
void useSession(bool anchor)
{
    auto* session = new LoginModel;
    session->ID = anchor ? ScreenshotRecords::kAnchorId : ScreenshotRecords::kViewerId;
    session->token = QStringLiteral("screenshot");
    session->res_url = ScreenshotMode::resourceUrl();
    // The screenshots' one anchor, as his card and his my tab show him, or their one viewer.
    UserInfo* user = kit::ModelMapping::create<UserInfo>(
        anchor ? ScreenshotRecords::anchorInfo() : ScreenshotRecords::viewerInfo(), session);
    user->setAlipay_name(QStringLiteral("王小明"));
    user->setAlipay_user(QStringLiteral("wang@example.com"));
    session->setUserInfo(user);
    SessionProvider::current()->setLoginModel(session);

    auto* config = new ConfigModel;
    const int golds[] = {60, 300, 980, 1980, 3280, 6480};
    for (int i = 0; i < 6; ++i) {
        auto* item = new PayItem(config);
        item->idstr = QString::number(i + 1);
        item->gold = QString::number(golds[i]);
        item->money = QString::number(golds[i] / 10);
        item->ios_key = QStringLiteral("gold_%1").arg(golds[i]);
        item->icon = QStringLiteral("pay/%1.png").arg(i + 1);
        config->item_list.append(item);
    }
    SessionProvider::current()->setConfigModel(config);
}

// Every one of these screens is pushed on the stack of the tab that leads to it: shown so, with the back
// button.
kit::NavigationController* show(kit::Window& window, kit::ViewController* screen)
{
    return ScreenshotMode::showPushed(window, screen);
}

// Rows for the two lists of the account page, as the API would send them. The gifts are the same gifts
// seen from both sides: the anchor's list holds the gifts of his live, the viewer's car among them at the
// same minute as in the viewer's list.
void fillAccountLists(AccountViewController* page, bool anchor)
{
    const qint64 now = ScreenshotMode::kRecordsNowSecs;
    if (anchor && page->moneyNum() && page->allMoneyNum()) {
        // As yesterday's income would fill them.
        page->moneyNum()->setText(QStringLiteral("36.50"));
        page->allMoneyNum()->setText(AccountViewController::kWithdrawableFormat.arg(QStringLiteral("1200.00")));
    }
    RecordListTableView* giftsList = page->classArray.value(0);
    RecordListTableView* moneyList = page->classArray.value(1);
    // The viewer gave these to demo anchors (id, gift, seconds before the screens' moment), the last one to
    // the anchor in his live.
    struct Given {
        const char* anchorId;
        int giftId;
        qint64 secondsAgo;
    };
    qint64 viewersCarAgo = 0;
    for (const ScreenshotRecords::Gift& g : ScreenshotRecords::anchorGifts())
        if (g.sender == ScreenshotRecords::kViewerName)
            viewersCarAgo = g.secondsAgo;
    const Given given[] = {{"10003", 7, viewersCarAgo}, {"10002", 4, 7200}, {"10001", 2, 50400}};
    int id = 300;
    const auto addGift = [&](const QString& nick, const QString& avatar, int giftId, qint64 secondsAgo) {
        auto* gift = new PresentModel(giftsList);
        gift->idStr = QString::number(id--);
        gift->member_nick = nick;
        gift->member_avstar = avatar;
        gift->name = ScreenshotRecords::giftName(giftId);
        gift->gift_id = QString::number(giftId);
        gift->icon = QStringLiteral("gift/%1.png").arg(giftId);
        // One of each, at the gift list's price (an anchor's charm counts the same).
        gift->points = QString::number(ScreenshotRecords::giftPrice(giftId));
        gift->time = QString::number(now - secondsAgo);
        giftsList->data().append(QVariant::fromValue<QObject*>(gift));
    };
    if (anchor) {
        for (const ScreenshotRecords::Gift& g : ScreenshotRecords::anchorGifts()) {
            const ScreenshotRecords::Person sender = ScreenshotRecords::person(g.sender);
            addGift(sender.name, sender.avatar, g.giftId, g.secondsAgo);
        }
    } else {
        for (const Given& g : given)
            for (const ScreenshotRecords::DemoAnchor& a : ScreenshotRecords::demoAnchors())
                if (a.id == QLatin1String(g.anchorId))
                    addGift(a.name, QStringLiteral("avatar/%1.png").arg(a.id), g.giftId, g.secondsAgo);
    }
    for (int i = 0; i < 3; ++i) {
        auto* money = new ChongZhiModel(moneyList);
        money->idStr = QString::number(200 - i);
        money->money = anchor ? QString::number(200 + i * 50) : QString::number((i + 1) * 30);
        money->point = QString::number((i + 1) * 300);
        money->status = QString::number(i);
        money->time = QString::number(now - i * 86400);
        moneyList->data().append(QVariant::fromValue<QObject*>(money));
    }
    for (RecordListTableView* list : page->classArray) {
        PullRefreshHelper::stop_all_refresh(list);
        // A short page: no further page is offered.
        list->hidePullToRefreshWith(false, true);
        list->reloadData();
    }
}

void build(const QString& name, kit::Window& window)
{
    const bool anchor = name == QLatin1String("account-anchor") || name == QLatin1String("withdraw");
    // The session and configuration of the data centre come back once the picture is taken.
    ScreenshotRecords::keep();
    useSession(anchor);
    if (name == QLatin1String("recharge")) {
        show(window, SceneMap::chargeScene());
    } else if (name == QLatin1String("payment")) {
        auto* pay = qobject_cast<PayViewController*>(MyStoryboard::instantiate(QStringLiteral("PayViewController")));
        pay->dic = RechargeItemDict::fromPayItem(SessionProvider::configuration()->item_list.value(1));
        pay->indexPath = kit::IndexPath{0, 1};
        show(window, pay);
    } else if (name.startsWith(QLatin1String("bind-phone"))) {
        auto* bind = qobject_cast<BindPhoneViewController*>(MyStoryboard::instantiate(QStringLiteral("BindPhoneViewController")));
        show(window, bind);
        // The step that replaces a number that is the account's only way in.
        if (name == QLatin1String("bind-phone-change"))
            bind->showChangeStep();
    } else if (name == QLatin1String("signature")) {
        auto* editor = qobject_cast<SignatureSettingScene*>(
            SceneMap::viewControllerWithClass(QStringLiteral("SignatureSettingScene")));
        editor->setOriginData(SessionProvider::session()->userInfo()->member_sign());
        show(window, editor);
    } else if (name.startsWith(QLatin1String("account-"))) {
        auto* page =
            qobject_cast<AccountViewController*>(MyStoryboard::instantiate(QStringLiteral("AccountViewController")));
        show(window, page);
        fillAccountLists(page, anchor);
    } else if (name == QLatin1String("withdraw")) {
        auto* withdraw = qobject_cast<ZVTiXianViewController*>(
            SceneMap::viewControllerWithClass(QStringLiteral("ZVTiXianViewController")));
        withdraw->type = QStringLiteral("2");
        show(window, withdraw);
    } else {
        auto* profile =
            qobject_cast<PersonalInfoViewCtl*>(MyStoryboard::instantiate(QStringLiteral("PersonalInfoViewCtl")));
        show(window, profile);
        if (name == QLatin1String("birthday-picker"))
            profile->openBirthdayPicker();
        else if (name == QLatin1String("city-picker"))
            profile->openCityPicker();
    }
}

} // namespace WalletScreenshotsDetail

void WalletScreenshots::registerScreens()
{
    namespace D = WalletScreenshotsDetail;
    const QStringList names{QStringLiteral("recharge"),       QStringLiteral("payment"),
                            QStringLiteral("bind-phone"),     QStringLiteral("bind-phone-change"),
                            QStringLiteral("profile"),
                            QStringLiteral("birthday-picker"), QStringLiteral("city-picker"),
                            QStringLiteral("signature"),      QStringLiteral("account-viewer"),
                            QStringLiteral("account-anchor"), QStringLiteral("withdraw")};
    ScreenshotMode::addScreens(names, [](const QString& name, kit::Window& window) { D::build(name, window); },
                               &ScreenshotRecords::restore);
}
