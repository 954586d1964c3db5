#include "LiveTestSupport.h"
#include "RoomFixture.h"
#include "common/DrawnOver.h"

#include "App/DataCenter.h"
#include "App/KXView.h"
#include "App/Model/ZVLiveItem.h"
#include "Game/FlopCard/FlopCardGameView.h"
#include "Game/Framework/GameFactory.h"
#include "Game/Framework/GameManager.h"
#include "Game/Framework/GameView.h"
#include "Live/LiveControlView.h"
#include "Live/LiveFinishView.h"
#include "Live/LiveGestureControlView.h"
#include "Live/LiveMenuView.h"
#include "Live/GiftAnimationEmitter.h"
#include "Live/GiftAnimationView.h"
#include "Live/Model/Live7NCaptureControl.h"
#include "Live/Model/LiveManager.h"
#include "Live/Model/LiveVideoView.h"
#include "Live/RoomInfoControl.h"
#include "Live/RoomScene.h"
#include "Live/ZVGiftListView.h"
#include "Live/ZVGiftManager.h"
#include "Live/ZVGiftShowView.h"
#include "Login/Model/LoginModel.h"
#include "Service/ChatCell.h"
#include "Service/ChatManager.h"
#include "Service/ChatMessage.h"
#include "Service/ChatShowView.h"
#include "Service/InputBar.h"
#include "Service/LogUtil.h"
#include "Service/RichTextContainer.h"
#include "Service/ServiceClient.h"
#include "Service/ServiceClientManager.h"
#include "Utils/Tools.h"
#include "common/StreamProbe.h"
#include "common/TestSupport.h"
#include "devserver/game/GameServer.h"
#include "devserver/http/World.h"
#include "kit/ActivityIndicator.h"
#include "kit/Button.h"
#include "kit/ImageView.h"
#include "kit/Keyboard.h"
#include "kit/Label.h"
#include "kit/NotificationCenter.h"
#include "kit/TableView.h"
#include "kit/TableViewCell.h"
#include "kit/TextField.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

