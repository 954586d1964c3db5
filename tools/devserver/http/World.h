#pragma once
#include "devserver/http/IdCounter.h"
#include "devserver/http/SmsTries.h"
#include "devserver/http/WorldStore.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace devserver {

class MyTabDesk;
class ObjectStore;
class WalletDesk;

// The small world behind the local HTTP API: users with phone numbers and balances, sessions, the server
// configuration (games 1001-1005, gifts, recharge packages, levels, banners), live rooms, follows, prizes
// and notices. Everything is in memory and on the thread that owns the world.
//
// A fresh world is seeded with a few anchors, each live in one game, and one viewer; tests add what they
// need. Session tokens are random (never derived from ids) and kept only as their SHA-256; a new login of a
// user ends the user's earlier session, whose token then gets 401.
//
// With a state folder (openStore()) the world lives in an SQLite database there: the first start writes the
// seeded world, later starts load what is stored. Each call is committed before its reply goes out
// (commit()): the rows it changed, and only those, in one transaction; a call that changed nothing writes
// nothing. Whatever changes a stored row marks it first (change()), so that a write that fails puts the row
// back in memory as well: a call's change is kept only once it is stored. Users marked transient (the
// run's bots and test accounts) and what is theirs are never stored.
//
// The coins staked in the game server's open rounds are held by the world (takeStake()) until their round
// ends (closeStakes()); held stakes are stored, and a start gives back any that a stopped or killed server
// left held.
class World : public QObject {
    Q_OBJECT
public:
    struct User {
        QString id;                 // decimal text, e.g. "10001"
        QString phone;
        QString nickname;
        QString gender = QStringLiteral("1");
        QString avatar;
        QString type = QStringLiteral("0");   // "1" anchor
        qint64 gold = 0;
        qint64 luckyKeys = 0;
        qint64 rmbCents = 0;        // withdrawable income in fen (hundredths of a yuan)
        int level = 1;
        QString sign;
        QString city;
        QString birth;
        QString alipayName, alipayUser;
        bool isOperator = false;
        bool isNew = false;
        QString liveBan;            // non-empty: going live is refused with this reason
        QString socialKey;          // "<type>:<openid>" of a social login
        bool isTest = false;        // a test account: the only kind a login that names a bare uid may reach
        QSet<QString> follows;      // ids this user follows
        // The daily sign-in: days claimed in a row (1 to 7, then again from 1), the last day claimed, and what
        // the last login reply said of it.
        int signInDays = 0;
        QDate lastSignIn;
        int loginBonus = 0;
        QString loginBonusDetail;
    };
    struct Room {
        QString liveId;
        QString anchorId;
        int gameId = 0;
        int status = 1;             // 1 live, 0 ended
        int viewCount = 0;          // viewers in the game server's room
        QString streamName;         // the stream under the RTMP server's application ("live10001")
        QString cover;
        qint64 startTime = 0;       // seconds since the epoch
        qint64 endTime = 0;         // when the last live ended; 0 while live
    };
    struct Game {
        int id = 0;
        QString name;
        QString betOption;
        qint64 maxBet = 0;
        int preTime = 0, betTime = 0, postTime = 0, intervalTime = 0;
        int minVersion = 0;         // below 0: coming soon
        bool configured = true;     // false: listed by the lobby but unknown to the configuration
        QJsonArray cardList;
        QJsonArray payoutConfig;
    };
    struct Gift {
        int id = 0;
        QString name;
        QString icon;
        qint64 price = 0;
        int combo = 0;
    };
    struct Prize {
        int id = 0;
        QString name;
        qint64 price = 0;           // lucky keys
        int count = 0;
    };
    // Addresses that the login reply hands out.
    struct Endpoints {
        QString sfsHost = QStringLiteral("127.0.0.1");
        int sfsPort = 0;
        QString resUrl;             // base of relative pictures and pages
        QString rtmpBase = QStringLiteral("rtmp://127.0.0.1:1935/live");
        QString updateUrl;
    };
    // One API call as the world sees it.
    struct Call {
        QString method;
        QJsonObject params;         // deciphered
        QStringList fileFields;     // form fields of uploaded files
        QString address = {};       // the client's address (none for the server's own calls)
    };
    // The envelope of a reply.
    struct Reply {
        QJsonValue code = 200;
        QString message;
        QJsonValue value;           // undefined: written as null
        QJsonValue time = QJsonValue(QJsonValue::Undefined); // left out unless set
        QJsonObject extra;          // further members (e.g. "count")
        QJsonObject toJson() const;
    };

