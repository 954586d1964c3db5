/*
 * Keeps the development server's whole world in memory (users, sessions, live rooms, games, gifts
 * and prizes) and answers the client's named API calls from it. The constructor seeds the demo
 * data, then install() fills m_handlers with one lambda per method name. handle() runs the
 * matching lambda and returns its reply only if commit() then succeeds. Handlers find their caller
 * through sessionUser() and userOfToken(). Before a field is altered, the row that holds it is
 * named to change(). Sessions live in two maps, m_tokens (token key to user id) and m_userToken
 * (user id to token key), so each user holds at most one token.
 */
#include "devserver/http/World.h"
#include "devserver/http/SeedData.h"

#include "devserver/http/CallParams.h"
#include "devserver/http/MyTabDesk.h"
#include "devserver/http/ObjectStore.h"
#include "devserver/http/ProfileFields.h"
#include "devserver/http/UserText.h"
#include "devserver/http/WalletDesk.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <algorithm>

namespace devserver {

namespace WorldDetail {

// Default page length for live_list and follow_list when the call gives no "count"; whatever is
// asked is then clamped to 1..100.
constexpr int kPageSize = 15;
// Called as plain functions (D::text(params, key)), so they point at static helpers. text is also
// used on a QJsonObject parsed from a parameter, not only on a call's params.
constexpr auto text = &CallParams::text;
constexpr auto integer = &CallParams::integer;

// Six 32-bit words from the system generator, 24 bytes in all, hex-encoded into 48 lowercase
// characters. loginValue keeps only the first 16 of them for a publish key.
QString randomToken()
{
    quint32 words[6];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

// Current Unix time in seconds, as a decimal string, which is how the client's payloads carry
// times.
QString now() { return QString::number(QDateTime::currentSecsSinceEpoch()); }

} // namespace WorldDetail

QJsonObject World::Reply::toJson() const
{
    // Starting from extra means code, message and value overwrite any same-named keys a handler
    // put in extra.
    QJsonObject o = extra;
    o.insert(QStringLiteral("code"), code);
    o.insert(QStringLiteral("message"), message);
    // A reply built without a value (every error()) still carries "value", as JSON null.
    o.insert(QStringLiteral("value"), value.isUndefined() ? QJsonValue(QJsonValue::Null) : value);
    // "time" appears only when a handler set it, as config_list does.
    if (!time.isUndefined())
        o.insert(QStringLiteral("time"), time);
    return o;
}

// Leaves value undefined, so toJson writes null, and extra stays empty.
World::Reply World::error(int code, const QString& message)
{
    Reply r;
    r.code = code;
    r.message = message;
    return r;
}

// Returns nothing when the code is accepted, otherwise the reply to send. The per-phone and
// per-address limiter is asked first, so a locked or busy check refuses even a correct code. A
// wrong code is counted against both the phone and the address. A right one clears only the
// phone's count. Every phone is compared with the same m_smsCode.
std::optional<World::Reply> World::refuseSmsCode(const QString& phone, const QString& code, const QString& address)
{
    switch (m_smsTries.check(phone, address)) {
    case SmsTries::Check::Allowed:
        break;
    case SmsTries::Check::Locked:
        return error(429, QStringLiteral("验证码错误次数过多，请一分钟后再试"));
    case SmsTries::Check::Busy:
        return error(503, QStringLiteral("验证码校验繁忙，请稍后再试"));
    }
    if (code != m_smsCode) {
        m_smsTries.wrong(phone, address);
        return error(400, QStringLiteral("验证码错误"));
    }
    m_smsTries.right(phone);
    return std::nullopt;
}

// The desks are made after seed(), so while seeding m_myTab is still null; userJson checks it for
// that reason.
World::World(QObject* parent) : QObject(parent)
{
    seed();
    install();
    m_myTab = new MyTabDesk(this);
    m_objects = new ObjectStore(this);
    m_wallet = new WalletDesk(this);
}

World::~World() = default;

// Tokens are looked up by tokenKey(token), never raw, because openSession stores only the key. An
// empty token is refused without a lookup. Naming the found user's row here is why handlers such
// as follow can alter the caller without calling change() themselves.
World::User* World::userOfToken(const QString& token)
{
    User* u = token.isEmpty() ? nullptr : user(m_tokens.value(tokenKey(token)));
    // What a session calls for mostly changes its own user.
    if (u)
        change(WorldStore::rowName("user", u->id));
    return u;
}

// Cents to yuan text with trailing zeros dropped. 120000 gives "1200", 12350 gives "123.5" (50 %
// 10 == 0, so 50 / 10 = 5), and 12305 gives "123.05" (5 is padded to "05").
QString World::yuanText(qint64 cents)
{
    QString text = QString::number(cents / 100);
    const qint64 fen = qAbs(cents % 100);
    if (fen != 0)
        text += u'.' + (fen % 10 == 0 ? QString::number(fen / 10) : QString::number(fen).rightJustified(2, u'0'));
    return text;
}

// Taking an id advances the world's id counter, so the "meta/world" row is named before the take,
// and the new user's row after it. The id also fixes the avatar path (id 12 gives
// "avatar/12.png"). m_userOrder keeps creation order for follow_list. An empty phone is left out
// of the phone index.
World::User& World::addUser(const QString& phone, const QString& nickname, qint64 gold, bool anchor)
{
    User u;
    change(WorldStore::rowName("meta", "world"));
    u.id = QString::number(m_userIds.take());
    change(WorldStore::rowName("user", u.id));
    u.phone = phone;
    u.nickname = nickname;
    u.gold = gold;
    u.type = anchor ? QStringLiteral("1") : QStringLiteral("0");
    u.avatar = QStringLiteral("avatar/%1.png").arg(u.id);
    m_userOrder.append(u.id);
    if (!phone.isEmpty())
        m_idByPhone.insert(phone, u.id);
    return m_users[u.id] = u;
}

// Exactly 11 characters, each an ASCII digit 0 to 9; no plus sign, spaces or country prefix.
bool World::isPhoneNumber(const QString& phone)
{
    if (phone.size() != 11)
        return false;
    for (const QChar c : phone)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

void World::setPhone(User& u, const QString& phone)
{
    change(WorldStore::rowName("user", u.id));
    reindex(m_idByPhone, u.phone, phone, u.id);
}

void World::setSocialKey(User& u, const QString& key)
{
    change(WorldStore::rowName("user", u.id));
    reindex(m_idBySocialKey, u.socialKey, key, u.id);
}

// The old value is unindexed only if it still points at this user, since another user may have
// claimed it since. Then the field is set, and the new value is indexed unless it is empty, so an
// empty value just clears it. Inserting overwrites any other user's entry for the same value,
// which is why the lookups below re-check the field.
void World::reindex(QHash<QString, QString>& index, QString& field, const QString& value, const QString& userId)
{
    if (index.value(field) == userId)
        index.remove(field);
    field = value;
    if (!value.isEmpty())
        index.insert(value, userId);
}

World::User* World::userBySocialKey(const QString& key)
{
    // The indexed user must still hold this exact key; a stale index entry yields null instead of
    // the wrong account.
    User* u = key.isEmpty() ? nullptr : user(m_idBySocialKey.value(key));
    return u && u->socialKey == key ? u : nullptr;
}

// Pointer into m_users, or null for an unknown or empty id.
World::User* World::user(const QString& id)
{
    auto it = m_users.find(id);
    return it == m_users.end() ? nullptr : &it.value();
}

World::User* World::userByPhone(const QString& phone)
{
    User* u = phone.isEmpty() ? nullptr : user(m_idByPhone.value(phone));
    return u && u->phone == phone ? u : nullptr;
}

QString World::coverOf(const QString& anchorId)
{
    return QStringLiteral("cover/%1.jpg").arg(anchorId);
}

// Live ids come from their own counter, separate from user ids. The stream name and cover follow
// from the anchor's id, and the start time is the moment of creation.
World::Room& World::addRoom(const QString& anchorId, int gameId)
{
    Room r;
    r.liveId = QString::number(m_liveIds.take());
    r.anchorId = anchorId;
    r.gameId = gameId;
    r.streamName = streamNameOf(anchorId);
    r.cover = coverOf(anchorId);
    r.startTime = QDateTime::currentSecsSinceEpoch();
    m_rooms.append(r);
    return m_rooms.last();
}

// Ending the old session first keeps one token per user: a fresh login on another device makes the
// earlier token fail in userOfToken. The raw token goes only to the caller; the maps hold
// tokenKey(token).
QString World::openSession(const QString& userId)
{
    endSession(userId);
    const QString token = WorldDetail::randomToken();
    change(WorldStore::rowName("session", tokenKey(token)));
    m_tokens.insert(tokenKey(token), userId);
    m_userToken.insert(userId, tokenKey(token));
    return token;
}

void World::endSession(const QString& userId)
{
    // take() removes the user's entry whether or not a session existed; with none, nothing else is
    // touched and no signal is sent.
    const QString old = m_userToken.take(userId);
    if (old.isEmpty())
        return;
    change(WorldStore::rowName("session", old));
    m_tokens.remove(old);
    // What the session opened elsewhere ends with it once its end is stored (a failed commit brings it back).
    afterCommit([this, userId] { Q_EMIT sessionEnded(userId); });
}

// Unlike userOfToken, this read-only check names no row. It succeeds only when the token's key
// maps to exactly this user id and the user still exists.
const World::User* World::userForSession(const QString& userId, const QString& token) const
{
    if (token.isEmpty() || m_tokens.value(tokenKey(token)) != userId)
        return nullptr;
    auto it = m_users.constFind(userId);
    return it == m_users.constEnd() ? nullptr : &it.value();
}

// An unknown user reads as a balance of 0.
qint64 World::balance(const QString& userId) const
{
    auto it = m_users.constFind(userId);
    return it == m_users.constEnd() ? 0 : it->gold;
}

// Refuses an unknown user, a negative amount, or one above the balance (gold 100, coins 150 gives
// false, nothing changed). A zero amount succeeds and still emits balanceChanged.
bool World::debit(const QString& userId, qint64 coins)
{
    User* u = user(userId);
    if (!u || coins < 0 || u->gold < coins)
        return false;
    change(WorldStore::rowName("user", userId));
    u->gold -= coins;
    Q_EMIT balanceChanged(userId, u->gold);
    return true;
}

// A zero or negative amount, or an unknown user, is ignored silently, with no row named and no
// signal.
void World::credit(const QString& userId, qint64 coins)
{
    User* u = user(userId);
    if (!u || coins <= 0)
        return;
    change(WorldStore::rowName("user", userId));
    u->gold += coins;
    Q_EMIT balanceChanged(userId, u->gold);
}

// Linear search over the seeded list; the pointer stays into m_gifts.
const World::Gift* World::gift(int giftId) const
{
    for (const Gift& g : m_gifts)
        if (g.id == giftId)
            return &g;
    return nullptr;
}

// -1 marks an unknown gift, since real prices come from the seed table.
qint64 World::giftPrice(int giftId) const
{
    const Gift* g = gift(giftId);
    return g ? g->price : -1;
}

// giftSent writes two wallet records per gift, one for each side, hence the two ids asked for.
bool World::canRecordGift() const
{
    return m_wallet->hasRecordIdsLeft(2);
}

// Empty text means a gift may be recorded; otherwise it is the wallet's message for exhausted
// record ids.
QString World::giftRefusal() const
{
    return canRecordGift() ? QString() : WalletDesk::kNoRecordIdLeftMessage;
}

// Does not take coins from the sender; that is debit()'s job. It adds the coins to the anchor's
// lucky keys, writes one record into each side's wallet history, and adds the amount to the
// sender's Gift board and the anchor's Income board for the day. Any failed check drops the gift
// without a word.
void World::giftSent(const QString& senderId, const QString& anchorId, int giftId, qint64 coins)
{
    User* sender = user(senderId);
    User* anchor = user(anchorId);
    if (!sender || !anchor || coins <= 0 || !canRecordGift())
        return;
    change(WorldStore::rowName("user", anchorId));
    anchor->luckyKeys += coins;
    m_wallet->addGiftRecord(anchor->id, *sender, sender->id, giftId, coins);
    m_wallet->addGiftRecord(sender->id, *anchor, sender->id, giftId, coins);
    m_myTab->addDayAmount(MyTabDesk::Board::Gift, sender->id, coins);
    m_myTab->addDayAmount(MyTabDesk::Board::Income, anchor->id, coins);
}

// With no room, one is made only when going live. For an existing room, the start time resets only
// on the step from off air to live. endTime is 0 while live, becomes now on the step to off air,
// and is kept if the room was already off. A gameId of 0 or less leaves the room's game alone.
void World::setLive(const QString& anchorId, bool live, int gameId)
{
    Room* r = roomOf(anchorId);
    if (!r) {
        if (live)
            addRoom(anchorId, gameId);
        return;
    }
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (live && r->status != 1)
        r->startTime = now;
    r->endTime = live ? 0 : (r->status == 1 ? now : r->endTime);
    r->status = live ? 1 : 0;
    if (live && gameId > 0)
        r->gameId = gameId;
}

void World::setViewCount(const QString& anchorId, int viewers)
{
    // Unknown anchors are ignored, and a negative count is stored as 0.
    if (Room* r = roomOf(anchorId))
        r->viewCount = qMax(0, viewers);
}

// First room of that anchor. setLive reuses an existing room rather than adding one, so each
// anchor has at most one.
World::Room* World::roomOf(const QString& anchorId)
{
    for (Room& r : m_rooms) {
        if (r.anchorId == anchorId)
            return &r;
    }
    return nullptr;
}

// "live" followed by the anchor id, e.g. "live12" for user 12; loginValue's publish stream uses
// the same name.
QString World::streamNameOf(const QString& anchorId)
{
    return QStringLiteral("live") + anchorId;
}

QString World::rtmpUrl(const Room& room) const
{
    return m_endpoints.rtmpBase + u'/' + room.streamName;
}

void World::seed()
{
    // Only game 1002 gets the roulette odds and segments; every other game keeps empty card and
    // payout lists.
    for (const seed::GameRow& g : seed::kGames) {
        Game game;
        game.id = g.id;
        game.name = QString::fromUtf8(g.name);
        game.betOption = QString::fromLatin1(g.betOption);
        game.maxBet = g.maxBet;
        game.preTime = g.preTime;
        game.betTime = g.betTime;
        game.postTime = g.postTime;
        game.intervalTime = g.intervalTime;
        if (g.id == 1002) {
            for (int multi : seed::kRouletteOdds)
                game.cardList.append(QJsonObject{{"multi", multi}});
            for (int id : seed::kRouletteSegments)
                game.payoutConfig.append(QJsonObject{{"id", id}});
        }
        m_games.append(game);
    }

    for (const seed::GiftRow& g : seed::kGifts)
        m_gifts.append(Gift{g.id, QString::fromUtf8(g.name), QStringLiteral("gift/%1.png").arg(g.id), g.price, g.combo});

    for (const seed::PrizeRow& p : seed::kPrizes)
        m_prizes.append(Prize{p.id, QString::fromUtf8(p.name), p.price, p.count});

    // The users are made in the order of their ids: the viewer comes between the two rows of anchors.
    auto addViewer = [this] {
        User& viewer = addUser(QString::fromLatin1(seed::kViewer.phone), QString::fromUtf8(seed::kViewer.nickname), 100000);
        Q_ASSERT(viewer.id == QLatin1String(seed::kViewer.id));
        viewer.luckyKeys = 300;
        viewer.level = 3;
    };
    int n = 0;
    for (const seed::AnchorRow& row : seed::kDemoAnchors) {
        // Before each anchor the counter's next id is compared with the viewer's, so the viewer is
        // made exactly when its id comes up. The asserts then confirm every seeded id matches its
        // table row.
        if (QString::number(m_userIds.next()) == QLatin1String(seed::kViewer.id))
            addViewer();
        User& a = addUser(QString::fromLatin1(row.phone), QString::fromUtf8(row.nickname), 20000, true);
        Q_ASSERT(a.id == QLatin1String(row.id));
        // Levels cycle through 5, 6, 7, 8, 9, so the sixth anchor is level 5 again.
        a.level = 5 + n++ % 5; // 5 to 9
        a.luckyKeys = 30;
        a.rmbCents = 120000;
        a.sign = QString::fromUtf8(row.tagline);
        // Each demo anchor gets a room at once, on the game its row names.
        addRoom(a.id, row.gameId);
    }
    // The viewer's id lies beyond all anchors, so it was not made in the loop.
    if (!user(QString::fromLatin1(seed::kViewer.id)))
        addViewer();
}

QJsonObject World::userJson(const User& u, const User* viewer) const
{
    // Fans are counted by scanning every user's follow set, so the cost grows with the number of
    // users.
    auto fans = [this](const User& of) {
        qint64 n = 0;
        for (const User& other : m_users)
            n += other.follows.contains(of.id) ? 1 : 0;
        return n;
    };
    QJsonObject basic{
        {"avstar", u.avatar},
        {"avstar_small", u.avatar},
        {"nickname", u.nickname},
        {"gender", u.gender},
        {"member_last_time", WorldDetail::now()},
        {"member_status", "1"},
        {"member_source", "vt"},
    };
    // Counts and levels go out as strings, while is_operator, is_follower and is_fans stay
    // booleans. Without a viewer, is_follower and is_fans are false.
    QJsonObject o{
        {"member_id", u.id},
        {"member_type", u.type},
        {"member_level", QString::number(u.level)},
        {"member_lucky_key", QString::number(u.luckyKeys)},
        {"member_honor", "0"},
        {"member_online", "1"},
        {"fans_number", QString::number(fans(u))},
        {"follower_number", QString::number(u.follows.size())},
        {"live_month_time", QString::number(m_myTab ? m_myTab->liveSeconds(u.id, true) : 0)},
        {"live_total_time", QString::number(m_myTab ? m_myTab->liveSeconds(u.id, false) : 0)},
        {"is_operator", u.isOperator},
        {"is_follower", viewer ? viewer->follows.contains(u.id) : false},
        {"is_fans", viewer ? u.follows.contains(viewer->id) : false},
        {"basic_info", basic},
    };
    // The account's private fields (phone, coins, income, Alipay account, unread notices) go to their owner
    // only.
    if (viewer && viewer->id == u.id) {
        // member_gold and member_balance both carry the same coin count.
        const QJsonObject own{
            {"member_gold", QString::number(u.gold)},
            {"member_balance", QString::number(u.gold)},
            {"member_mobile", u.phone},
            {"bind_mobilephone", u.phone.isEmpty() ? "0" : "1"},
            {"member_rmb", yuanText(u.rmbCents)},
            {"unread", QString::number(m_myTab ? m_myTab->unreadCount(u.id) : 0)},
            {"alipay_name", u.alipayName},
            {"alipay_user", u.alipayUser},
            {"member_isnew", u.isNew},
        };
        // Merged key by key into the public object, so these keys are present only in the owner's
        // own view.
        for (auto it = own.begin(); it != own.end(); ++it)
            o.insert(it.key(), it.value());
    }
    // The optional profile fields are left out entirely when empty rather than sent as empty
    // strings.
    if (!u.sign.isEmpty())
        o.insert("member_sign", u.sign);
    if (!u.city.isEmpty())
        o.insert("member_city", u.city);
    if (!u.birth.isEmpty())
        o.insert("member_birth", u.birth);
    return o;
}

QJsonObject World::loginValue(const User& u, const QString& token) const
{
    // The stream the anchor publishes: the application and host of the RTMP base, and the stream name that
    // his room's rtmp_url plays. The RTMP server checks no key; a random one keeps it from being guessable.
    const QString base = QString(m_endpoints.rtmpBase).remove(QStringLiteral("rtmp://"));
    const QJsonObject stream{
        {"id", "z1.zuvin." + u.id},
        {"title", streamNameOf(u.id)},
        {"hub", base.section(u'/', 1, 1)},
        {"publishKey", WorldDetail::randomToken().left(16)},
        {"publishSecurity", "static"},
        {"disabled", false},
        {"profiles", QJsonArray()},
        {"hosts", QJsonObject{{"publish", QJsonObject{{"rtmp", base.section(u'/', 0, 0)}}}}},
    };
    // push_url carries the stream object as a compact JSON string, not as a nested object.
    // user_info is built with the user as his own viewer, so it includes his private fields.
    return QJsonObject{
        {"id", u.id},
        {"token", token},
        {"sfs_url", m_endpoints.sfsHost},
        {"sfs_port", QString::number(m_endpoints.sfsPort)},
        {"res_url", m_endpoints.resUrl},
        {"is_update", false},
        {"update_url", m_endpoints.updateUrl},
        {"qiniu_token", ""},
        {"rongyun_token", ""},
        {"push_url", QString::fromUtf8(QJsonDocument(stream).toJson(QJsonDocument::Compact))},
        {"sig", ""},
        {"user_info", userJson(u, &u)},
        {"ios_review", "0"},
        {"login_bonus", u.loginBonus},
        {"login_bonus_detail", u.loginBonusDetail},
    };
}

QJsonObject World::configJson() const
{
    QJsonArray games;
    for (const Game& g : m_games) {
        // Games not marked configured are left out of the config, though live_game_list still
        // lists them.
        if (!g.configured)
            continue;
        const seed::GameRow* row = seed::gameRow(g.id);
        games.append(QJsonObject{
            {"id", g.id},
            {"name", g.name},
            {"icon", QStringLiteral("game_%1").arg(g.id)},
            {"icon_big", QStringLiteral("game/%1_big.png").arg(g.id)},
            {"icon_word", QStringLiteral("game/%1_word.png").arg(g.id)},
            {"icon_rgb", QStringLiteral("#%1").arg(row ? row->colour : 0xff8800u, 6, 16, QLatin1Char('0'))},
            {"icon_tag", ""},
            {"card_list", g.cardList},
            {"payout_config", g.payoutConfig},
            {"bet_option", g.betOption},
            {"max_bet", g.maxBet},
            {"pre_time", g.preTime},
            {"bet_time", g.betTime},
            {"post_time", g.postTime},
            {"interval_time", g.intervalTime},
            {"min_version", g.minVersion},
        });
    }
    QJsonArray gifts;
    for (const Gift& g : m_gifts)
        gifts.append(QJsonObject{{"gift_id", g.id}, {"gift_name", g.name}, {"gift_icon", g.icon},
                                 {"gift_type", "1"}, {"real_points", g.price}, {"gift_double", g.combo}});
    QJsonArray items;
    // The price is gold / 10 by integer division: 60 gives "6", 980 gives "98", 6480 gives "648".
    const int golds[] = {60, 300, 980, 1980, 3280, 6480};
    for (int i = 0; i < 6; ++i)
        items.append(QJsonObject{{"id", QString::number(i + 1)}, {"name", QStringLiteral("%1金币").arg(golds[i])},
                                 {"gold", QString::number(golds[i])}, {"money", QString::number(golds[i] / 10)},
                                 {"icon", QStringLiteral("pay/%1.png").arg(i + 1)},
                                 {"ios_key", QStringLiteral("gold_%1").arg(golds[i])}});
    QJsonArray levels;
    // Level l needs (l - 1) * 1000 points, so level 1 needs 0 and level 3 needs 2000.
    for (int l = 1; l <= 10; ++l)
        levels.append(QJsonObject{{"level", QString::number(l)}, {"name", QStringLiteral("等级%1").arg(l)},
                                  {"icon", QStringLiteral("level/lv%1.png").arg(l)},
                                  {"value", QString::number((l - 1) * 1000)}, {"area", ""}, {"award", ""}});
    QJsonArray ads{
        QJsonObject{{"id", 1}, {"desc", "新手指南"}, {"image", "ads/1.jpg"}, {"html", "pages/guide.html"}},
        QJsonObject{{"id", 2}, {"desc", "充值有礼"}, {"image", "ads/2.jpg"}, {"html", ""}},
    };
    return QJsonObject{
        {"game_config", games},
        {"gift_list", gifts},
        {"item_list", items},
        {"level_list", levels},
        {"ads_list", ads},
        {"common_config", QJsonObject{{"share_title", "来看直播"}, {"share_msg", "精彩直播，快来围观"},
                                      {"gift_hit_total", 30}, {"gift_hit_time", 3}, {"auto_play_game", 1}}},
        {"live_config", QJsonObject{{"level", 1}, {"beautify", 80}, {"redden", 30}, {"whiten", 50}}},
    };
}

// A 24-bit number (0 to 16777215) from the first three bytes of the SHA-256 of the compact config
// JSON, so it changes whenever the config's content does.
qint64 World::configStamp() const
{
    const QByteArray digest = QCryptographicHash::hash(QJsonDocument(configJson()).toJson(QJsonDocument::Compact),
                                                       QCryptographicHash::Sha256);
    return (qint64(quint8(digest[0])) << 16) | (qint64(quint8(digest[1])) << 8) | qint64(quint8(digest[2]));
}

// The viewer is passed on to userJson, so the anchor sees his own private fields in his own room.
// The game name and anchor info are added only when the game and the anchor exist.
QJsonObject World::roomJson(const Room& r, const User* viewer) const
{
    QJsonObject o{
        {"live_id", r.liveId},
        {"live_room_id", r.liveId.toLongLong()},
        {"live_game", r.gameId},
        {"live_status", r.status},
        {"live_cover", r.cover},
        {"live_start_time", QString::number(r.startTime)},
        {"rtmp_url", rtmpUrl(r)},
        {"live_view_count", r.viewCount},
        {"is_follow", viewer ? viewer->follows.contains(r.anchorId) : false},
    };
    for (const Game& g : m_games)
        if (g.id == r.gameId)
            o.insert("live_game_name", g.name);
    auto it = m_users.constFind(r.anchorId);
    if (it != m_users.constEnd())
        o.insert("live_member_info", userJson(*it, viewer));
    return o;
}

// On failure refusal is set to the 401 reply and null is returned; on success refusal is left
// untouched.
World::User* World::sessionUser(const Call& call, Reply& refusal, const QString& key)
{
    User* u = userOfToken(WorldDetail::text(call.params, key));
    if (!u)
        refusal = error(401, QStringLiteral("已退出或在另外的设备登录，需要重新登录"));
    return u;
}

World::Reply World::handle(const Call& call)
{
    // An unknown method is answered at once, without calling commit().
    auto it = m_handlers.constFind(call.method);
    if (it == m_handlers.constEnd())
        return error(404, QStringLiteral("unknown method: %1").arg(call.method));
    const Reply reply = it.value()(call);
    // Nothing is answered that the store did not keep.
    if (!commit())
        return error(500, QStringLiteral("服务器存储失败，请稍后重试"));
    return reply;
}

void World::install()
{
    namespace D = WorldDetail;
    // The default message is "成功" and the default value is undefined, which toJson sends as null.
    auto ok = [](const QJsonValue& value = QJsonValue(), const QString& message = QStringLiteral("成功")) {
        Reply r;
        r.message = message;
        r.value = value;
        return r;
    };

    // Only the number's format is checked; no code is made or sent here. Logins compare against
    // the one m_smsCode held by the world.
    m_handlers.insert("sms_code", [this, ok](const Call& c) {
        const QString phone = D::text(c.params, "mobilephone");
        if (!isPhoneNumber(phone))
            return error(400, QStringLiteral("手机号格式不正确"));
        return ok(QJsonValue(), QStringLiteral("验证码已发送"));
    });

    // A login that would make an account when no user id is left.
    auto noUserIdLeft = [] { return error(507, QStringLiteral("用户编号已用尽，无法创建新账号")); };
    // type 0 resumes a session by its token, 4 logs in by phone and SMS code, and 1 to 3 by a
    // social platform. A missing or other type gives 400. Types 4 and 1 to 3 fall through to open
    // a new session.
    m_handlers.insert("user_login", [this, ok, noUserIdLeft](const Call& c) {
        const int type = int(D::integer(c.params, "type", -1));
        User* u = nullptr;
        if (type == 0) {
            // A login by the session's own token goes on with that session: asked twice (a reply lost on the
            // way, a request the client gave up on that the server reads late), it answers the same both
            // times, so the client's kept token stays good.
            Reply refusal;
            u = sessionUser(c, refusal);
            // The token alone is not enough; its user must also be the "id" the client sends.
            if (!u || u->id != D::text(c.params, "id"))
                return error(401, QStringLiteral("已退出或在另外的设备登录，需要重新登录"));
            change(WorldStore::rowName("user", u->id));
            u->isNew = false;
            signInAtLogin(*u);
            // No new session is opened: the token the client sent is echoed back, so repeating the
            // call changes nothing about its session.
            return ok(loginValue(*u, D::text(c.params, "user_token")), QStringLiteral("登录成功"));
        } else if (type == 4) {
            const QString phone = D::text(c.params, "mobilephone");
            if (!isPhoneNumber(phone))
                return error(400, QStringLiteral("手机号格式不正确"));
            // The code is checked before the account is looked up, so an unknown phone costs a try
            // just as a known one does.
            if (const std::optional<Reply> refusal = refuseSmsCode(phone, D::text(c.params, "sms_code"), c.address))
                return *refusal;
            u = userByPhone(phone);
            if (u) {
                change(WorldStore::rowName("user", u->id));
                u->isNew = false;
            } else if (!hasUserIdLeft()) {
                return noUserIdLeft();
            } else {
                // A new phone account is named "用户" plus the last four digits (13800001234 gives
                // "用户1234") and starts with 1000 coins.
                u = &addUser(phone, QStringLiteral("用户%1").arg(phone.right(4)), 1000);
                u->isNew = true;
            }
        } else if (type >= 1 && type <= 3) {
            // Invalid or missing JSON gives an empty object, which then fails the id check below
            // with a 400.
            const QJsonObject data = QJsonDocument::fromJson(D::text(c.params, "data").toUtf8()).object();
            // The platform's own record of the account ("openid" of QQ and WeChat, "idstr" of Weibo) comes
            // with a real authorisation; a login naming nothing but a uid is a simulated one and reaches test
            // accounts only (a new account it makes is one).
            const bool simulated = !data.contains(QStringLiteral("openid")) && !data.contains(QStringLiteral("idstr"));
            QString openId;
            // The first non-empty of openid, uid, unionid, id, in that order.
            for (const char* key : {"openid", "uid", "unionid", "id"})
                if (openId.isEmpty())
                    openId = D::text(data, QString::fromLatin1(key));
            if (openId.isEmpty())
                return error(400, QStringLiteral("第三方登录信息不完整"));
            if (openId.size() > ProfileFields::kMaxSocialId || UserText::hasInvalidCharacters(openId))
                return error(400, QStringLiteral("第三方登录信息无效"));
            // The login type is part of the key, so the same id on two platforms makes two
            // accounts: type 2 with id "abc" gives "2:abc".
            const QString socialKey = QStringLiteral("%1:%2").arg(type).arg(openId);
            u = userBySocialKey(socialKey);
            if (u && simulated && !u->isTest)
                return error(403, QStringLiteral("模拟登录仅限测试账号"));
            if (u) {
                change(WorldStore::rowName("user", u->id));
                u->isNew = false;
            } else if (!hasUserIdLeft()) {
                return noUserIdLeft();
            } else {
                QString nick;
                for (const char* key : {"nickname", "screen_name", "name"})
                    if (nick.isEmpty())
                        nick = D::text(data, QString::fromLatin1(key));
                // The platform's name, within the caps of a name chosen here.
                u = &addUser(QString(), ProfileFields::fitNickname(nick, QStringLiteral("新用户")), 1000);
                setSocialKey(*u, socialKey);
                // The account counts as a test one exactly when the login that made it was
                // simulated.
                u->isTest = simulated;
                u->isNew = true;
            }
        } else {
            return error(400, QStringLiteral("登录类型错误"));
        }
        // openSession ends any earlier session of this user, so the old token stops working once
        // the commit succeeds.
        const QString token = openSession(u->id);
        signInAtLogin(*u);
        return ok(loginValue(*u, token), QStringLiteral("登录成功"));
    });

    m_handlers.insert("user_logout", [this, ok](const Call& c) {
        Reply refusal;
        User* u = sessionUser(c, refusal);
        if (!u)
            return refusal;
        endSession(u->id);
        return ok();
    });

    m_handlers.insert("config_list", [this, ok](const Call& c) {
        Reply refusal;
        if (!sessionUser(c, refusal))
            return refusal;
        const qint64 time = configTime();
        // A client whose "lastupdate" equals the current configTime gets 201 and no body. Either
        // way the reply carries the time for its next request.
        Reply r = D::integer(c.params, "lastupdate", -1) == time ? error(201, QStringLiteral("数据未修改"))
                                                                 : ok(configJson());
        r.time = time;
        return r;
    });

    m_handlers.insert("user_info", [this, ok](const Call& c) {
        Reply refusal;
        User* me = sessionUser(c, refusal);
        if (!me)
            return refusal;
        const QString id = D::text(c.params, "user_id");
        // An empty user_id means the caller, who then sees his own private fields.
        const User* u = id.isEmpty() ? me : user(id);
        if (!u)
            return error(404, QStringLiteral("用户不存在"));
        return ok(userJson(*u, me));
    });

    // Asked without a session: what anyone may see of a user.
    m_handlers.insert("user_info2", [this, ok](const Call& c) {
        const User* u = user(D::text(c.params, "user_id"));
        // With no viewer, userJson sends only the public fields.
        return u ? ok(userJson(*u)) : error(404, QStringLiteral("用户不存在"));
    });

    m_handlers.insert("live_game_list", [this, ok](const Call& c) {
        Reply refusal;
        User* me = sessionUser(c, refusal);
        if (!me)
            return refusal;
        QJsonArray games;
        // Every game is listed, even with no live on air. view_count sums the viewers of its live
        // rooms only.
        for (const Game& g : m_games) {
            QJsonArray lives;
            int viewers = 0;
            for (const Room& r : m_rooms)
                if (r.gameId == g.id && r.status == 1) {
                    lives.append(roomJson(r, me));
                    viewers += r.viewCount;
                }
            games.append(QJsonObject{{"game_id", g.id}, {"view_count", viewers}, {"live_list", lives}});
        }
        return ok(games);
    });

    m_handlers.insert("live_list", [this, ok](const Call& c) {
        Reply refusal;
        User* me = sessionUser(c, refusal);
        if (!me)
            return refusal;
        // Pages start at 1 (0 or less becomes 1), and count is clamped to 1..100.
        const qint64 page = std::max<qint64>(1, D::integer(c.params, "page", 1));
        const qint64 count = std::clamp<qint64>(D::integer(c.params, "count", D::kPageSize), 1, 100);
        const QString liveId = D::text(c.params, "live_id");
        const qint64 gameId = D::integer(c.params, "game_id", 0);
        // One live by its id, on air or ended (its status tells which); else the lives on air, of one game
        // or of all. A live that has ended is offered in no list.
        QJsonArray all;
        for (const Room& r : m_rooms) {
            const bool wanted = !liveId.isEmpty() ? r.liveId == liveId
                                                  : r.status == 1 && (gameId == 0 || r.gameId == gameId);
            if (wanted)
                all.append(roomJson(r, me));
        }
        QJsonArray pageItems;
        // Page p of size n covers positions (p - 1) * n up to p * n - 1: page 2 of 15 gives
        // positions 15 to 29. A page past the end is empty.
        for (qint64 i = (page - 1) * count; i < all.size() && i < page * count; ++i)
            pageItems.append(all.at(i));
        Reply r = ok(pageItems);
        // "count" is the page size used, not the number of matches.
        r.extra.insert("count", count);
        return r;
    });

    m_handlers.insert("follow", [this, ok](const Call& c) {
        Reply refusal;
        User* me = sessionUser(c, refusal);
        if (!me)
            return refusal;
        const QString id = D::text(c.params, "user_id");
        // Unknown ids and the caller's own id are both refused with 404.
        if (!user(id) || id == me->id)
            return error(404, QStringLiteral("用户不存在"));
        const QString type = D::text(c.params, "type");
        // Following twice or unfollowing someone not followed leaves the set as it was and still
        // succeeds.
        if (type == QLatin1String("1"))
            me->follows.insert(id);
        else if (type == QLatin1String("2"))
            me->follows.remove(id);
        else
            return error(400, QStringLiteral("参数错误"));
        return ok();
    });

    m_handlers.insert("follow_list", [this, ok](const Call& c) {
        Reply refusal;
        User* me = sessionUser(c, refusal);
        if (!me)
            return refusal;
        const QString ofId = D::text(c.params, "user_id");
        const User* of = ofId.isEmpty() ? me : user(ofId);
        if (!of)
            return error(404, QStringLiteral("用户不存在"));
        // type 2 lists the user's fans; anything else lists whom he follows.
        const bool fans = D::integer(c.params, "type", 1) == 2;
        const qint64 lastId = D::integer(c.params, "lastid", 0);
        const qint64 page = D::integer(c.params, "page", 0);
        const qint64 count = std::clamp<qint64>(D::integer(c.params, "count", D::kPageSize), 1, 100);
        QList<const User*> people;
        // Walking m_userOrder gives creation order; every id in it must exist in m_users, since
        // the iterator is dereferenced without a check.
        for (const QString& id : m_userOrder) {
            const User& other = *m_users.constFind(id);
            if (fans ? other.follows.contains(of->id) : of->follows.contains(other.id))
                people.append(&other);
        }
        QJsonArray list;
        // Both cursors apply: users with an id at or below lastid are dropped first, then (page -
        // 1) * count of the rest are skipped. Page 3 of 15 skips 30; pages 0 and 1 skip none.
        qint64 skipped = 0, skip = page > 1 ? (page - 1) * count : 0;
        for (const User* p : people) {
            if (p->id.toLongLong() <= lastId || skipped++ < skip)
                continue;
            if (list.size() >= count)
                break;
            list.append(QJsonObject{{"id", p->id}, {"user_id", p->id}, {"member_id", p->id},
                                    {"member_nick", p->nickname}, {"member_gender", p->gender},
                                    {"member_level", QString::number(p->level)}, {"member_honor", "0"},
                                    {"member_avstar", p->avatar}, {"book_mark", ""}, {"book_time", D::now()}});
        }
        return ok(list);
    });

    m_handlers.insert("get_yesterday_income", [this, ok](const Call& c) {
        Reply refusal;
        User* me = sessionUser(c, refusal);
        if (!me)
            return refusal;
        // Yesterday's income: the coins of the gifts received that day.
        const qint64 income = m_myTab->dayAmount(MyTabDesk::Board::Income, me->id, today().addDays(-1));
        // member_gold here holds yesterday's gift income, not the coin balance.
        return ok(QJsonObject{{"member_gold", QString::number(income)}, {"member_rmb", yuanText(me->rmbCents)}});
    });

    m_handlers.insert("gift_list", [this, ok](const Call& c) {
        Reply refusal;
        if (!sessionUser(c, refusal))
            return refusal;
        // Built from the full config so the gift list matches config_list's exactly.
        return ok(configJson().value("gift_list"));
    });

    m_handlers.insert("prize_list", [this, ok](const Call& c) {
        Reply refusal;
        if (!sessionUser(c, refusal))
            return refusal;
        QJsonArray prizes;
        for (const Prize& p : m_prizes)
            prizes.append(QJsonObject{{"id", p.id}, {"name", p.name}, {"desc", p.name},
                                      {"icon", QStringLiteral("prize/%1.png").arg(p.id)},
                                      {"html", QStringLiteral("pages/prize_%1.html").arg(p.id)},
                                      {"ios_html", QStringLiteral("pages/prize_%1.html").arg(p.id)},
                                      {"price", p.price}, {"count", p.count}});
        // history_list is everyone's exchanges, newest first, not only the caller's.
        return ok(QJsonObject{{"prize_list", prizes}, {"history_list", m_exchanges}});
    });

    m_handlers.insert("exchange_prize", [this, ok](const Call& c) {
        Reply refusal;
        User* me = sessionUser(c, refusal);
        if (!me)
            return refusal;
        // Every check comes before any row is named or value changed, so a refused exchange alters
        // nothing. A missing prize_id reads as -1 and matches no prize.
        const qint64 id = D::integer(c.params, "prize_id", -1);
        auto prize = std::find_if(m_prizes.begin(), m_prizes.end(), [id](const Prize& p) { return p.id == id; });
        if (prize == m_prizes.end())
            return error(404, QStringLiteral("奖品不存在"));
        if (prize->count <= 0)
            return error(400, QStringLiteral("奖品已兑完"));
        if (me->luckyKeys < prize->price)
            return error(400, QStringLiteral("幸运钥匙不足"));
        if (!m_exchangeIds.hasLeft())
            return error(507, QStringLiteral("兑换记录编号已用尽，无法兑换"));
        change(WorldStore::rowName("prize", QString::number(prize->id)));
        change(WorldStore::rowName("exchange", "all"));
        change(WorldStore::rowName("exchangelog", me->id));
        change(WorldStore::rowName("meta", "world"));
        // A price of 100 against 300 keys leaves 200 keys and one fewer prize in stock.
        me->luckyKeys -= prize->price;
        --prize->count;
        const qint64 when = QDateTime::currentSecsSinceEpoch();
        m_exchanges.prepend(QJsonObject{{"nickname", me->nickname}, {"prize_name", prize->name}, {"time", when}});
        // Each record takes a fresh id from m_exchangeIds; prepending keeps the newest record
        // first.
        m_records[me->id].prepend(QJsonObject{{"recordId", m_exchangeIds.take()}, {"name", prize->name},
                                              {"icon", QStringLiteral("prize/%1.png").arg(prize->id)},
                                              {"count", 1}, {"time", when}, {"status", 0}});
        return ok();
    });

    m_handlers.insert("exchange_list", [this, ok](const Call& c) {
        Reply refusal;
        User* me = sessionUser(c, refusal);
        if (!me)
            return refusal;
        // A user with no exchanges gets an empty array.
        return ok(m_records.value(me->id));
    });

    m_handlers.insert("recheck", [this, ok](const Call& c) {
        Reply refusal;
        // The token may come as "token" or "user_token"; "token" wins when both are present.
        User* me = sessionUser(c, refusal, c.params.contains("token") ? QStringLiteral("token") : QStringLiteral("user_token"));
        if (!me)
            return refusal;
        if (m_dailySignIn)
            return claimSignIn(*me);
        // Without the daily sign-in (a test's world) the check answers and credits nothing.
        Reply r = ok();
        r.extra.insert("points", 100);
        return r;
    });

    // --- the live room
    m_handlers.insert("live_start", [this, ok](const Call& c) {
        Reply refusal;
        User* me = sessionUser(c, refusal);
        if (!me)
            return refusal;
        // Only accounts of type "1" may go live. A live ban's own text is sent back as the refusal
        // message.
        if (me->type != QLatin1String("1"))
            return error(403, QStringLiteral("你还不是主播，不能开播"));
        if (!me->liveBan.isEmpty())
            return error(403, me->liveBan);
        Room* room = roomOf(me->id);
        // The room's last game is kept; an anchor without a room starts on the first seeded game.
        const int gameId = room ? room->gameId : m_games.value(0).id;
        setLive(me->id, true, gameId);
        return ok(roomJson(*roomOf(me->id), me), QStringLiteral("开播成功"));
    });

    m_handlers.insert("live_end", [this, ok](const Call& c) {
        Reply refusal;
        User* me = sessionUser(c, refusal);
        if (!me)
            return refusal;
        const QString liveId = D::text(c.params, "live_id");
        Room* room = roomOf(me->id);
        // Only the anchor of a live may end it.
        if (!room || room->liveId != liveId)
            return error(403, QStringLiteral("这不是你的直播"));
        setLive(me->id, false, room->gameId);
        return ok(QJsonObject{{"live_id", room->liveId},
                              {"live_length", qMax<qint64>(0, room->endTime - room->startTime)},
                              {"live_view_count", room->viewCount}},
                  QStringLiteral("直播已结束"));
    });

    m_handlers.insert("share_content", [this, ok](const Call& c) {
        Reply refusal;
        if (!sessionUser(c, refusal))
            return refusal;
        const QJsonObject common = configJson().value("common_config").toObject();
        QString title = common.value("share_title").toString();
        QString image = QStringLiteral("share/logo.png");
        const QString typeId = D::text(c.params, "type_id");
        // With a type_id the share names that live's anchor and uses his avatar. An unknown live
        // gives 404, while a missing anchor keeps the defaults.
        if (!typeId.isEmpty()) {
            auto room = std::find_if(m_rooms.cbegin(), m_rooms.cend(), [&](const Room& r) { return r.liveId == typeId; });
            if (room == m_rooms.cend())
                return error(404, QStringLiteral("直播不存在"));
            if (const User* anchor = user(room->anchorId)) {
                title = QStringLiteral("%1正在直播").arg(anchor->nickname);
                image = anchor->avatar;
            }
        }
        return ok(QJsonObject{{"type", D::text(c.params, "type")},
                              {"title", title},
                              {"content", common.value("share_msg").toString()},
                              {"image", image},
                              {"url", m_endpoints.resUrl + QStringLiteral("pages/download.html")}});
    });
}

} // namespace devserver