namespace RoomTestCases {

using testsupport::waitUntil;

// The base game view of the role stands in for the games, which register their own managers.
class AreaGameManager : public GameManager {
    Q_OBJECT
public:
    using GameManager::GameManager;
    GameView* gameView() override
    {
        if (!m_gameView)
            m_gameView = GameView::create<GameView>(QRectF(0, 0, 375, Tools::getGameAreaHeight(375)), isAnchor());
        return m_gameView;
    }
};

class Room : public roomtest::RoomFixture {
protected:
    static constexpr int kGame = 1003;
    void SetUp() override
    {
        RoomFixture::SetUp();
        GameFactory::registerGameManager<AreaGameManager>(kGame);
    }
    void TearDown() override
    {
        GameFactory::unregisterGameManager(kGame);
        RoomFixture::TearDown();
    }
    // The anchor seeded live in the game.
    QString seededAnchor(int gameId)
    {
        for (const devserver::World::Room& room : world().rooms())
            if (room.gameId == gameId)
                return room.anchorId;
        return {};
    }
    // Signs the viewer in: the game's live items as the lobby lists them, and the seeded anchor's among them.
    QList<ZVLiveItem*> viewerSignsIn(ZVLiveItem*& seeded)
    {
        const QString anchor = seededAnchor(kGame);
        signIn(kViewerPhone);
        const QList<ZVLiveItem*> items = liveItems(kGame);
        seeded = itemOfAnchor(items, anchor);
        EXPECT_NE(seeded, nullptr);
        return items;
    }
    // The texts of the chat's rows, oldest first.
    static QStringList chatTexts()
    {
        QStringList texts;
        for (const ChatMessage* message : ChatManager::manager()->msgs())
            texts.append(message->chat_msg);
        return texts;
    }
    // A number the request carried.
    static qint64 argument(const devserver::LoggedRequest& request, std::string_view key)
    {
        const sfs::Object* params = request.params.object("p");
        return params ? params->toLongLong(key, -1) : -1;
    }
};

// A viewer enters a demo anchor's room: the cover and the spinner until the first picture of the anchor's
// stream, then the decoded picture behind everything; the top bar shows the anchor; "playgame" goes out and
// the game view takes the game area; the entered line and the viewer's own line come back through the
// server, a bot's line arrives; a bot joining moves the count.
TEST_F(Room, ViewerWatchesChatsAndCountsTheViewers)
{
    ZVLiveItem* item = nullptr;
    const QList<ZVLiveItem*> items = viewerSignsIn(item);
    ASSERT_NE(item, nullptr);
    const QString anchor = item->live_member_info->member_id();

    RoomScene* room = enterRoom(item, kGame, items);
    ASSERT_NE(room->loading(), nullptr);
    EXPECT_TRUE(room->loading()->isDescendantOfView(room->containerView()));
    ASSERT_NE(room->loadingActivityIndicatorView(), nullptr);
    EXPECT_EQ(room->contentView()->userName(), item->live_member_info->basic_info()->nickname());
    EXPECT_EQ(room->contentView()->lblPeopleCount()->text(), QStringLiteral("%1人").arg(item->live_view_count));
    EXPECT_EQ(room->gestureControlView()->mainView(), room->containerView());

    // The picture.
    ASSERT_TRUE(waitUntil([] { return LiveManager::manager()->playing(); }, 10000));
    EXPECT_EQ(room->loading(), nullptr);
    EXPECT_EQ(room->loadingActivityIndicatorView(), nullptr);
    auto* video = qobject_cast<LiveVideoView*>(LiveManager::manager()->view());
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(room->containerView()->subviews().first(), video);
    ASSERT_TRUE(waitUntil([video] { return !video->image().isNull(); }));
    EXPECT_EQ(video->frame(), room->view()->bounds());

    // The game.
    ASSERT_TRUE(waitForRequests(QStringLiteral("playgame"), 1));
    EXPECT_EQ(argument(requests(QStringLiteral("playgame")).first(), "user_id"), anchor.toLongLong());
    ASSERT_TRUE(waitUntil([room] { return room->gameView() != nullptr; }));
    settle();
    const qreal h = Tools::getGameAreaHeight(375);
    EXPECT_EQ(room->gameView()->frame(), QRectF(0, 667 - h, 375, h));
    EXPECT_EQ(room->giftListView()->frame().top(), 667 + RoomScene::kWaitingBelow);
    EXPECT_EQ(room->inputBar()->frame().bottom(), 667 - h);
    EXPECT_EQ(ChatManager::manager()->chatShowView()->frame().bottom(), room->inputBar()->frame().top());
    // Focusing the chat input lifts the bar onto the keyboard; once the focus leaves, the bar is back.
    ASSERT_TRUE(room->inputBar()->becomeFirstResponder());
    settle();
    EXPECT_EQ(room->inputBar()->frame().bottom(), 667 - kit::Keyboard::kHeight);
    EXPECT_TRUE(kit::Keyboard::shared().endEditing(nullptr));
    settle();
    EXPECT_EQ(room->inputBar()->frame().bottom(), 667 - h);
    EXPECT_EQ(ChatManager::manager()->chatShowView()->frame().bottom(), room->inputBar()->frame().top());

    // The chat, both ways through the server.
    ASSERT_TRUE(waitUntil([] { return chatTexts().contains(ChatManager::kEnteredText); }));
    room->inputBar()->txtField()->setText(QStringLiteral("主播好！"));
    room->inputBar()->buttonAction(room->inputBar()->btnSend());
    ASSERT_TRUE(waitUntil([] { return chatTexts().contains(QStringLiteral("主播好！")); }));
    ASSERT_TRUE(live().botSay(anchor, QStringLiteral("这局押庄家")));
    ASSERT_TRUE(waitUntil([] { return chatTexts().contains(QStringLiteral("这局押庄家")); }));

    // A bot joins the room: the count follows the room's variable.
    const QString before = room->contentView()->lblPeopleCount()->text();
    ASSERT_FALSE(live().botJoin(anchor).isEmpty());
    ASSERT_TRUE(waitUntil([room, before] { return room->contentView()->lblPeopleCount()->text() != before; }));
    const std::optional<sfs::Room> server = game().room(QStringLiteral("live_") + anchor);
    ASSERT_TRUE(server.has_value());
    EXPECT_EQ(room->contentView()->peopleCount(), server->variable(QStringLiteral("viewercount"))->toInt());
}

// A ban of this viewer disables the input field and lifting it enables it again; a ban of another user
// changes nothing.
TEST_F(Room, BanOfThisViewerTurnsTheInputOffAndOn)
{
    const QString anchor = seededAnchor(kGame);
    LoginModel* session = signIn(kViewerPhone);
    const QList<ZVLiveItem*> items = liveItems(kGame);
    RoomScene* room = enterRoom(itemOfAnchor(items, anchor), kGame, items);
    ASSERT_TRUE(waitForRequests(QStringLiteral("playgame"), 1));
    ASSERT_TRUE(waitUntil([] { return chatTexts().contains(ChatManager::kEnteredText); }));
    kit::TextField* field = room->inputBar()->txtField();
    const struct {
        QString user;
        bool relieve;
        bool enabled;
    } steps[] = {{session->ID, false, false}, {QStringLiteral("99999"), true, false}, {session->ID, true, true}};
    for (const auto& step : steps) {
        ASSERT_TRUE(game().replyJson(session->ID, QStringLiteral("banuser"),
                                     QJsonObject {{"user_id", step.user}, {"relieve", step.relieve}}));
        ASSERT_TRUE(waitUntil([field, &step] { return field->isEnabled() == step.enabled; }))
            << step.user.toStdString() << " " << step.relieve;
    }
}

// Dragging sideways leads to the next live anchor of the same game: the stream, the top bar and the game
// switch to him without a "quitgame" for the room left, and names in the chat still open the user card.
TEST_F(Room, ViewerSwipesToTheNextLiveAnchorOfTheSameGame)
{
    // The world has two anchors live in every game: the second comes after the first in the list.
    const QString first = seededAnchor(kGame);
    signIn(kViewerPhone);
    const QList<ZVLiveItem*> items = liveItems(kGame);
    ZVLiveItem* from = itemOfAnchor(items, first);
    ASSERT_NE(from, nullptr);
    ASSERT_GE(items.size(), 2);
    ZVLiveItem* to = items.at(items.indexOf(from) + 1);
    const QString second = to->live_member_info->member_id();
    const QString secondName = to->live_member_info->basic_info()->nickname();

    RoomScene* room = enterRoom(from, kGame, items);
    ASSERT_TRUE(waitUntil([room] { return room->gameView() != nullptr; }));
    ASSERT_TRUE(waitUntil([] { return LiveManager::manager()->playing(); }, 10000));
    QSignalSpy cards(room, &RoomScene::userCardRequested);

    swipe(QPointF(300, 300), QPointF(-260, 0));
    ASSERT_EQ(room->anchorItem()->live_member_info->member_id(), second);
    EXPECT_EQ(LiveManager::manager()->url(), to->rtmp_url);
    EXPECT_EQ(room->contentView()->userName(), secondName);
    EXPECT_EQ(room->gestureControlView()->scrollView()->contentOffset(), QPointF(375, 0));
    EXPECT_EQ(room->containerView()->frame(), QRectF(375, 0, 375, 667));
    ASSERT_TRUE(waitForRequests(QStringLiteral("playgame"), 2));
    EXPECT_EQ(argument(requests(QStringLiteral("playgame")).last(), "user_id"), second.toLongLong());
    EXPECT_TRUE(requests(QStringLiteral("quitgame")).isEmpty());
    ASSERT_TRUE(waitUntil([] { return LiveManager::manager()->playing(); }, 10000));
    ASSERT_TRUE(waitUntil([room] { return room->gameView() != nullptr; }));

    ChatMessage tapped;
    tapped.chat_id = QStringLiteral("20002");
    ASSERT_TRUE(ChatManager::manager()->didTapUserNameBlock);
    ChatManager::manager()->didTapUserNameBlock(&tapped);
    ASSERT_EQ(cards.count(), 1);
    EXPECT_EQ(cards.first().at(0).toString(), "20002");
}

// After the link came back the viewer's game is asked for again and rebuilt from the server's reply: the new
// game takes the old one's place at once, bet bar and all (the area does not slide out and back in), and the
// link's reconnecting banner goes with the reply instead of standing over the top bar for its 3 seconds.
TEST_F(Room, GameRebuiltAfterTheLinkCameBackTakesItsPlaceAtOnce)
{
    ZVLiveItem* seeded = nullptr;
    const QList<ZVLiveItem*> items = viewerSignsIn(seeded);
    RoomScene* room = enterRoom(seeded, kGame, items);
    ASSERT_TRUE(waitUntil([room] { return room->gameView() != nullptr; }));
    settle();
    const qreal h = Tools::getGameAreaHeight(375);
    const QRectF front(0, 667 - h, 375, h);
    QPointer<GameView> before = room->gameView();
    ASSERT_EQ(before->presentationFrame(), front);

    ServiceClient* link = ServiceClient::sharedInstance();
    kit::NotificationCenter& center = kit::NotificationCenter::defaultCenter();
    center.post(ServiceConnectionRetryNotification, QVariant::fromValue<QObject*>(link));
    ASSERT_EQ(m_views.bannerTitle(), GameFactory::kReconnectingText);
    center.post(ServiceConnectionResumeNotification, QVariant::fromValue<QObject*>(link));
    ASSERT_TRUE(waitUntil([room, before] { return room->gameView() && room->gameView() != before; }));
    GameView* rebuilt = room->gameView();
    EXPECT_EQ(rebuilt->presentationFrame(), front);
    EXPECT_TRUE(m_views.hiddenBanners.contains(GameFactory::kReconnectingText));
    settle();
    EXPECT_EQ(rebuilt->presentationFrame(), front);
}

// A viewer enters a room while the game link cannot log in (lost in the lobby, and the server refusing the link
// as a full or restarting one does): the room says so with its lost-link alert, tries again by itself every few
// seconds, and the game comes with the first login that succeeds, the alert taken away. A later loss brings the
// alert again; after "取消" the attempts go on without it, and the game comes back as well.
TEST_F(Room, RoomEnteredWhileTheLinkCannotLogInGetsItsGameWhenItCan)
{
    ZVLiveItem* seeded = nullptr;
    const QList<ZVLiveItem*> items = viewerSignsIn(seeded);
    ASSERT_NE(seeded, nullptr);
    const QString viewer = DataCenter::sharedInstance()->loginModel()->ID;
    ServiceClient* link = ServiceClient::sharedInstance();
    int failures = 0;
    QObject context;
    kit::NotificationCenter::defaultCenter().addObserver(&context, LoginDidFinishedNotification,
                                                         [&failures](const kit::Notification& n) {
                                                             failures += n.object.isValid() ? 1 : 0;
                                                         });
    link->disconnect();
    settle(100);
    ASSERT_TRUE(waitUntil([&] { return !game().isConnected(viewer); }));
    game().setAcceptingConnections(false);

    RoomScene* room = enterRoom(seeded, kGame, items);
    ASSERT_TRUE(waitUntil([&] { return failures == 1; }));
    ASSERT_EQ(m_views.alerts().size(), 1);
    EXPECT_EQ(m_views.alerts()[0]->title, ServiceClientManager::kRetryTitle);
    EXPECT_EQ(m_views.alerts()[0]->message, ServiceClientManager::kRetryMessage);
    EXPECT_EQ(room->gameView(), nullptr);
    // Every few seconds another login, each refused; the one alert stays.
    for (int attempt = 2; attempt <= 3; ++attempt) {
        kit::Clock::shared().advance(GameFactory::kLoginRetryMs - 1);
        EXPECT_FALSE(link->isLogining());
        kit::Clock::shared().advance(1);
        EXPECT_TRUE(link->isLogining());
        ASSERT_TRUE(waitUntil([&] { return failures == attempt; }));
        EXPECT_EQ(m_views.alerts().size(), 1);
    }
    // The login had failed before the logging-in banner's second: no banner says it is under way.
    for (const auto& banner : m_views.banners)
        EXPECT_NE(banner.title, GameFactory::kLoggingInText);
    const int playsBefore = int(requests(QStringLiteral("playgame")).size());
    game().setAcceptingConnections(true);
    kit::Clock::shared().advance(GameFactory::kLoginRetryMs);
    ASSERT_TRUE(waitUntil([room] { return room->gameView() != nullptr; }));
    EXPECT_TRUE(m_views.alerts().isEmpty());
    EXPECT_EQ(requests(QStringLiteral("playgame")).size(), playsBefore + 1);

    // Lost again: the alert; "取消", and the attempts go on without it until the game is back.
    game().setAcceptingConnections(false);
    ASSERT_TRUE(game().kick(viewer, devserver::GameServer::DisconnectReason::Idle));
    ASSERT_TRUE(waitUntil([&] { return m_views.alerts().size() == 1; }));
    testsupport::RecordedViews::tap(m_views.alerts()[0], true);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int before = failures;
        kit::Clock::shared().advance(GameFactory::kLoginRetryMs);
        ASSERT_TRUE(waitUntil([&] { return failures > before; }));
        EXPECT_TRUE(m_views.alerts().isEmpty());
    }
    QPointer<GameView> lostGame = room->gameView();
    game().setAcceptingConnections(true);
    kit::Clock::shared().advance(GameFactory::kLoginRetryMs);
    ASSERT_TRUE(waitUntil([room, lostGame] { return room->gameView() && room->gameView() != lostGame; }));
    EXPECT_TRUE(link->isLogin());
    EXPECT_TRUE(m_views.alerts().isEmpty());
}