    using Handler = std::function<Reply(const Call&)>;

    explicit World(QObject* parent = nullptr);
    ~World() override;

    // The reply to one API call; unknown methods get code 404.
    Reply handle(const Call& call);
    bool serves(const QString& method) const { return m_handlers.contains(method); }
    // Adds or replaces the handler of an API method (groups of methods install theirs from their own files).
    void setHandler(const QString& method, Handler handler) { m_handlers.insert(method, std::move(handler)); }
    // Methods called with plain form fields instead of the enciphered "params" (the payment providers'
    // notices); the HTTP server answers them "success" for code 200 and "fail" otherwise.
    void setPlainFormMethod(const QString& method) { m_plainFormMethods.insert(method); }
    bool takesPlainForm(const QString& method) const { return m_plainFormMethods.contains(method); }
    static Reply error(int code, const QString& message);
    // The user of a session token, or nullptr; his row is marked as about to change (change()).
    User* userOfToken(const QString& token);
    // An amount in fen as yuan text: 120000 -> "1200", 15050 -> "150.5", 15005 -> "150.05".
    static QString yuanText(qint64 cents);

    // The wallet's methods and records, and the object storage behind uploads.
    WalletDesk* wallet() const { return m_wallet; }
    ObjectStore* objects() const { return m_objects; }

    // The rankings, notices, live records and feedback of the my tab.
    MyTabDesk* myTab() const { return m_myTab; }

    // --- the stored world
    // Keeps the world in the database of that folder (and uploads in files there): loads what is stored, or
    // writes the fresh world when nothing is. False, with the reason in *error, when the store cannot open.
    // A folder another server holds, one with a link among its parts, and a database that is damaged, cannot
    // be read or has a newer layout are refused, and nothing in them is changed. Rows of kinds the world does
    // not know, and fields of its rows that it does not know, are kept as they are.
    bool openStore(const QString& folder, QString* error = nullptr);
    bool isStored() const { return m_store != nullptr; }
    WorldStore* store() const { return m_store.get(); }
    // Writes the rows changed since the last commit (those marked with change() whose content differs from
    // when they were marked) in one transaction; true without a store. Called after every API call; callers
    // that change the world outside one (the game server) call it themselves. When the write fails, every
    // marked row goes back in memory to what it held when it was marked, the actions waiting for the commit
    // are dropped, and the result is false.
    bool commit();
    // Runs `action` once the changes made so far are stored (at once without a store); never when they are
    // not (what a call announces to others waits for its commit).
    void afterCommit(std::function<void()> action);
    // Marks a row ("<kind>/<id>") that is about to change: what it holds now is what a failed commit puts
    // back. Marking a row again before the commit keeps the first mark.
    void change(const QString& row);
    // The rows that memory and the store hold differently: none while every change is marked and committed.
    QStringList unstoredRows() const;
    // A user made again at each start (bots, test accounts): never stored.
    void setTransient(const QString& userId) { m_transient.insert(userId); }
    bool isTransient(const QString& userId) const { return m_transient.contains(userId); }

