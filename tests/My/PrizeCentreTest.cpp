// The prize centre and my prizes against the devserver: the exchange rules (keys, phone binding,
// confirmation), an exchange that lowers the keys the header shows, one refused by the server, one
// exchange at a time, sold-out tiles, the detail picture, the ticker, and the list of the user's prizes.
#include "MyTabFixture.h"

#include "App/AlertContainerView.h"
#include "App/DataCenter.h"
#include "App/SceneMap.h"
#include "App/Table/PullRefreshHelper.h"
#include "App/Table/ScrollViewKXExtent.h"
#include "Http/ExchangePrizeRequest.h"
#include "Http/ExchangeRecordsRequest.h"
#include "Http/PrizeListRequest.h"
#include "Http/PrizeSceneModel.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/Prize/MyPrizeCell.h"
#include "My/Prize/MyPrizeViewController.h"
#include "My/Prize/PrizeCollectionCell.h"
#include "My/Prize/PrizeViewController.h"
#include "Utils/ProgressHUD.h"
#include "Utils/Tools.h"
#include "common/ViewsOfClass.h"

#include "kit/Button.h"
#include "kit/Carousel.h"
#include "kit/Hud.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/TableViewManager.h"
#include "kit/WebView.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTextBlock>
#include <QTextDocument>

namespace PrizeCentreTestCases {

using mytabtest::MyTabFixture;

// Tests run against the devserver world. Each scene is opened on the shown window, and prizes and
// tiles are looked up by server id or grid index.
class PrizeCentre : public MyTabFixture {
protected:
    // A viewer with keys and, when bound, a phone.
    QString viewer(qint64 keys, bool bound = true)
    {
        // The counter is static, so it is shared by every test in the process. A bound call
        // increments it twice: the first call gives phone 13600000001 and nickname 领奖人2. An
        // unbound call leaves the phone empty and increments once.
        static int n = 0;
        const QString phone = bound ? QStringLiteral("1360000%1").arg(++n, 4, 10, QLatin1Char('0')) : QString();
        devserver::World::User& user = world()->addUser(phone, QStringLiteral("领奖人%1").arg(++n), 100);
        user.luckyKeys = keys;
        // Signing in makes this user the app's session, so the scene reads these lucky keys.
        signIn(user.id);
        return user.id;
    }
    PrizeViewController* open()
    {
        // The scene counts as open once the prize list request has filled the model. A further 100
        // ms lets the grid lay out its cells.
        auto* scene = show(new PrizeViewController);
        EXPECT_TRUE(waitFor([scene] { return !scene->sceneModel()->prizeList.get().isEmpty(); }));
        step(100);
        return scene;
    }
    static PrizeModel* prize(PrizeViewController* scene, qint64 id)
    {
        // The search is linear over the current list and returns null when no prize has that id.
        for (PrizeModel* p : scene->sceneModel()->prizeList.get())
            if (p->prizeId == id)
                return p;
        return nullptr;
    }
    static PrizeCollectionCell* tile(PrizeViewController* scene, int index)
    {
        // The result is null when no cell is loaded at that index or the cell is not a
        // PrizeCollectionCell.
        return qobject_cast<PrizeCollectionCell*>(
            scene->prizeCollectionView()->cellForItem(kit::IndexPath::forRow(index, 0)));
    }
};

TEST_F(PrizeCentre, ExchangeRulesAskForKeysThenABoundPhoneThenConfirmation)
{
    struct Case {
        const char* keys;
        const char* bind;
        const char* mobile;
        const char* message;
        const char* doTitle;
    };
    // The shortage is price minus keys: 5 - 3 = 2, and an empty key string counts as 0, giving 5.
    // Binding is asked for when the bind flag is anything but "1" or the mobile is empty. An empty
    // doTitle means the alert has no action button.
    const Case cases[] = {
        {"3", "1", "13900000000", "您还差2把钥匙就可以领取耳机喽! 可通过提升等级、打赏红包、赢取排行榜奖励获取钥匙哦!", ""},
        {"5", "1", "13900000000", "是否消耗5把钥匙领取 耳机", "领取"},
        {"", "1", "13900000000", "您还差5把钥匙就可以领取耳机喽! 可通过提升等级、打赏红包、赢取排行榜奖励获取钥匙哦!", ""},
        {"9", "0", "13900000000", "绑定手机号码才可领取哦, 请绑定手机号码", "绑定"},
        {"9", "1", "", "绑定手机号码才可领取哦, 请绑定手机号码", "绑定"},
        {"9", "", "13900000000", "绑定手机号码才可领取哦, 请绑定手机号码", "绑定"},
    };
    // These cases use a local session and a scene that is never shown, so no request reaches the
    // server unless an alert action sends one.
    auto* session = new LoginModel;
    session->setUserInfo(new UserInfo);
    DataCenter::sharedInstance()->setLoginModel(session);
    PrizeViewController scene;
    PrizeModel model;
    model.name = "耳机";
    model.price = 5;
    model.count = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " / " + c.bind + " / " + c.mobile);
        session->userInfo()->setMember_lucky_key(QString::fromUtf8(c.keys));
        session->userInfo()->setBind_mobilephone(QString::fromUtf8(c.bind));
        session->userInfo()->setMember_mobile(QString::fromUtf8(c.mobile));
        // Every call must add exactly one alert, carrying the scene's title constant.
        const int before = int(alerts().size());
        scene.exchangePrize(&model);
        ASSERT_EQ(int(alerts().size()), before + 1);
        EXPECT_EQ(lastAlert()->title, PrizeViewController::kAlertTitle);
        EXPECT_EQ(lastAlert()->message, QString::fromUtf8(c.message));
        EXPECT_EQ(lastAlert()->doTitle, QString::fromUtf8(c.doTitle));
        // Each alert is tapped away before the next case, so the list is empty when the
        // no-question calls follow.
        tapAlert(lastAlert(), true);
    }
    // Nothing left, or no prize: no question at all.
    model.count = 0;
    scene.exchangePrize(&model);
    scene.exchangePrize(nullptr);
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_TRUE(callsTo("exchange_prize").isEmpty());
}