// With nobody else live in the room's game (the other anchor of the list plays another game), a drag only
// bounces: the same anchor, the middle page, no new "playgame".
TEST_F(Room, SwipeBouncesWhenNoOtherAnchorPlaysTheGame)
{
    const QString first = seededAnchor(kGame);
    const QString elsewhere = addLiveAnchor(kGame + 1, QStringLiteral("主播别处"));
    signIn(kViewerPhone);
    QList<ZVLiveItem*> items{itemOfAnchor(liveItems(kGame), first), itemOfAnchor(liveItems(kGame + 1), elsewhere)};
    ASSERT_FALSE(items.contains(nullptr));
    RoomScene* room = enterRoom(itemOfAnchor(items, first), kGame, items);
    ASSERT_TRUE(waitForRequests(QStringLiteral("playgame"), 1));
    ASSERT_TRUE(waitUntil([room] { return room->gameView() != nullptr; }));
    const QString url = LiveManager::manager()->url();

    for (qreal by : {-260.0, 260.0}) {
        swipe(QPointF(190, 300), QPointF(by, 0));
        EXPECT_EQ(room->anchorItem()->live_member_info->member_id(), first) << by;
        EXPECT_EQ(room->gestureControlView()->scrollView()->contentOffset(), QPointF(375, 0)) << by;
    }
    EXPECT_EQ(LiveManager::manager()->url(), url);
    settle();
    EXPECT_EQ(requests(QStringLiteral("playgame")).size(), 1);
}