    // --- setup and inspection
    QString smsCode() const { return m_smsCode; }
    void setSmsCode(const QString& code) { m_smsCode = code; }
    // Checks an SMS code given for a phone by a client at `address`, within the wrong tries a phone has and
    // the phones an address may count (SmsTries): the refusal, or nothing when the code is right. The phone is
    // a valid number (isPhoneNumber()).
    std::optional<Reply> refuseSmsCode(const QString& phone, const QString& code, const QString& address);
    SmsTries& smsTries() { return m_smsTries; }
    Endpoints& endpoints() { return m_endpoints; }
    // Makes an account under the next user id; only while hasUserIdLeft(), which a caller asks first.
    User& addUser(const QString& phone, const QString& nickname, qint64 gold = 0, bool anchor = false);
    // Whether `count` new accounts can be made: false once the user ids are used up (then what would make
    // one is refused).
    bool hasUserIdLeft(qint64 count = 1) const { return m_userIds.hasLeft(count); }
    User* user(const QString& id);
    // Users by phone number and by social login ("<type>:<openid>"), found by index: their writes go
    // through setPhone() and setSocialKey().
    User* userByPhone(const QString& phone);
    User* userBySocialKey(const QString& key);
    void setPhone(User& u, const QString& phone);
    void setSocialKey(User& u, const QString& key);
    // A phone number as accounts take it: eleven ASCII digits.
    static bool isPhoneNumber(const QString& phone);
    // A room for an anchor who has none. A room's live id never runs out: an anchor has one room, and live
    // ids start below user ids.
    Room& addRoom(const QString& anchorId, int gameId);
    // The cover a room gets when it is made: the anchor's drawn cover (the resource host's default cover for
    // an anchor without one of his own).
    static QString coverOf(const QString& anchorId);
    QList<Room>& rooms() { return m_rooms; }
    QList<Game>& games() { return m_games; }
    QList<Gift>& gifts() { return m_gifts; }
    // The configuration's time, which a client keeps with it and sends back: "not modified" while they match.
    // It carries a stamp of the configuration's content, so a changed configuration (a new seed, a test's
    // change) reaches clients that kept an older one, across restarts too.
    qint64 configTime() const { return m_configTimeBase + configStamp(); }
    void setConfigTime(qint64 t) { m_configTimeBase = t - configStamp(); }
    // The daily sign-in at login; off in a fresh world (balances stay as seeded), on in the devserver program.
    void setDailySignIn(bool on) { m_dailySignIn = on; }
    // The day the sign-in counts as today (tests move it); the local date unless set.
    void setToday(const QDate& day) { m_today = day; }
    QDate today() const { return m_today.isValid() ? m_today : QDate::currentDate(); }
    // The coins of each day of the sign-in week, and the reward kind of each ("0" gold, "1" treasure box).
    static const QList<int>& signInCoins();
    // Opens a session for a user (as a login does) and gives its token; the user's earlier session ends.
    QString openSession(const QString& userId);
    // Ends the user's session (sessionEnded() when he had one, once the end is stored).
    void endSession(const QString& userId);

    // --- what the game server needs
    // The user of a live session, when `token` is that user's current token.
    const User* userForSession(const QString& userId, const QString& token) const;
    qint64 balance(const QString& userId) const;
    bool debit(const QString& userId, qint64 coins);   // false, taking nothing, when short
    void credit(const QString& userId, qint64 coins);
    // The gift of that id, or nullptr.
    const Gift* gift(int giftId) const;
    qint64 giftPrice(int giftId) const;                // -1 for an unknown gift
    // A paid gift: the anchor's charm (member_lucky_key) grows by the coins; the gift log of both gets it.
    // Whether a gift can be recorded (its two records need ids: canRecordGift()) is asked before it is paid.
    void giftSent(const QString& senderId, const QString& anchorId, int giftId, qint64 coins);
    bool canRecordGift() const;
    // Why no gift can be given now: the reason of what needs a record id once they are used up (507); empty
    // while gifts can be recorded.
    QString giftRefusal() const;
    // The stakes of the game server's rounds, each round named by its room and a number unique in the run.
    // A stake leaves the user's balance and is held for its round (false, taking nothing, when short); held
    // coins go back before the round ends (a withdrawn bet); the end of a round releases all it holds and
    // credits each user the coins given (his winnings, or his stakes when the round is refunded). Stakes and
    // credits count in the day's game winnings.
    bool takeStake(const QString& room, int round, const QString& userId, qint64 coins);
    void returnStake(const QString& room, int round, const QString& userId, qint64 coins);
    void closeStakes(const QString& room, int round, const QHash<QString, qint64>& credits);
    // Gives back every held stake (those a stopped or killed server left); the coins given back by user.
    QHash<QString, qint64> refundHeldStakes();
    void setLive(const QString& anchorId, bool live, int gameId);
    void setViewCount(const QString& anchorId, int viewers);
    Room* roomOf(const QString& anchorId);
    // The address that plays a room's stream, and the one an anchor publishes to (the stream description
    // of the login reply names the same stream).
    QString rtmpUrl(const Room& room) const;
    static QString streamNameOf(const QString& anchorId);

