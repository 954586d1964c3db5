/*
 * Tests how the service layer turns server replies into notifications and how its commands reach
 * the server. Each test logs a viewer, and sometimes an anchor, into the fixture's devserver, then
 * either pushes a reply with pushAndSettle and captures what was posted with a Recorder, or calls
 * a GameCommand or SocialCommand and reads the request the server logged. The cases check
 * reply-to-notification mapping, error and success replies, handler registration rules, the typed
 * parameters of every outgoing command, room callbacks and gift balance updates.
 */
#include "ServiceFixture.h"

#include "Service/ChatMessage.h"
#include "Service/GameCommand.h"
#include "Service/GameServiceResponseHandler.h"
#include "Service/LogUtil.h"
#include "Service/ServiceClientManager.h"
#include "Service/SocialCommand.h"
#include "common/TestSupport.h"
#include "devserver/game/MemoryGameWorld.h"
#include "kit/KeyPathObserver.h"
#include "sfs/Client.h"
#include "sfs/Value.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

namespace CommandsTestCases {

using servicetest::Recorder;
using servicetest::ServiceFixture;

// Takes the commands it is given and remembers them (a handler registered after the application's).
class RecordingHandler : public ServiceResponseHandler {
public:
    // Each closure captures this, so the handler must outlive every reply dispatched to it. The
    // reply text is ignored and only the command name is appended.
    explicit RecordingHandler(const QStringList& commands)
    {
        for (const QString& c : commands)
            registerResponseHandler(c, [this, c](const QString&) { seen.append(c); });
    }
    // Command names in the order they reached this handler. The test clears it before each case.
    QStringList seen;
};

// Builds reply parameters carrying the given text under key "s". A null text leaves the object
// empty, which the cases use for a reply that has no text at all.
sfs::Object textParams(const char* text)
{
    sfs::Object p;
    if (text)
        p.putString("s", QString::fromUtf8(text));
    return p;
}

// The name is the command followed by "_notification", so "bet" gives "bet_notification". A null
// command gives a null name rather than "_notification".
TEST_F(ServiceFixture, NotificationNamesJoinCommandAndWord)
{
    EXPECT_EQ(LogUtil::serviceNotificationNameForCommand(QStringLiteral("bet")), "bet_notification");
    EXPECT_TRUE(LogUtil::serviceNotificationNameForCommand(QString()).isNull());
}

TEST_F(ServiceFixture, RepliesBecomeNotificationsAsTheirHandlersSay)
{
    ServiceClient* client = loginViewer();
    // The list holds one command the application maps and does not pass on ("reportuser") and two
    // it passes on ("startlive", "zzz").
    auto* extra = new RecordingHandler({QStringLiteral("reportuser"), QStringLiteral("startlive"), QStringLiteral("zzz")});
    client->registerResponseHandler(extra);

    struct Case {
        QString command;
        sfs::Object params;
        QString posted;       // notification expected (empty: none of the application's)
        QVariant object;      // expected object (invalid: none)
        QVariantMap userInfo; // expected user info
    };
    // What a "draw" reply with {"card_index":3} is expected to post as the notification's object:
    // the parsed JSON map.
    const QVariantMap draw {{QStringLiteral("card_index"), 3}};
    // Notable cases: "startgame" posts game_id as its object only when the field is present.
    // "draw" with text that is not JSON still posts, with no object, while "draw" with no text
    // posts nothing. "history" unwraps its "history" array. "updategift" puts the parsed map in
    // userInfo instead of object.
    const QList<Case> cases = {
        {"startgame", textParams(R"({"game_id":1002,"x":1})"), "startgame_notification", 1002, {}},
        {"startgame", textParams(R"({"x":1})"), "startgame_notification", {}, {}},
        {"startgame", textParams(nullptr), "startgame_notification", {}, {}},
        {"draw", textParams(R"({"card_index":3})"), "draw_notification", draw, {}},
        {"draw", textParams("not json"), "draw_notification", {}, {}},
        {"draw", textParams(nullptr), "", {}, {}},
        {"bet", textParams("[1,2]"), "bet_notification", QVariantList {1, 2}, {}},
        {"history", textParams(R"({"history":["a","b"]})"), "history_notification", QVariantList {"a", "b"}, {}},
        {"endlive", textParams(nullptr), "endlive_notification", {}, {}},
        {"updatekeys", textParams(R"({"keys":2})"), "updatekeys_notification", QVariantMap {{"keys", 2}}, {}},
        {"updategift", textParams(R"({"message":"m"})"), "updategift_notification", {}, {{"message", "m"}}},
        {"updatechips", textParams(R"({"other":1})"), "updatechips_notification", {}, {}},
        {"reportuser", textParams("{}"), "", {}, {}},
        {"startlive", textParams("{}"), "", {}, {}},
        {"zzz", textParams("{}"), "", {}, {}},
    };
    for (const Case& c : cases) {
        // Labels any failure with the command and its parameters, since every case runs through
        // the same assertions.
        SCOPED_TRACE(c.command.toStdString() + " " + c.params.toDebugString().toStdString());
        // Made fresh for each case, so it holds only what this case's reply posted.
        Recorder recorder;
        extra->seen.clear();
        pushAndSettle(c.command, c.params);
        // Only names ending in "_notification" count, so other notifications the recorder may
        // catch do not disturb the comparison.
        QList<kit::Notification> posted;
        for (const kit::Notification& n : recorder.all)
            if (n.name.endsWith(QLatin1String("_notification")))
                posted.append(n);
        if (c.posted.isEmpty()) {
            EXPECT_TRUE(posted.isEmpty());
        } else {
            ASSERT_EQ(posted.size(), 1);
            EXPECT_EQ(posted[0].name, c.posted);
            // Validity is compared first, so a case that expects no object fails if one is posted.
            EXPECT_EQ(posted[0].object.isValid(), c.object.isValid());
            if (c.object.isValid()) {
                EXPECT_EQ(posted[0].object, c.object);
            }
            EXPECT_EQ(posted[0].userInfo, c.userInfo);
        }
        // Taken replies go no further; the ones neither handler maps reach the next handler.
        const bool dropped = c.command == "startlive" || c.command == "zzz";
        // Both handlers map "reportuser", yet extra does not see it, so the first handler that
        // takes a reply ends its dispatch.
        EXPECT_EQ(extra->seen, dropped ? QStringList {c.command} : QStringList {});
    }
    // None of these replies changes the balance, including "updatechips" whose text has no balance
    // field.
    EXPECT_EQ(m_session.loginModel()->userInfo()->member_gold(), "500");
}

// The command named comes from "s", or is the reply's own name ("error") when "s" is absent. The
// code comes from "c", and a message key appears only when "m" is sent.
TEST_F(ServiceFixture, ErrorAndSuccessRepliesNameTheirCommand)
{
    ServiceClient* client = loginViewer();
    struct Case {
        QString reply;
        sfs::Object params;
        QVariantMap info;
    };
    sfs::Object betError;
    betError.putString("s", QStringLiteral("bet"));
    betError.putInt("c", 5);
    betError.putString("m", QStringLiteral("余额不足"));
    sfs::Object bare;
    bare.putInt("c", 2);
    sfs::Object banned;
    banned.putString("s", QStringLiteral("banuser"));
    const QList<Case> cases = {
        {"error", betError,
         {{ServiceErrorOrSuccessResponseCommandKey, "bet"}, {ServiceErrorOrSuccessResponseCodeKey, 5},
          {ServiceErrorOrSuccessResponseMessageKey, QStringLiteral("余额不足")}}},
        {"error", bare, {{ServiceErrorOrSuccessResponseCommandKey, "error"}, {ServiceErrorOrSuccessResponseCodeKey, 2}}},
        {"success", banned, {{ServiceErrorOrSuccessResponseCommandKey, "banuser"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        // Records only the error-or-success notification, so the size check counts nothing else.
        Recorder recorder({ServiceErrorOrSuccessResponseNotification});
        pushAndSettle(c.reply, c.params);
        ASSERT_EQ(recorder.all.size(), 1);
        // The notification's object is the client that received the reply.
        EXPECT_EQ(recorder.all[0].objectAsQObject(), client);
        EXPECT_EQ(recorder.all[0].userInfo, c.info);
    }
}

// A second registration for "bet" replaces the first. An empty command name and a null closure are
// refused, so handleResponse returns false for both. True means a closure ran.
TEST_F(ServiceFixture, HandlerRegistrationReplacesAndRefusesEmpty)
{
    ServiceResponseHandler handler;
    QStringList calls;
    handler.registerResponseHandler(QStringLiteral("bet"), [&](const QString& r) { calls.append("first " + r); });
    handler.registerResponseHandler(QStringLiteral("bet"), [&](const QString& r) { calls.append("second " + r); });
    handler.registerResponseHandler(QString(), [&](const QString&) { calls.append("empty"); });
    handler.registerResponseHandler(QStringLiteral("none"), nullptr);
    EXPECT_TRUE(handler.handleResponse(QStringLiteral("bet"), QStringLiteral("x")));
    EXPECT_FALSE(handler.handleResponse(QStringLiteral("none"), QStringLiteral("x")));
    EXPECT_FALSE(handler.handleResponse(QString(), QStringLiteral("x")));
    // Only the replacing closure ran; the empty-name closure never did.
    EXPECT_EQ(calls, QStringList {"second x"});
}

TEST_F(ServiceFixture, CommandsCarryTheirTypedParametersToZoneOrRoom)
{
    ServiceClient* viewer = loginViewer();
    auto anchor = loginAnchor();
    openRoom(anchor.get(), viewer);
    // Commands sent in the room carry this id under "r". Zone commands carry -1.
    const int roomId = viewer->client()->lastJoinedRoomId();
    // From here the server only records the commands.
    const QStringList commands = {"startlive", "startgame", "draw", "flop", "endlive", "playgame", "bet",
                                  "clearbet", "history", "quitgame", "sendgift", "reportuser", "banuser"};
    // No-op handlers make the server only log these commands, so no reply changes client state
    // mid-test. clearRequests below makes the logged counts start at zero.
    for (const QString& c : commands)
        m_server.setCommandHandler(c, [](const devserver::GameServer::CommandContext&) {});
    m_server.clearRequests();

    using Param = std::tuple<const char*, sfs::Type, QVariant>;
    struct Case {
        const char* command;
        std::function<void()> send;
        bool inRoom;
        QList<Param> params;
    };
    const QList<Case> cases = {
        {"startlive", [&] { GameCommand::startLive(viewer, 1003); }, false, {{"game_id", sfs::Type::Int, 1003}}},
        {"startgame", [&] { GameCommand::startGame(viewer); }, true, {}},
        {"draw", [&] { GameCommand::drawCard(viewer, 12, 3); }, true,
         {{"card_index", sfs::Type::Int, 12}, {"card_position", sfs::Type::Int, 3}}},
        {"flop", [&] { GameCommand::flop(viewer, 90, 2); }, true,
         {{"card_degree", sfs::Type::Int, 90}, {"card_position", sfs::Type::Int, 2}}},
        {"endlive", [&] { GameCommand::endLive(viewer); }, true, {}},
        {"playgame", [&] { GameCommand::playGame(viewer, 10001); }, false, {{"user_id", sfs::Type::Long, 10001}}},
        {"bet", [&] { GameCommand::bet(viewer, QStringLiteral("1#100,2#50")); }, true,
         {{"user_bets", sfs::Type::UtfString, "1#100,2#50"}}},
        {"clearbet", [&] { GameCommand::clearBet(viewer); }, true, {}},
        {"history", [&] { GameCommand::requestGameHistory(viewer); }, true, {}},
        {"quitgame", [&] { GameCommand::quitGame(viewer); }, true, {}},
        {"reportuser", [&] { SocialCommand::reportUser(viewer); }, true, {}},
        {"banuser", [&] { SocialCommand::banUser(viewer, 20002, true); }, true,
         {{"user_id", sfs::Type::Long, 20002}, {"relieve", sfs::Type::Bool, true}}},
        {"sendgift", [&] { SocialCommand::sendGift(viewer, kGiftId, 2); }, true,
         {{"gift_id", sfs::Type::Int, kGiftId}, {"count", sfs::Type::Int, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        c.send();
        const QString command = QString::fromLatin1(c.command);
        ASSERT_TRUE(testsupport::waitUntil([&] { return m_server.requests(command).size() == 1; }));
        const sfs::Object request = m_server.requests(command)[0].params;
        EXPECT_EQ(request.toInt("r"), c.inRoom ? roomId : -1);
        const sfs::Object* p = request.object("p");
        ASSERT_NE(p, nullptr) << request.toDebugString().toStdString();
        SCOPED_TRACE(request.toDebugString().toStdString());
        // Strings are compared as text. Numbers and booleans go through toLongLong, so true is
        // compared as 1.
        for (const auto& [key, type, value] : c.params) {
            ASSERT_NE(p->value(key), nullptr) << key;
            EXPECT_EQ(p->value(key)->type(), type) << key;
            if (type == sfs::Type::UtfString)
                EXPECT_EQ(p->toString(key), value.toString());
            else
                EXPECT_EQ(p->toLongLong(key), value.toLongLong()) << key;
        }
        // The sendgift parameters carry more keys than gift_id and count, such as the JSON
        // "message" read below, so their size is not checked.
        if (command != "sendgift") {
            EXPECT_EQ(p->size(), c.params.size());
        }
    }

    // The gift's record, for a listed and for an unknown gift.
    const QJsonObject gift = QJsonDocument::fromJson(
        m_server.requests(QStringLiteral("sendgift"))[0].params.object("p")->toString("message").toUtf8()).object();
    EXPECT_EQ(gift.value("chat_type").toString(), "3");
    EXPECT_EQ(gift.value("gift_id").toString(), "7");
    EXPECT_EQ(gift.value("gift_name").toString(), "玫瑰");
    EXPECT_EQ(gift.value("gift_icon").toString(), "gift/rose.png");
    EXPECT_EQ(gift.value("chat_id").toString(), kViewer);
    EXPECT_EQ(gift.value("chat_name").toString(), "小明");
    EXPECT_EQ(gift.value("count").toInteger(), 0);
    EXPECT_EQ(gift.value("testUUID").toString().size(), 36);
    // An unlisted gift id gives gift_id "0" and no name or icon fields.
    SocialCommand::sendGift(viewer, 999, 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_server.requests(QStringLiteral("sendgift")).size() == 2; }));
    const QJsonObject unknown = QJsonDocument::fromJson(
        m_server.requests(QStringLiteral("sendgift"))[1].params.object("p")->toString("message").toUtf8()).object();
    EXPECT_EQ(unknown.value("gift_id").toString(), "0");
    EXPECT_FALSE(unknown.contains("gift_name"));
    EXPECT_FALSE(unknown.contains("gift_icon"));

    // Refused before sending: an empty bet, a gift count of 0, no link.
    GameCommand::bet(viewer, QString());
    SocialCommand::sendGift(viewer, kGiftId, 0);
    GameCommand::startGame(nullptr);
    SocialCommand::banUser(nullptr, 1, false);
    // Requests arrive in the order they were sent. Once this second "clearbet" is logged, any of
    // the refused calls above that had been sent would already be logged too.
    GameCommand::clearBet(viewer); // a marker that arrives after anything sent before it
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_server.requests(QStringLiteral("clearbet")).size() == 2; }));
    // These counts are unchanged from the typed-parameter cases, so none of the four calls above
    // sent anything.
    EXPECT_EQ(m_server.requests(QStringLiteral("bet")).size(), 1);
    EXPECT_EQ(m_server.requests(QStringLiteral("sendgift")).size(), 2);
    EXPECT_EQ(m_server.requests(QStringLiteral("startgame")).size(), 1);
}

TEST_F(ServiceFixture, RoomEventsReachTheRoomClosures)
{
    auto anchor = loginAnchor();
    QList<QVariantMap> entered, left;
    // The anchor's closures receive the info maps of users entering and leaving its room.
    anchor->setUserEnterRoomCompletion([&](const QVariantMap& info) { entered.append(info); });
    anchor->setUserExitRoomCompletion([&](const QVariantMap& info) { left.append(info); });

    ServiceClient* viewer = loginViewer();
    QList<bool> live;
    QList<int> counts;
    QStringList joined;
    // These viewer closures fire while openRoom runs, so their lists can be checked right after
    // it.
    viewer->liveBlock = [&](bool isLive) { live.append(isLive); };
    viewer->userCountChange = [&](int count) { counts.append(count); };
    viewer->joinRoomCompletion = [&](const QString& error, const QString& room) {
        EXPECT_TRUE(error.isNull());
        joined.append(room);
    };
    openRoom(anchor.get(), viewer);
    EXPECT_EQ(live, QList<bool> {true});
    ASSERT_FALSE(counts.isEmpty());
    EXPECT_EQ(counts.first(), 1);
    EXPECT_EQ(joined, QStringList {kRoom});
    EXPECT_TRUE(viewer->isLiveForRoom(kRoom));
    EXPECT_EQ(viewer->gameIdForRoom(kRoom), kGameId);
    // An empty room name is never reported live.
    EXPECT_FALSE(viewer->isLiveForRoom(QString()));

    // The anchor's enter event arrives asynchronously, so the test waits for it. The chips value
    // arrives as a double.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !entered.isEmpty(); }));
    const QVariantMap expected {{"userId", kViewer}, {"roomName", kRoom}, {"chips", 500.0},
                                {"userName", QStringLiteral("小明")}, {"icon", "http://res/v.png"}};
    EXPECT_EQ(entered[0], expected);

    GameCommand::quitGame(viewer);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !left.isEmpty(); }));
    // The exit info carries only the user id and the room name.
    EXPECT_EQ(left[0], (QVariantMap {{"userId", kViewer}, {"roomName", kRoom}}));
}