TEST_F(PrizeCentre, BindingPromptOpensPhoneBindingWithoutATabBar)
{
    // An unbound viewer with plenty of keys gets the binding prompt. Its action pushes the bind
    // screen with an empty phone, and 1000 ms lets the push finish.
    viewer(500, false);
    PrizeViewController* scene = open();
    scene->exchangePrize(prize(scene, 1));
    ASSERT_NE(lastAlert(), nullptr);
    tapAlert(lastAlert());
    step(1000);
    kit::ViewController* bind = topScreen();
    EXPECT_EQ(SceneMap::sceneName(bind), "BindPhoneViewController");
    EXPECT_EQ(bind->property("phoneStr").toString(), "");
    EXPECT_TRUE(bind->hidesBottomBarWhenPushed);
}

TEST_F(PrizeCentre, ExchangeWithinTheKeysLowersTheBalanceTheHeaderShows)
{
    const QString id = viewer(300);
    PrizeViewController* scene = open();
    // The header shows the server's 300 keys. Exchanging prize 1 must leave 250, both in the label
    // and in the devserver user.
    EXPECT_EQ(scene->keyCountLabel()->text(), "300");
    PrizeModel* phoneCard = prize(scene, 1);
    ASSERT_NE(phoneCard, nullptr);
    ASSERT_EQ(phoneCard->count, 20);
    scene->exchangePrize(phoneCard);
    tapAlert(lastAlert());
    ASSERT_TRUE(waitFor([&] { return scene->keyCountLabel()->text() == "250"; }));
    // The request sends prize_id as the string "1".
    EXPECT_EQ(lastCall("exchange_prize").value("prize_id"), QJsonValue("1"));
    EXPECT_EQ(world()->user(id)->luckyKeys, 250);
    // The success alert carries the reply's message; grid and ticker come again.
    ASSERT_NE(lastAlert(), nullptr);
    EXPECT_EQ(lastAlert()->title, "");
    EXPECT_EQ(lastAlert()->message, "成功");
    // After success the list is requested again; prize 1 drops from 20 to 19. The ticker's first
    // entry names the viewer, whose nickname starts with 领奖人.
    ASSERT_TRUE(waitFor([&] { return prize(scene, 1) && prize(scene, 1)->count == 19; }));
    ASSERT_FALSE(scene->tipTexts().isEmpty());
    EXPECT_TRUE(scene->tipTexts().first().toPlainText().startsWith(QStringLiteral("恭喜! 领奖人")));
}

TEST_F(PrizeCentre, ExchangeBeyondTheServersKeysShowsItsMessageAndChangesNothing)
{
    const QString id = viewer(300);
    PrizeViewController* scene = open();
    // The client still believes in 300 keys, so it asks for confirmation. The server refuses with
    // its own message as an error banner, and neither the header nor the server's count changes.
    world()->user(id)->luckyKeys = 10;  // spent elsewhere since the record was read
    scene->exchangePrize(prize(scene, 2));
    tapAlert(lastAlert());
    ASSERT_TRUE(waitFor([&] { return bannerType() == Tools::Error; }));
    EXPECT_EQ(bannerTitle(), "幸运钥匙不足");
    EXPECT_TRUE(alerts().isEmpty());
    EXPECT_EQ(scene->keyCountLabel()->text(), "300");
    EXPECT_EQ(world()->user(id)->luckyKeys, 10);
}