    // --- JSON of the records, as the API writes them
    // A user as `viewer` sees him (is_follower, is_fans); the private fields only when viewer is the user.
    QJsonObject userJson(const User& u, const User* viewer = nullptr) const;
    QJsonObject configJson() const;
    // 0 to 2^24 - 1, from the configuration's content.
    qint64 configStamp() const;

Q_SIGNALS:
    void balanceChanged(const QString& userId, qint64 gold);
    // A user's session ended (logout, or a newer login of the account) and the end is stored: what it opened
    // elsewhere ends too.
    void sessionEnded(const QString& userId);

private:
    // The world's rows (WorldState.cpp): every row as the store would hold it (without the transient
    // users' rows), one row's content in memory (none: no such row), and one row put into memory (none:
    // the row removed). A row's content is the same bytes whichever of the first two makes it.
    WorldStore::Rows snapshot() const;
    std::optional<QByteArray> rowData(const QString& name) const;
    // The row's content as the world makes it, and with the fields kept from the stored row that the world
    // does not know.
    std::optional<QByteArray> ownRowData(const QString& name) const;
    QByteArray withKeptFields(const QString& name, const QByteArray& own) const;
    // Whether a row is of a kind the world keeps (others are left in the store as they are).
    static bool knowsRow(const QString& name);
    void loadRow(const QString& name, const std::optional<QByteArray>& data);
    // Whether a row goes to the store: not when it is a transient user's.
    bool keeps(const QString& name, const QByteArray& data) const;
    void restore(const WorldStore::Rows& rows);
    // Makes every id counter's next id greater than the ids in use that memory holds (a world whose stored
    // counters are behind its rows, edited or damaged), and says so; says too which counters are used up.
    void keepIdsAboveLoaded();
    // Puts every marked row back as it was marked.
    void rollBack();
    static QString tokenKey(const QString& token);
    // Moves a user's entry in an index from the field's old value to the new one.
    static void reindex(QHash<QString, QString>& index, QString& field, const QString& value, const QString& userId);
    void seed();
    void install();
    // The user of the call's session token (under `key`), or a 401 reply.
    User* sessionUser(const Call& call, Reply& refusal, const QString& key = QStringLiteral("user_token"));
    QJsonObject loginValue(const User& u, const QString& token) const;
    QJsonObject roomJson(const Room& r, const User* viewer) const;
    QJsonObject rankJson() const;
    // The daily sign-in (WorldSignIn.cpp). The day of his week a user may claim now (1 to 7), 0 when there
    // is none (sign-in off, an anchor, today's claimed); a login fills loginBonus and loginBonusDetail for
    // its reply and credits nothing; a claim credits that day's coins, once a day.
    int signInDayToClaim(const User& u) const;
    void signInAtLogin(User& u);
    Reply claimSignIn(User& u);

    QHash<QString, Handler> m_handlers;
    QSet<QString> m_plainFormMethods;
    WalletDesk* m_wallet = nullptr;
    ObjectStore* m_objects = nullptr;
    MyTabDesk* m_myTab = nullptr;
    QHash<QString, User> m_users;          // by id
    QList<QString> m_userOrder;
    QHash<QString, QString> m_idByPhone;       // phone -> user id
    QHash<QString, QString> m_idBySocialKey;   // "<type>:<openid>" -> user id
    QHash<QString, QString> m_tokens;      // tokenKey(token) -> user id
    QHash<QString, QString> m_userToken;   // user id -> tokenKey(current token)
    QList<Room> m_rooms;
    QList<Game> m_games;
    QList<Gift> m_gifts;
    QList<Prize> m_prizes;
    QJsonArray m_exchanges;                // recent exchanges of anyone (tips)
    QHash<QString, QJsonArray> m_records;  // user id -> own exchange records
    QString m_smsCode = QStringLiteral("123456");
    SmsTries m_smsTries;
    Endpoints m_endpoints;
    qint64 m_configTimeBase = 1700000000;
    IdCounter m_userIds{10001};
    IdCounter m_liveIds{501};
    IdCounter m_exchangeIds{1};            // the prize exchanges' records
    QDate m_today;
    bool m_dailySignIn = false;
    QSet<QString> m_transient;
    QHash<QString, QHash<QString, qint64>> m_stakes;   // "<room>/<round>" -> user id -> coins held
    std::unique_ptr<WorldStore> m_store;
    // Row name -> the fields of its stored object that the world does not know, written back with the row.
    QHash<QString, QJsonObject> m_keptFields;
    // The rows marked since the last commit with what they held when marked (none: no such row), in the
    // order of their marks, and the actions that wait for the commit.
    QHash<QString, std::optional<QByteArray>> m_marked;
    QStringList m_markOrder;
    QList<std::function<void()>> m_afterCommit;
};

} // namespace devserver