TEST_F(ServiceFixture, GiftUpdatesTheObservedBalanceAndARefusalIsAnError)
{
    ServiceClient* viewer = loginViewer();
    auto anchor = loginAnchor();
    openRoom(anchor.get(), viewer);

    QObject context;
    QStringList balances;
    // The first entry recorded is the balance before any gift, and each change after that appends
    // one more.
    kit::observeKeyPath(m_session.loginModel(), QStringLiteral("userInfo.member_gold"), &context,
                        [&](const QVariant& v) { balances.append(v.toString()); });
    QString goldWhenPosted;
    kit::NotificationCenter::defaultCenter().addObserver(&context, QStringLiteral("updatechips_notification"),
        [&](const kit::Notification&) {
            goldWhenPosted = m_session.loginModel()->userInfo()->member_gold();
        });
    Recorder recorder({QStringLiteral("updategift_notification"), ServiceErrorOrSuccessResponseNotification});

    SocialCommand::sendGift(viewer, kGiftId, 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return recorder.count("updategift_notification") == 1; }));
    // The balance read while updatechips_notification is being posted is already "400", so the
    // model is updated before that notification goes out.
    EXPECT_EQ(goldWhenPosted, "400");
    EXPECT_EQ(balances, (QStringList {"500", "400"}));
    const kit::Notification gift = recorder.named("updategift_notification")[0];
    EXPECT_FALSE(gift.object.isValid());
    // The unique_ptr owns the ChatMessage parsed from the notification's message text.
    std::unique_ptr<ChatMessage> record(ChatMessage::messageWithJSON(gift.userInfo.value("message").toString()));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->chat_type, "3");
    EXPECT_EQ(record->gift_id, "7");
    EXPECT_EQ(record->chat_id, kViewer);

    // A balance of 50 makes the next gift be refused with the server's balance error code.
    m_server.memoryWorld()->setBalance(kViewer, 50);
    SocialCommand::sendGift(viewer, kGiftId, 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return recorder.count(ServiceErrorOrSuccessResponseNotification) == 1; }));
    const QVariantMap info = recorder.named(ServiceErrorOrSuccessResponseNotification)[0].userInfo;
    EXPECT_EQ(info.value(ServiceErrorOrSuccessResponseCommandKey).toString(), "sendgift");
    EXPECT_EQ(info.value(ServiceErrorOrSuccessResponseCodeKey).toInt(), devserver::GameServer::kErrorBalance);
    EXPECT_FALSE(info.value(ServiceErrorOrSuccessResponseMessageKey).toString().isEmpty());
    // Still two entries: the refused gift left the observed balance unchanged.
    EXPECT_EQ(balances.size(), 2);
}

} // namespace CommandsTestCases