// A viewer leaves through the menu: "quitgame" goes out, the room is dismissed, the stream stops and the
// closures it handed out reach nothing.
TEST_F(Room, ViewerLeavesThroughTheMenu)
{
    const QString anchor = seededAnchor(kGame);
    signIn(kViewerPhone);
    const QList<ZVLiveItem*> items = liveItems(kGame);
    ZVLiveItem* item = itemOfAnchor(items, anchor);
    QPointer<RoomScene> room = enterRoom(item, kGame, items);
    ASSERT_TRUE(waitUntil([] { return LiveManager::manager()->playing(); }, 10000));
    ASSERT_TRUE(waitForRequests(QStringLiteral("playgame"), 1));

    room->contentView()->btnAction();
    ASSERT_TRUE(room->liveMenuView() && room->liveMenuView()->superview());
    room->clickLiveMenuTableViewWithIndex(LiveMenuView::kExitRow, true);
    EXPECT_TRUE(m_views.alerts().isEmpty());
    ASSERT_TRUE(waitForRequests(QStringLiteral("quitgame"), 1));
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(room.isNull());
    EXPECT_EQ(m_root->presentedViewController(), nullptr);
    EXPECT_EQ(LiveManager::manager()->control(), nullptr);
    EXPECT_FALSE(LiveManager::manager()->startToPlay);

    // What the room left on the link and the chat finds it gone.
    ServiceClient* client = ServiceClient::sharedInstance();
    client->userCountChange(3);
    client->liveBlock(false);
    client->joinRoomCompletion(QString(), QStringLiteral("live_") + anchor);
    ChatMessage tapped;
    if (ChatManager::manager()->didTapUserNameBlock)
        ChatManager::manager()->didTapUserNameBlock(&tapped);
}

// A viewer who joins a room that is not live sees the finish view; its back button leaves.
TEST_F(Room, RoomNotLiveOnJoiningShowsTheFinishView)
{
    const QString anchor = seededAnchor(kGame);
    signIn(kViewerPhone);
    const QList<ZVLiveItem*> items = liveItems(kGame);
    ZVLiveItem* item = itemOfAnchor(items, anchor);
    QPointer<RoomScene> room = enterRoom(item, kGame, items);
    ASSERT_TRUE(waitForRequests(QStringLiteral("playgame"), 1));
    room->roomSceneLiveBlock(false);
    ASSERT_TRUE(room->hasFinishView());
    EXPECT_EQ(room->finishView()->superview(), room->view());
    EXPECT_FALSE(room->screenshotEnabled());
    EXPECT_EQ(LiveManager::manager()->control(), nullptr);
    ASSERT_TRUE(waitForRequests(QStringLiteral("quitgame"), 1));
    room->roomSceneLiveBlock(false);
    EXPECT_EQ(room->view()->subviews().count(room->finishView()), 1);
    room->finishView()->btnAction();
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(room.isNull());
}

// A viewer enters a live from a list loaded before it ended. Whether the server still has the room (its
// live flag off) or has let it go (it refuses "playgame"), the room says that the live is over: the finish
// view, no stream and no spinner left waiting for a picture; back leaves.
TEST_F(Room, ViewerOfALiveThatEndedMeanwhileIsToldItIsOver)
{
    // Both anchors are listed live; then one's live ends on the game server, the other's room is gone there.
    const QString endedInRoom = addLiveAnchor(kGame, QStringLiteral("刚下播"));
    devserver::World::User& gone = world().addUser(QStringLiteral("13700009999"), QStringLiteral("早下播"), 0, true);
    const QString roomGone = gone.id;
    world().addRoom(roomGone, kGame);
    signIn(kViewerPhone);
    const QList<ZVLiveItem*> items = liveItems(kGame);
    ASSERT_TRUE(game().endLiveOf(endedInRoom));

    int entered = 0;
    for (const QString& anchor : {endedInRoom, roomGone}) {
        SCOPED_TRACE(anchor.toStdString());
        ZVLiveItem* item = itemOfAnchor(items, anchor);
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->live_status, 1);
        QPointer<RoomScene> room = enterRoom(item, kGame, items);
        ASSERT_TRUE(waitForRequests(QStringLiteral("playgame"), ++entered));
        ASSERT_TRUE(waitUntil([room] { return room->hasFinishView() && room->finishView()->superview(); }));
        EXPECT_EQ(room->finishView()->superview(), room->view());
        EXPECT_EQ(LiveManager::manager()->control(), nullptr);
        EXPECT_EQ(room->loadingActivityIndicatorView(), nullptr);
        // The cover says "直播中": it goes with the live.
        EXPECT_EQ(room->loading(), nullptr);
        room->finishView()->btnAction();
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(room.isNull());
    }
}