TEST_F(PrizeCentre, ASecondConfirmationWhileAnExchangeIsUnderWaySendsNothing)
{
    viewer(300);
    PrizeViewController* scene = open();
    // The next exchange_prize reply is delayed by 300 ms, so the second alert is confirmed while
    // the first request is still sending.
    devserver::HttpServer::Script slow;
    slow.delayMs = 300;
    slow.times = 1;
    server().script("exchange_prize", slow);
    scene->exchangePrize(prize(scene, 1));
    scene->exchangePrize(prize(scene, 1));
    // Both alerts are raised before either is tapped. Only the first confirmation may produce a
    // server call.
    ASSERT_EQ(alerts().size(), 2);
    auto* first = alerts().at(0);
    auto* second = alerts().at(1);
    tapAlert(first);
    // The exchange under way is in view until its answer comes.
    ASSERT_TRUE(ProgressHUD::current());
    EXPECT_EQ(ProgressHUD::current()->text(), PrizeViewController::kExchanging);
    tapAlert(second);
    // Once the request stops sending, another 100 ms lets the progress HUD go away.
    ASSERT_TRUE(waitFor([&] { return !scene->sceneModel()->exchangeRequest->sending(); }));
    step(100);
    EXPECT_EQ(callsTo("exchange_prize").size(), 1);
    EXPECT_FALSE(ProgressHUD::current());
}

TEST_F(PrizeCentre, SoldOutTilesRefuseAndTheDetailPictureShowsOnce)
{
    viewer(300);
    devserver::HttpServer::Script list;
    // Prize 1 is sold out and has a detail picture; prize 2 has stock but an empty ios_html.
    list.value = QJsonObject{
        {"prize_list", QJsonArray{QJsonObject{{"id", 1}, {"name", "卖完了"}, {"price", 10}, {"count", 0}, {"ios_html", "a.png"}},
                                  QJsonObject{{"id", 2}, {"name", "没详情"}, {"price", 10}, {"count", 3}, {"ios_html", ""}}}},
        {"history_list", QJsonArray()}};
    server().script("prize_list", list);
    PrizeViewController* scene = open();
    PrizeCollectionCell* soldOut = tile(scene, 0);
    ASSERT_NE(soldOut, nullptr);
    // A sold-out tile shows the kSoldOut title and an empty count. A tile with stock shows its
    // price and remaining count, and tapping the sold-out button raises no alert.
    EXPECT_EQ(soldOut->keyBtn()->currentTitle(), PrizeCollectionCell::kSoldOut);
    EXPECT_EQ(soldOut->countLabel()->text(), "");
    EXPECT_EQ(tile(scene, 1)->keyBtn()->currentTitle(), "10钥匙");
    EXPECT_EQ(tile(scene, 1)->countLabel()->text(), "剩余3个");
    tap(soldOut->keyBtn());
    EXPECT_TRUE(alerts().isEmpty());

    // A prize without detail opens nothing. One with detail puts a container on the window; a
    // second tap reuses that same container, and tapping it removes it after 1000 ms.
    scene->prizeCollectionView()->tapItem(kit::IndexPath::forRow(1, 0));
    EXPECT_EQ(scene->detailContainer(), nullptr);
    scene->prizeCollectionView()->tapItem(kit::IndexPath::forRow(0, 0));
    AlertContainerView* detail = scene->detailContainer();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->superview(), m_window.get());
    scene->prizeCollectionView()->tapItem(kit::IndexPath::forRow(0, 0));
    EXPECT_EQ(scene->detailContainer(), detail);
    tap(detail);
    step(1000);
    EXPECT_EQ(scene->detailContainer(), nullptr);
}

// A detail that is a page of the resource host shows the page (a picture view would stay blank).
TEST_F(PrizeCentre, ThePrizeDetailPageShowsInAWebView)
{
    viewer(300);
    // The resource URL is pointed at the devserver host, so the relative ios_html path resolves to
    // a page it serves.
    DataCenter::sharedInstance()->loginModel()->res_url = world()->endpoints().resUrl;
    devserver::HttpServer::Script list;
    list.value = QJsonObject{
        {"prize_list", QJsonArray{QJsonObject{{"id", 1}, {"name", "耳机"}, {"price", 10}, {"count", 3},
                                              {"ios_html", "pages/prize_1.html"}}}},
        {"history_list", QJsonArray()}};
    server().script("prize_list", list);
    PrizeViewController* scene = open();
    scene->prizeCollectionView()->tapItem(kit::IndexPath::forRow(0, 0));
    ASSERT_NE(scene->detailContainer(), nullptr);
    // The detail holds exactly one web view, which must load the page and report a non-empty
    // title.
    const QList<kit::WebView*> pages = viewsOfClass<kit::WebView>(scene->detailContainer());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(waitFor([&] { return pages.first()->hasLoadedPage(); }));
    EXPECT_TRUE(pages.first()->pageURL().toString().endsWith("pages/prize_1.html"));
    EXPECT_FALSE(pages.first()->pageTitle().isEmpty());
}

