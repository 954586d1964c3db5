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

// A session in memory: a viewer or an anchor with a bound phone and a profile.
void useSession(bool anchor, bool phoneBound)
{
    auto* session = new LoginModel;
    session->ID = anchor ? ScreenshotRecords::kAnchorId : ScreenshotRecords::kViewerId;
    session->token = QStringLiteral("screenshot");
    session->res_url = ScreenshotMode::resourceUrl();
    UserInfo* user = nullptr;
    if (anchor) {
        // The screenshots' one anchor, as his card and his my tab show him.
        user = kit::ModelMapping::create<UserInfo>(ScreenshotRecords::anchorInfo(), session);
    } else {
        user = new UserInfo(session);
        user->setMember_id(session->ID);
        user->setMember_type(QStringLiteral("0"));
        user->setMember_gold(QString::number(ScreenshotRecords::kViewerBalance));
        user->setMember_level(ScreenshotRecords::kViewerLevel);
        user->setMember_rmb(QStringLiteral("1200"));
        user->setMember_birth(QStringLiteral("1995-08-16"));
        user->setMember_city(QStringLiteral("广东-深圳"));
        user->setMember_sign(QStringLiteral("今天也要开开心心"));
        user->setMember_mobile(phoneBound ? QStringLiteral("13900000000") : QString());
        user->setBind_mobilephone(phoneBound ? QStringLiteral("1") : QStringLiteral("0"));
        auto* basic = new BasicInfo(user);
        basic->setNickname(ScreenshotRecords::kViewerName);
        basic->setGender(QStringLiteral("女"));
        basic->setAvstar(ScreenshotRecords::kViewerAvatar);
        basic->setAvstar_small(basic->avstar());
        user->setBasic_info(basic);
    }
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

// Rows for the two lists of the account page, as the API would send them.
void fillAccountLists(AccountViewController* page, bool anchor)
{
    const qint64 now = ScreenshotMode::kRecordsNowSecs;
    // An anchor's gifts came from the viewers who chat in his room; a viewer's went to the demo anchors.
    const QStringList names = anchor ? QStringList{QStringLiteral("阿花"), QStringLiteral("大海"), QStringLiteral("小明")}
                                     : QStringList{QStringLiteral("主播小美"), QStringLiteral("主播阿杰"),
                                                   QStringLiteral("主播糖糖")};
    const QStringList viewerAvatars{QStringLiteral("avatar/pool-6.png"), QStringLiteral("avatar/pool-9.png"),
                                    QStringLiteral("avatar/pool-3.png")};
    // Gifts of the gift list, with their pictures; the senders' stand-in avatars.
    const int giftIds[] = {2, 4, 7};
    if (anchor && page->moneyNum() && page->allMoneyNum()) {
        // As yesterday's income would fill them.
        page->moneyNum()->setText(QStringLiteral("36.50"));
        page->allMoneyNum()->setText(AccountViewController::kWithdrawableFormat.arg(QStringLiteral("1200.00")));
    }
    RecordListTableView* giftsList = page->classArray.value(0);
    RecordListTableView* moneyList = page->classArray.value(1);
    for (int i = 0; i < 3; ++i) {
        auto* gift = new PresentModel(giftsList);
        gift->idStr = QString::number(300 - i);
        gift->member_nick = names[i];
        gift->name = ScreenshotRecords::giftName(giftIds[i]);
        gift->gift_id = QString::number(giftIds[i]);
        gift->icon = QStringLiteral("gift/%1.png").arg(giftIds[i]);
        gift->member_avstar = anchor ? viewerAvatars[i] : QStringLiteral("avatar/%1.png").arg(10001 + i);
        // One of each, at the gift list's price (an anchor's charm counts the same).
        gift->points = QString::number(ScreenshotRecords::giftPrice(giftIds[i]));
        gift->time = QString::number(now - i * 3600);
        giftsList->data().append(QVariant::fromValue<QObject*>(gift));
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
    useSession(anchor, name != QLatin1String("bind-phone"));
    if (name == QLatin1String("recharge")) {
        show(window, SceneMap::chargeScene());
    } else if (name == QLatin1String("payment")) {
        auto* pay = qobject_cast<PayViewController*>(MyStoryboard::instantiate(QStringLiteral("PayViewController")));
        pay->dic = RechargeItemDict::fromPayItem(SessionProvider::configuration()->item_list.value(1));
        pay->indexPath = kit::IndexPath{0, 1};
        show(window, pay);
    } else if (name == QLatin1String("bind-phone")) {
        show(window, MyStoryboard::instantiate(QStringLiteral("BindPhoneViewController")));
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
                            QStringLiteral("bind-phone"),     QStringLiteral("profile"),
                            QStringLiteral("birthday-picker"), QStringLiteral("city-picker"),
                            QStringLiteral("signature"),      QStringLiteral("account-viewer"),
                            QStringLiteral("account-anchor"), QStringLiteral("withdraw")};
    ScreenshotMode::addScreens(names, [](const QString& name, kit::Window& window) { D::build(name, window); },
                               [] {
                                   SessionProvider::current()->setLoginModel(nullptr);
                                   SessionProvider::current()->setConfigModel(nullptr);
                               });
}