// Only "no such live" means that the live has ended; any other refusal of "playgame" leaves the room as it is
// and says why (the server's reason, or a text of the room's own when it gives none).
TEST_F(Room, OnlyNoSuchLiveEndsTheRoom)
{
    ZVLiveItem* item = nullptr;
    const QList<ZVLiveItem*> items = viewerSignsIn(item);
    ASSERT_NE(item, nullptr);
    const struct {
        int code;
        const char* message;
        QString banner;
        bool over;
    } cases[] = {
        {devserver::GameServer::kErrorRefused, "服务器繁忙", QStringLiteral("服务器繁忙"), false},
        {devserver::GameServer::kErrorBadRequest, "", RoomScene::kPlayGameRefusedText, false},
        {devserver::GameServer::kErrorNoRoom, "直播间不存在", QString(), true},
    };
    int entered = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        game().setCommandHandler(QStringLiteral("playgame"), [this, c](const devserver::GameServer::CommandContext& ctx) {
            game().replyError(ctx.userName, ctx.command, c.code, QString::fromUtf8(c.message));
        });
        m_views.banners.clear();
        QPointer<RoomScene> room = enterRoom(item, kGame, items);
        ASSERT_TRUE(waitForRequests(QStringLiteral("playgame"), ++entered));
        ASSERT_TRUE(waitUntil([&] { return room->liveIsOver() || !m_views.banners.isEmpty(); }));
        settle(200);
        EXPECT_EQ(room->liveIsOver(), c.over);
        if (!c.over) {
            EXPECT_EQ(m_views.bannerTitle(), c.banner);
            EXPECT_EQ(m_views.bannerType(), Tools::Error);
            EXPECT_NE(LiveManager::manager()->control(), nullptr);
            EXPECT_TRUE(requests(QStringLiteral("quitgame")).isEmpty());
        }
        room->dismissScene();
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A live ends while a viewer has the gift picker open and a large gift playing: what belongs to a running
// live goes (the picker, the animation and its queue, the gift banners' room), and a link lost afterwards
// (the server restarted) asks nothing and says nothing over the finish view.
TEST_F(Room, EndedLiveTakesTheGiftsAwayAndAsksNothingOfALostLink)
{
    ZVLiveItem* item = nullptr;
    const QList<ZVLiveItem*> items = viewerSignsIn(item);
    ASSERT_NE(item, nullptr);
    const QString anchor = item->live_member_info->member_id();
    const QString viewer = DataCenter::sharedInstance()->loginModel()->ID;
    QPointer<RoomScene> room = enterRoom(item, kGame, items);
    ASSERT_TRUE(waitUntil([room] { return room->gameView() != nullptr; }));
    settle();
    room->bringGameViewToFront(false, false);
    QPointer<kit::View> picker = room->giftListView();
    ASSERT_TRUE(picker && picker->superview());
    ZVGiftManager* gifts = ZVGiftManager::manager();
    gifts->startGiftAnimationWithGiftID(7);
    gifts->startGiftAnimationWithGiftID(8);
    ASSERT_EQ(gifts->giftAnimationEmitter()->queue().size(), 2);
    QPointer<GiftAnimationView> car = gifts->giftAnimationEmitter()->queue().first();
    ASSERT_TRUE(car && car->superview());
    ASSERT_TRUE(ServiceClientManager::sharedInstance()->enableRetry());

    ASSERT_TRUE(game().endLiveOf(anchor));
    ASSERT_TRUE(waitUntil([room] { return room->liveIsOver(); }));
    EXPECT_FALSE(picker->superview());
    EXPECT_TRUE(gifts->giftAnimationEmitter()->queue().isEmpty());
    EXPECT_TRUE(car.isNull() || !car->superview());
    EXPECT_EQ(gifts->view(), nullptr);
    EXPECT_FALSE(ServiceClientManager::sharedInstance()->enableRetry());
    settle(6000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(car.isNull());
    EXPECT_TRUE(gifts->giftAnimationEmitter()->queue().isEmpty());

    m_views.banners.clear();
    ASSERT_TRUE(game().cutSocket(viewer, false));
    ASSERT_TRUE(waitUntil([] {
        settle(100);
        return !ServiceClient::sharedInstance()->isLogin();
    }, 15000));
    settle(3000);
    EXPECT_TRUE(m_views.alerts().isEmpty());
    EXPECT_TRUE(m_views.banners.isEmpty());
    room->finishView()->btnAction();
    settle();
}

// While the anchor's stream keeps failing, one notice stays under the top bar for the whole outage, takes
// no touch and covers no control: a tap on the close button opens the menu at once and the live ends.
TEST_F(Room, AnchorEndsTheLiveAtOnceWhileHisStreamKeepsFailing)
{
    LoginModel* session = signIn(kAnchorPhoneFormat.arg(3));
    session->push_url = livetest::unreachableDescription(QStringLiteral("anchor-away"));
    QPointer<RoomScene> room = enterRoom(nullptr, kGame, {});
    ASSERT_TRUE(waitForRequests(QStringLiteral("startlive"), 1));
    auto* control = qobject_cast<Live7NCaptureControl*>(LiveManager::manager()->control());
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(waitUntil([&] {
        settle(100);
        return control->isRetrying();
    }, 30000));
    QPointer<kit::Label> notice = room->retryNotice();
    ASSERT_TRUE(notice && notice->superview());
    EXPECT_EQ(notice->text(), Live7NCaptureControl::kRetryBanner);
    EXPECT_FALSE(notice->isUserInteractionEnabled());
    const quint64 attempts = control->reconnectCount();
    ASSERT_TRUE(waitUntil([&] {
        settle(100);
        return control->reconnectCount() >= attempts + 2;
    }, 30000));
    EXPECT_EQ(room->retryNotice(), notice.data());
    for (const auto& banner : m_views.banners)
        EXPECT_NE(banner.title, Live7NCaptureControl::kRetryBanner);

    const QRectF noticeArea = notice->convertRect(notice->bounds(), nullptr);
    for (kit::View* control : {static_cast<kit::View*>(room->contentView()->btnClose()),
                               static_cast<kit::View*>(room->contentView()->btnShare())})
        EXPECT_FALSE(noticeArea.intersects(control->convertRect(control->bounds(), nullptr)));
    kit::Button* close = room->contentView()->btnClose();
    m_window->tap(close->convertPoint(close->boundsCenter(), nullptr));
    ASSERT_TRUE(room->liveMenuView() && room->liveMenuView()->superview());
    room->clickLiveMenuTableViewWithIndex(LiveMenuView::kExitRow, true);
    ASSERT_EQ(m_views.alerts().size(), 1);
    testsupport::RecordedViews::tap(m_views.alerts().first(), false);
    ASSERT_TRUE(room->liveIsOver());
    ASSERT_TRUE(waitForRequests(QStringLiteral("endlive"), 1));
    ASSERT_TRUE(waitUntil([room] { return !room->finishView()->time().isEmpty(); }));
    EXPECT_EQ(LiveManager::manager()->control(), nullptr);
    EXPECT_TRUE(notice.isNull() || !notice->superview());
    room->finishView()->btnAction();
    settle();
}

// A ring from each of two viewers: one gift banner each.
void showGiftsOfTwoSenders()
{
    for (const char* sender : {"20002", "20003"}) {
        auto* gift = new ChatMessage;
        gift->chat_id = QString::fromLatin1(sender);
        gift->chat_name = QStringLiteral("送礼的人");
        gift->gift_id = QStringLiteral("6");
        gift->gift_name = QStringLiteral("对戒");
        ZVGiftManager::manager()->showGift(gift);
    }
}

bool overlapsBy(const QRectF& a, const QRectF& b, qreal by = 1)
{
    const QRectF both = a.intersected(b);
    return both.width() > by && both.height() > by;
}

// At every phone size the room's announcements keep out of each other's way. The chat rests on the input bar
// and begins below the gift banners: four lines where their usual band lies above it; on the short screen,
// where the banners sit under the top bar, a shorter chat of three. A line cut by the chat's top edge fades.
// A big win crosses below the gift banners, over none of them, in front of the chat where it reaches into
// it. With the gift picker in front, a game tip that stands above the waiting game area lies behind the
// picker; with the game in front again, the game is over the picker.
TEST_F(Room, ChatBannersBigWinsAndTipsKeepOutOfEachOthersWayAtEverySize)
{
    signIn(kViewerPhone);
    const QString anchor = seededAnchor(kGame);
    for (const QSizeF size : {QSizeF(320, 480), QSizeF(375, 667), QSizeF(414, 736)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        QPointer<RoomScene> room = enterRoomOnScreen(size, kGame, anchor);
        ASSERT_TRUE(waitUntil([room] { return room && room->gameView() != nullptr; }));
        settle();
        kit::View* container = room->containerView();
        ChatManager* chat = ChatManager::manager();
        for (int i = 0; i < 6; ++i)
            chat->receiveMessage(QJsonDocument(QJsonObject {{"chat_type", "1"}, {"chat_id", "20001"},
                                                            {"chat_name", QStringLiteral("路人")}, {"chat_level", "3"},
                                                            {"chat_msg", QStringLiteral("第%1句").arg(i)}})
                                     .toJson(QJsonDocument::Compact));
        settle();
        ChatShowView* view = chat->chatShowView();
        EXPECT_EQ(view->frame().bottom(), room->inputBar()->frame().top());

        // The rows wholly in sight, top to bottom, in the container's coordinates; the rows cut by the top edge
        // are faded by the share cut off.
        QList<QRectF> shown;
        for (kit::TableViewCell* cell : view->tableView()->visibleCells()) {
            const QRectF inChat = cell->convertRect(cell->bounds(), view);
            if (view->bounds().contains(inChat)) {
                shown.append(cell->convertRect(cell->bounds(), container));
                EXPECT_EQ(cell->alpha(), 1);
            } else if (inChat.top() < 0 && inChat.bottom() > 0) {
                EXPECT_LT(cell->alpha(), inChat.bottom() / inChat.height());
            }
        }
        std::sort(shown.begin(), shown.end(), [](const QRectF& a, const QRectF& b) { return a.top() < b.top(); });
        // The lines keep the top bar's margin from the screen's edge.
        kit::View* topBar = room->contentView()->lblContainer();
        const qreal margin = topBar->convertRect(topBar->bounds(), container).left();
        EXPECT_GT(margin, 0);
        for (const QRectF& row : shown)
            EXPECT_GE(row.left(), margin) << "a chat line at " << row.left();

        const QList<ZVGiftShowView*>& banners = ZVGiftManager::manager()->giftShowViews();
        const qreal bandBottom = banners.last()->frame().top() + ZVGiftManager::kSlotHeight;
        const bool usualBand = banners.first()->frame().top() == ZVGiftManager::kSlotTop;
        EXPECT_EQ(usualBand, size.height() > 480);
        EXPECT_LE(bandBottom, view->frame().top());
        if (usualBand) {
            EXPECT_EQ(view->frame().height(), RoomScene::kChatHeight);
            EXPECT_EQ(shown.size(), 4);
        } else {
            EXPECT_GE(banners.first()->frame().top(), LiveControlView::kBarTop + LiveControlView::kBarHeight);
            EXPECT_EQ(shown.size(), 3);
        }

        // A big win, then gifts on both banners while it crosses.
        kit::NotificationCenter::defaultCenter().post(
            LogUtil::serviceNotificationNameForCommand(QStringLiteral("bigwin")),
            QVariantMap {{"user_name", QStringLiteral("阿花")}, {"game_name", QStringLiteral("斗牛")}, {"win_chips", 128000}});
        settle(500);
        showGiftsOfTwoSenders();
        settle(2700);
        kit::View* holder = room->roomInfoControl()->view();
        ASSERT_FALSE(holder->subviews().isEmpty());
        kit::View* win = holder->subviews().first();
        const QRectF winFrame = win->convertRect(win->bounds(), container);
        EXPECT_NEAR(winFrame.center().x(), size.width() / 2, 1);
        for (ZVGiftShowView* banner : banners) {
            ASSERT_EQ(banner->alpha(), 1);
            EXPECT_FALSE(winFrame.intersects(banner->convertRect(banner->bounds(), container)));
        }
        if (winFrame.intersects(view->frame())) {
            EXPECT_TRUE(drawnOver(win, view));
        }

        // A tip of the game above its area, over the band of the input bar: the chat's lines end above it. The
        // chat moves up where the banners leave it room, is shorter where they do not, keeps its newest line
        // in sight, and rests on the input bar again once the tip has gone.
        GameView* game = room->gameView();
        const QString lastLine = chatTexts().last();
        // Two tips in turn (a tip is told once a phase: the same one again would not show).
        for (const QString& name : {QStringLiteral("game_tip_user_waitDraw1"), QStringLiteral("game_tip_user_waitDraw2")}) {
            game->showTipWithTipName(name, QPointF(game->width() / 2, -(GameView::kRoomBandAbove + GameView::kTipSize.height() / 2)));
            settle(300);
            const QRectF tipFrame = game->tipView()->convertRect(game->tipView()->bounds(), container);
            ASSERT_LT(tipFrame.top(), game->frame().top());
            EXPECT_LE(view->frame().bottom(), tipFrame.top());
            EXPECT_GE(view->frame().top(), bandBottom);
            EXPECT_EQ(view->frame().height(), size.height() > 568 ? RoomScene::kChatHeight : view->frame().height());
            QStringList drawn;
            for (kit::TableViewCell* cell : view->tableView()->visibleCells()) {
                const QRectF row = cell->convertRect(cell->bounds(), container);
                auto* line = qobject_cast<ChatCell*>(cell);
                if (line && line->message() && overlapsBy(row, view->frame()) && cell->alpha() > 0) {
                    EXPECT_FALSE(overlapsBy(row, tipFrame)) << "a chat line under the tip at " << row.top();
                    drawn.append(line->message()->chat_msg);
                }
            }
            EXPECT_TRUE(drawn.contains(lastLine)) << drawn.join(QLatin1String(" | ")).toStdString();
            game->hideTip();
            settle(300);
            EXPECT_EQ(view->frame().bottom(), room->inputBar()->frame().top());
            EXPECT_EQ(view->frame().height(), size.height() > 480 ? RoomScene::kChatHeight : view->frame().height());
        }

        // The tip again, and the picker in front: the tip lies behind the picker and the chat rests on the
        // input bar; with the game in front again, the game is over the picker.
        game->showTipWithTipName(QStringLiteral("game_tip_user_waitFlop1"),
                                 QPointF(game->width() / 2, -(GameView::kRoomBandAbove + GameView::kTipSize.height() / 2)));
        kit::View* tip = game->tipView();
        room->bringGameViewToFront(false, false);
        kit::View* picker = room->giftListView();
        const QRectF tipFrame = tip->convertRect(tip->bounds(), container);
        ASSERT_TRUE(picker->frame().contains(tipFrame.center()));
        EXPECT_TRUE(drawnOver(picker, tip));
        EXPECT_EQ(view->frame().bottom(), room->inputBar()->frame().top());
        room->bringGameViewToFront(true, false);
        EXPECT_TRUE(drawnOver(game, picker));
        EXPECT_LE(view->frame().bottom(), tipFrame.top());

        leaveRoom(room);
    }
}

// In a flop-card room the three small cards of a round's draw stand over the picture above the game: at every
// phone size they lie clear of the gift banners (their sender lines and counts) while the chat keeps its
// height, and clear of the chat and the top bar, on the screen. Where the banners start below the small
// cards' row that is their row at the top left; on the shortest screen, whose banners sit right under the top
// bar, a column right of the banners.
TEST_F(Room, FlopCardSmallCardsAndGiftBannersKeepOutOfEachOthersWay)
{
    constexpr int kFlopCard = 1001;
    signIn(kViewerPhone);
    const QString anchor = seededAnchor(kFlopCard);
    for (const QSizeF size : {QSizeF(320, 480), QSizeF(320, 568), QSizeF(375, 667), QSizeF(414, 736)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        QPointer<RoomScene> room = enterRoomOnScreen(size, kFlopCard, anchor);
        ASSERT_TRUE(waitUntil([room] { return room && qobject_cast<FlopCardGameView*>(room->gameView()); }));
        settle();
        auto* game = qobject_cast<FlopCardGameView*>(room->gameView());
        // No tip of the round's phase over the chat: the chat at its height.
        game->hideTip();
        game->hideMiniCardViews();
        game->showMiniCardViews(3);
        showGiftsOfTwoSenders();
        settle(500);
        kit::View* container = room->containerView();
        const QList<kit::ImageView*> slots = game->miniCardViews();
        ASSERT_EQ(slots.size(), FlopCardGameView::kMiniSlots);
        QList<QRectF> banners;
        for (ZVGiftShowView* banner : ZVGiftManager::manager()->giftShowViews()) {
            ASSERT_EQ(banner->alpha(), 1);
            banners << banner->container()->convertRect(banner->container()->bounds(), container)
                    << banner->lblCount()->convertRect(banner->lblCount()->bounds(), container);
        }
        const QRectF chat = ChatManager::manager()->chatShowView()->frame();
        EXPECT_EQ(chat.height(), size.height() > 480 ? RoomScene::kChatHeight : chat.height());
        const QRectF screen(QPointF(0, 0), size);
        for (kit::ImageView* slot : slots) {
            const QRectF area = slot->convertRect(slot->bounds(), container);
            EXPECT_TRUE(screen.contains(area)) << area.x() << "," << area.y();
            EXPECT_GE(area.top(), LiveControlView::kBarTop + LiveControlView::kBarHeight);
            EXPECT_FALSE(overlapsBy(area, chat)) << "a small card over the chat at " << area.y();
            for (const QRectF& banner : banners)
                EXPECT_FALSE(overlapsBy(area, banner)) << "a small card under a gift banner at " << area.x() << ","
                                                       << area.y();
        }
        leaveRoom(room);
    }
}

// A demo anchor opens his room: "startlive" goes out, the world's clip gives way to his own stream on the
// RTMP server, bots come to watch and the count follows; the room has neither cover nor input bar nor paging. Exit asks first; confirmed, "endlive" goes out and the
// finish view shows; the server's end fills in the duration and stops the stream. An end with a ban reason
// shows it in an alert.
TEST_F(Room, AnchorPublishesEndsTheLiveAndSeesTheDuration)
{
    LoginModel* session = signIn(kAnchorPhoneFormat.arg(3));
    ASSERT_TRUE(DataCenter::sharedInstance()->isHost());
    QPointer<RoomScene> room = enterRoom(nullptr, kGame, {});
    EXPECT_EQ(room->loading(), nullptr);
    EXPECT_EQ(room->inputBar(), nullptr);
    EXPECT_EQ(room->gestureControlView(), nullptr);
    EXPECT_EQ(room->giftListView(), nullptr);
    EXPECT_EQ(room->containerView()->superview(), room->view());
    const qreal h = Tools::getGameAreaHeight(375);
    EXPECT_EQ(ChatManager::manager()->chatShowView()->frame().bottom(), 667 - (h + RoomScene::kInputBarHeight));
    EXPECT_TRUE(room->shareImageString().startsWith(session->res_url));

    ASSERT_TRUE(waitForRequests(QStringLiteral("startlive"), 1));
    // With the clip stopped, what plays under his room's address is his own stream.
    ASSERT_TRUE(waitUntil([&] { return !live().isStreaming(session->ID); }));
    const QString url = world().rtmpUrl(*world().roomOf(session->ID));
    // (The demo clip's picture is 432 x 768; the test picture he sends is not. A publisher that came while
    // the server still held the clip's connection is turned away and tries again, so probes repeat.)
    std::unique_ptr<testsupport::StreamProbe> probe;
    QString seen;
    EXPECT_TRUE(waitUntil([&] {
        if (probe && probe->done()) {
            seen = probe->result();
            if (seen.startsWith(QStringLiteral("h264,")) && seen != QStringLiteral("h264,432,768"))
                return true;
        }
        if (!probe || probe->done())
            probe = std::make_unique<testsupport::StreamProbe>(url);
        return false;
    }, 60000)) << seen.toStdString();
    ASSERT_TRUE(waitUntil([room] { return room->contentView()->peopleCount() > 0; }));
    ASSERT_TRUE(waitUntil([room] { return room->gameView() != nullptr; }));
    settle();
    EXPECT_EQ(room->gameView()->frame().bottom(), 667);

    // Exit: "取消" changes nothing, "确定" ends the live.
    room->clickLiveMenuTableViewWithIndex(LiveMenuView::kExitRow, true);
    ASSERT_EQ(m_views.alerts().size(), 1);
    EXPECT_EQ(m_views.alerts().first()->message, RoomScene::kExitAlertMessage);
    testsupport::RecordedViews::tap(m_views.alerts().first(), true);
    EXPECT_FALSE(room->hasFinishView());
    // Confirmed from the open menu: the finish view comes, and the menu has gone.
    room->contentView()->btnAction();
    ASSERT_TRUE(room->liveMenuView() && room->liveMenuView()->superview());
    room->clickLiveMenuTableViewWithIndex(LiveMenuView::kExitRow, true);
    testsupport::RecordedViews::tap(m_views.alerts().first(), false);
    ASSERT_TRUE(room->hasFinishView());
    EXPECT_EQ(room->finishView()->superview(), room->view());
    EXPECT_FALSE(room->liveMenuView() && room->liveMenuView()->superview());
    ASSERT_TRUE(waitForRequests(QStringLiteral("endlive"), 1));
    ASSERT_TRUE(waitUntil([room] { return !room->finishView()->time().isEmpty(); }));
    EXPECT_TRUE(room->finishView()->time().startsWith(QStringLiteral("时长:")));
    EXPECT_EQ(LiveManager::manager()->control(), nullptr);
    EXPECT_TRUE(m_views.alerts().isEmpty());

    // The server ends it again, with a ban, while he has opened the menu once more: the same finish view, a
    // new duration, the reason, and the menu gone.
    room->contentView()->btnAction();
    ASSERT_TRUE(room->liveMenuView() && room->liveMenuView()->superview());
    ASSERT_TRUE(game().replyJson(session->ID, QStringLiteral("endlive"),
                                 QJsonObject {{"live_duration", 3725}, {"ban_reason", QStringLiteral("涉嫌违规")}}));
    ASSERT_TRUE(waitUntil([this] { return !m_views.alerts().isEmpty(); }));
    EXPECT_EQ(m_views.alerts().first()->title, RoomScene::kBanAlertTitle);
    EXPECT_EQ(m_views.alerts().first()->message, QStringLiteral("涉嫌违规"));
    EXPECT_EQ(room->finishView()->time(), QStringLiteral("时长:01小时02分钟05秒"));
    EXPECT_EQ(room->view()->subviews().count(room->finishView()), 1);
    EXPECT_FALSE(room->liveMenuView() && room->liveMenuView()->superview());

    room->finishView()->btnAction();
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(room.isNull());
}


#include "RoomTest.moc"

} // namespace RoomTestCases