TEST_F(PrizeCentre, TickerColoursTheFirstNicknameKeepsItsEntriesAndMoves)
{
    viewer(300);
    devserver::HttpServer::Script list;
    list.value = QJsonObject{{"prize_list", QJsonArray{QJsonObject{{"id", 1}, {"name", "照片"}, {"price", 1}, {"count", 1}}}},
                             {"history_list", QJsonArray{QJsonObject{{"nickname", "小王"}, {"prize_name", "小王的签名照"}},
                                                         QJsonObject{{"nickname", "阿杰"}, {"prize_name", "耳机"}}}}};
    server().script("prize_list", list);
    PrizeViewController* scene = open();
    ASSERT_EQ(scene->tipTexts().size(), 2);
    // The first tip is copied into a document so its character formats can be read fragment by
    // fragment. Any fragment whose foreground is not white counts as coloured.
    QTextDocument document;
    QTextCursor(&document).insertFragment(scene->tipTexts().first());
    EXPECT_EQ(document.toPlainText(), "恭喜! 小王领取了小王的签名照");
    QList<int> coloured;
    for (auto it = document.begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().foreground().color() != QColor(Qt::white))
            for (int i = 0; i < it.fragment().length(); ++i)
                coloured.append(it.fragment().position() + i);
    // "恭喜! " takes positions 0–3, so the nickname 小王 is at 4 and 5. The same name inside the prize
    // name stays white, so only the first occurrence is coloured.
    EXPECT_EQ(coloured, QList<int>({4, 5}));

    // Ten seconds a tip, the first after the last.
    const qreal before = scene->carousel()->scrollOffset();
    step(5000);
    EXPECT_NEAR(scene->carousel()->scrollOffset() - before, 0.5, 0.05);
    step(15000);
    EXPECT_NEAR(scene->carousel()->scrollOffset(), std::fmod(before + 2.0, 2.0), 0.05);

    // Empty prize and history lists are reloaded, but the ticker keeps its two earlier entries.
    list.value = QJsonObject{{"prize_list", QJsonArray()}, {"history_list", QJsonArray()}};
    server().script("prize_list", list);
    scene->sceneModel()->prizeListRequest->startRequest();
    ASSERT_TRUE(waitFor([&] { return scene->sceneModel()->prizeList.get().isEmpty(); }));
    EXPECT_EQ(scene->tipTexts().size(), 2);
}

TEST_F(PrizeCentre, MyPrizesListTheRecordsOrShowTheEmptyPicture)
{
    viewer(300);
    auto* list = show(new MyPrizeViewController);
    ExchangeRecordsRequest* request = list->sceneModel()->recordsRequest;
    ASSERT_TRUE(waitFor([&] { return request->succeed(); }));
    step(100);
    // With no records, the shared no-data view sits inside the table and the separators are off.
    EXPECT_EQ(ScrollViewKXExtent::noDataView()->superview(), list->tableView());
    EXPECT_EQ(list->tableView()->separatorStyle(), kit::TableViewSeparatorStyle::None);

    const QString token = DataCenter::sharedInstance()->loginModel()->token;
    // The exchange is made straight on the devserver world, not through the app, so only the pull
    // refresh can bring the record in.
    world()->handle({"exchange_prize", QJsonObject{{"user_token", token}, {"prize_id", "2"}}, {}});
    // The pull header brings the list again.
    PullRefreshHelper::start_header_refresh(list->tableView());
    ASSERT_TRUE(waitFor([&] { return list->tableView()->numberOfSections() == 1; }));
    step(100);
    auto* cell = qobject_cast<MyPrizeCell*>(list->tableView()->cellForRow(kit::IndexPath::forRow(0, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->nameLabel()->text(), "蓝牙耳机");
    // The expected time is read back from the server's own exchange_list and shown as "MM/dd
    // HH:mm" in local time.
    const qint64 when = world()->handle({"exchange_list", QJsonObject{{"user_token", token}}, {}})
                            .value.toArray().first().toObject().value("time").toInteger();
    EXPECT_EQ(cell->timeLabel()->text(), QDateTime::fromSecsSinceEpoch(when).toString("MM/dd HH:mm"));
    EXPECT_NE(ScrollViewKXExtent::noDataView()->superview(), list->tableView());
}

} // namespace PrizeCentreTestCases
