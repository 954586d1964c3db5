// The world as rows of its store: users (profile, balances, follows, sign-in), sessions by the SHA-256 of
// their token, prize stock and exchanges, the stakes held for open rounds, then what the wallet, the my tab
// and the object storage keep. A call's change is written as the rows it marked (change()), and undone in
// memory from what they held when marked should the write fail.
#include "devserver/http/World.h"

#include "devserver/http/MyTabDesk.h"
#include "devserver/http/ObjectStore.h"
#include "devserver/http/ProfileFields.h"
#include "devserver/http/RecordBook.h"
#include "devserver/http/WalletDesk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSet>
#include <algorithm>
#include <utility>

// Log messages of the stored world go under "devserver.state"; by default info messages and above
// are shown.
Q_LOGGING_CATEGORY(lcWorldState, "devserver.state", QtInfoMsg)

namespace devserver {

namespace WorldStateDetail {

// Rows are compact JSON with no whitespace. Marks, snapshots and stored rows are compared byte by
// byte, so every path that makes a row's content must use these two writers.
QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }
QByteArray json(const QJsonArray& a) { return QJsonDocument(a).toJson(QJsonDocument::Compact); }

// Follows are written sorted because a QSet's iteration order can differ between two sets holding
// the same ids. Without the sort, an unchanged user could come out as different bytes than his
// mark and be written again. Balances are written as decimal text, which userOfRow reads back with
// toLongLong.
QJsonObject userRow(const World::User& u)
{
    QJsonArray follows;
    QStringList sorted(u.follows.cbegin(), u.follows.cend());
    std::sort(sorted.begin(), sorted.end());
    for (const QString& id : sorted)
        follows.append(id);
    return QJsonObject{
        {"id", u.id}, {"phone", u.phone}, {"nickname", u.nickname}, {"gender", u.gender}, {"avatar", u.avatar},
        {"type", u.type}, {"gold", QString::number(u.gold)}, {"luckyKeys", QString::number(u.luckyKeys)},
        {"rmbCents", QString::number(u.rmbCents)}, {"level", u.level}, {"sign", u.sign}, {"city", u.city},
        {"birth", u.birth}, {"alipayName", u.alipayName}, {"alipayUser", u.alipayUser},
        {"isOperator", u.isOperator}, {"isNew", u.isNew}, {"liveBan", u.liveBan}, {"socialKey", u.socialKey},
        {"isTest", u.isTest}, {"follows", follows}, {"signInDays", u.signInDays},
        {"lastSignIn", u.lastSignIn.toString(Qt::ISODate)}, {"loginBonus", u.loginBonus},
        {"loginBonusDetail", u.loginBonusDetail},
    };
}

// Missing fields do not fall back to the struct's defaults. gender and type come back empty rather
// than "1" and "0", counts come back 0 and level comes back 1. A missing or malformed lastSignIn
// gives an invalid date, which signInDayToClaim treats as no run of days, so day 1 follows. Number
// text that does not parse reads as 0.
World::User userOfRow(const QJsonObject& o)
{
    World::User u;
    u.id = o.value("id").toString();
    u.phone = o.value("phone").toString();
    u.nickname = o.value("nickname").toString();
    u.gender = o.value("gender").toString();
    u.avatar = o.value("avatar").toString();
    u.type = o.value("type").toString();
    u.gold = o.value("gold").toString().toLongLong();
    u.luckyKeys = o.value("luckyKeys").toString().toLongLong();
    u.rmbCents = o.value("rmbCents").toString().toLongLong();
    u.level = o.value("level").toInt(1);
    u.sign = o.value("sign").toString();
    u.city = o.value("city").toString();
    // birth is the only field passed through ProfileFields::storedBirth instead of being taken as
    // stored.
    u.birth = ProfileFields::storedBirth(o.value("birth").toString());
    u.alipayName = o.value("alipayName").toString();
    u.alipayUser = o.value("alipayUser").toString();
    u.isOperator = o.value("isOperator").toBool();
    u.isNew = o.value("isNew").toBool();
    u.liveBan = o.value("liveBan").toString();
    u.socialKey = o.value("socialKey").toString();
    u.isTest = o.value("isTest").toBool();
    // A follow entry that is not a string becomes an empty id.
    for (const QJsonValue& id : o.value("follows").toArray())
        u.follows.insert(id.toString());
    u.signInDays = o.value("signInDays").toInt();
    u.lastSignIn = QDate::fromString(o.value("lastSignIn").toString(), Qt::ISODate);
    u.loginBonus = o.value("loginBonus").toInt();
    u.loginBonusDetail = o.value("loginBonusDetail").toString();
    return u;
}

// A round's stakes are held under "<room>/<round>"; a stake's row is "stake/<room>/<round>/<user id>".
QString roundKey(const QString& room, int round)
{
    // For example, room "r7" and round 3 give "r7/3", and stakeRow then names the row of user
    // 10001 "stake/r7/3/10001".
    return room + u'/' + QString::number(round);
}

QString stakeRow(const QString& roundKey, const QString& userId)
{
    return WorldStore::rowName("stake", roundKey + u'/' + userId);
}

// A stake row's id as its round's key and its user (both empty for an id that is none).
std::pair<QString, QString> stakeOf(const QString& id)
{
    // The split is at the last slash, so a room name may contain slashes; the user id, being
    // decimal, has none. For example, "r7/3/10001" gives ("r7/3", "10001"). An id with no slash
    // gives two empty strings, which match no held round.
    const qsizetype slash = id.lastIndexOf(u'/');
    return slash < 0 ? std::pair<QString, QString>() : std::pair(id.left(slash), id.mid(slash + 1));
}

// The fields of a stored JSON object that the world's own content of the row does not have: what a newer
// layout added, kept as it is.
QJsonObject unknownFields(const QByteArray& stored, const QByteArray& own)
{
    // Only object rows can keep fields. When the world's own content is not a JSON object
    // (sessions, prize counts, stakes), nothing is kept. Fields are matched by key only, so a
    // stored value under a key the world writes is always replaced.
    const QJsonObject theirs = QJsonDocument::fromJson(stored).object();
    const QJsonObject ours = QJsonDocument::fromJson(own).object();
    QJsonObject unknown;
    if (ours.isEmpty())
        return unknown;
    for (auto it = theirs.begin(); it != theirs.end(); ++it)
        if (!ours.contains(it.key()))
            unknown.insert(it.key(), it.value());
    return unknown;
}

// Whether a stored row of the world's reads as its kind's content: the kinds kept as JSON parse, and a
// user's row names its own id.
bool readable(const QString& name, const QByteArray& data)
{
    // Other kinds (sessions, prize counts, stakes and the desks' other kinds) are raw bytes and
    // pass unchecked. Record kinds are checked by RecordBook first.
    static const QSet<QString> kJsonKinds{"user", "exchangelog", "exchange", "meta", "order", "day", "feedback",
                                         "object"};
    const QString kind = WorldStore::rowKind(name).toString();
    if (RecordBook::ownsKind(kind, WorldStore::rowId(name)))
        return RecordBook::readable(kind, WorldStore::rowId(name), data);
    if (!kJsonKinds.contains(kind))
        return true;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || doc.isNull())
        return false;
    // loadRow ignores a user row whose id differs from its name. Refusing such a row here stops
    // the store from opening instead of letting the user vanish quietly.
    return kind != QLatin1String("user") || doc.object().value("id").toString() == WorldStore::rowId(name);
}

} // namespace WorldStateDetail

QString World::tokenKey(const QString& token)
{
    // The key is the lowercase hex of the token's SHA-256. It names the session rows and the
    // m_tokens entries, so the token itself is never stored.
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// ---- rows ---------------------------------------------------------------------------------------------

bool World::knowsRow(const QString& name)
{
    // meta and exchange rows are the world's only under the ids "world" and "all". Any other row
    // of those kinds is foreign: openStore neither checks it nor removes it.
    const QStringView kind = WorldStore::rowKind(name);
    const QString id = WorldStore::rowId(name);
    return kind == u"user" || kind == u"session" || kind == u"exchangelog" || kind == u"prize" || kind == u"stake"
           || kind == u"object" || (kind == u"meta" && id == u"world") || (kind == u"exchange" && id == u"all")
           || WalletDesk::ownsKind(kind, id) || MyTabDesk::ownsKind(kind, id);
}

std::optional<QByteArray> World::rowData(const QString& name) const
{
    // change() and commit() both go through here, so a mark and the content it is compared with
    // carry the same kept fields as the stored row.
    std::optional<QByteArray> data = ownRowData(name);
    if (data)
        *data = withKeptFields(name, *data);
    return data;
}

QByteArray World::withKeptFields(const QString& name, const QByteArray& own) const
{
    // On a clash of keys, the world's own field wins. A row with no kept fields is returned as it
    // is, without a parse and rewrite.
    const auto kept = m_keptFields.constFind(name);
    if (kept == m_keptFields.cend())
        return own;
    QJsonObject o = QJsonDocument::fromJson(own).object();
    for (auto it = kept->begin(); it != kept->end(); ++it)
        if (!o.contains(it.key()))
            o.insert(it.key(), it.value());
    return WorldStateDetail::json(o);
}

std::optional<QByteArray> World::ownRowData(const QString& name) const
{
    namespace D = WorldStateDetail;
    const QStringView kind = WorldStore::rowKind(name);
    const QString id = WorldStore::rowId(name);
    // The row holds only the user and exchange-record counters.
    if (kind == u"meta" && id == u"world")
        return D::json(QJsonObject{{"nextUserId", m_userIds.next()}, {"nextRecordId", m_exchangeIds.next()}});
    if (kind == u"user") {
        const auto it = m_users.constFind(id);
        // nullopt means there is no such row; commit turns an existing row that became nullopt
        // into a removal.
        return it == m_users.cend() ? std::nullopt : std::optional(D::json(D::userRow(*it)));
    }
    if (kind == u"session") {
        const auto it = m_tokens.constFind(id);
        // A session row's content is just the user id in UTF-8, under the token's hash.
        return it == m_tokens.cend() ? std::nullopt : std::optional(it->toUtf8());
    }
    if (kind == u"exchangelog") {
        const auto it = m_records.constFind(id);
        return it == m_records.cend() ? std::nullopt : std::optional(D::json(*it));
    }
    if (kind == u"prize") {
        for (const Prize& p : m_prizes)
            if (QString::number(p.id) == id)
                return QByteArray::number(p.count);
        return std::nullopt;
    }
    if (kind == u"exchange" && id == u"all")
        return D::json(m_exchanges);
    if (kind == u"stake") {
        const auto [round, userId] = D::stakeOf(id);
        // value() gives a copy, and an unknown round gives an empty hash, so no row.
        const QHash<QString, qint64> held = m_stakes.value(round);
        const auto it = held.constFind(userId);
        return it == held.cend() ? std::nullopt : std::optional(QByteArray::number(*it));
    }
    // Object, wallet and my tab rows are made by their owners; their bytes are whatever those
    // give.
    if (kind == u"object")
        return m_objects->rowData(id);
    if (WalletDesk::ownsKind(kind, id))
        return m_wallet->rowData(kind, id);
    if (MyTabDesk::ownsKind(kind, id))
        return m_myTab->rowData(kind, id);
    return std::nullopt;
}

void World::loadRow(const QString& name, const std::optional<QByteArray>& data)
{
    namespace D = WorldStateDetail;
    const QStringView kind = WorldStore::rowKind(name);
    const QString id = WorldStore::rowId(name);
    // With no data the object is empty, and toInteger's default leaves each counter's next id as
    // it is.
    if (kind == u"meta" && id == u"world") {
        const QJsonObject meta = QJsonDocument::fromJson(data.value_or(QByteArray())).object();
        m_userIds.setNext(meta.value("nextUserId").toInteger(m_userIds.next()));
        m_exchangeIds.setNext(meta.value("nextRecordId").toInteger(m_exchangeIds.next()));
    } else if (kind == u"user") {
        auto it = m_users.find(id);
        // A removed user first has his phone and social key moved to an empty value. This drops
        // his index entries before the record goes.
        if (!data) {
            if (it == m_users.end())
                return;
            QString phone = it->phone, socialKey = it->socialKey;
            reindex(m_idByPhone, phone, QString(), id);
            reindex(m_idBySocialKey, socialKey, QString(), id);
            m_users.erase(it);
            m_userOrder.removeOne(id);
            return;
        }
        User u = D::userOfRow(QJsonDocument::fromJson(*data).object());
        // A row naming another user's id is ignored and leaves memory unchanged.
        if (u.id != id)
            return;
        if (it == m_users.end()) {
            it = m_users.insert(id, User());
            m_userOrder.append(id);
        }
        // The indexes move from the user's values in memory to the row's.
        const QString phone = u.phone, socialKey = u.socialKey;
        u.phone = it->phone;
        u.socialKey = it->socialKey;
        *it = u;
        reindex(m_idByPhone, it->phone, phone, id);
        reindex(m_idBySocialKey, it->socialKey, socialKey, id);
    } else if (kind == u"session") {
        if (!data) {
            // A user's current token is cleared only when it is this one. Removing an older
            // session row leaves a newer session open.
            const QString userId = m_tokens.take(id);
            if (!userId.isEmpty() && m_userToken.value(userId) == id)
                m_userToken.remove(userId);
            return;
        }
        const QString userId = QString::fromUtf8(*data);
        // A loaded session becomes the user's current one.
        m_tokens.insert(id, userId);
        m_userToken.insert(userId, id);
    } else if (kind == u"exchangelog") {
        if (data)
            m_records.insert(id, QJsonDocument::fromJson(*data).array());
        else
            m_records.remove(id);
    } else if (kind == u"prize") {
        // A missing row, or a prize id not in the list, leaves the counts as they are.
        for (Prize& p : m_prizes)
            if (QString::number(p.id) == id && data)
                p.count = data->toInt();
    } else if (kind == u"exchange" && id == u"all") {
        // A missing row leaves no recent exchanges.
        m_exchanges = QJsonDocument::fromJson(data.value_or(QByteArray())).array();
    } else if (kind == u"stake") {
        const auto [round, userId] = D::stakeOf(id);
        // A missing row, a count of zero or less, or text that does not parse drops the user's
        // stake, and the round goes once it holds nothing. This is how a rollback undoes a new
        // stake.
        const qint64 coins = data ? data->toLongLong() : 0;
        if (coins > 0 && !round.isEmpty()) {
            m_stakes[round].insert(userId, coins);
        } else if (const auto held = m_stakes.find(round); held != m_stakes.end()) {
            held->remove(userId);
            if (held->isEmpty())
                m_stakes.erase(held);
        }
    } else if (kind == u"object") {
        m_objects->loadRow(id, data);
    } else if (WalletDesk::ownsKind(kind, id)) {
        m_wallet->loadRow(kind, id, data);
    } else if (MyTabDesk::ownsKind(kind, id)) {
        m_myTab->loadRow(kind, id, data);
    }
}

// The owner depends on the kind. Users, exchange logs and "read" rows are named by the user.
// Sessions hold the user. Record rows start with the user's id. A day row's owner is its id from
// the second slash-separated part on. A stake's owner is its last part. An order names its owner
// in "userId". A row with no owner is always kept.
bool World::keeps(const QString& name, const QByteArray& data) const
{
    // The user a row belongs to, when it is one's.
    const QStringView kind = WorldStore::rowKind(name);
    const QString id = WorldStore::rowId(name);
    QString owner;
    if (kind == u"user" || kind == u"exchangelog" || kind == u"read")
        owner = id;
    else if (kind == u"session")
        owner = QString::fromUtf8(data);
    else if (RecordBook::ownsKind(kind, id))
        owner = id.section(u'/', 0, 0);
    else if (kind == u"day")
        owner = id.section(u'/', 1);
    else if (kind == u"stake")
        owner = id.section(u'/', -1);
    else if (kind == u"order")
        owner = QJsonDocument::fromJson(data).object().value("userId").toString();
    return owner.isEmpty() || !isTransient(owner);
}

WorldStore::Rows World::snapshot() const
{
    namespace D = WorldStateDetail;
    // ownRowData never gives nullopt for these two rows, so the dereference holds.
    WorldStore::Rows rows;
    for (const QString& name : {WorldStore::rowName("meta", "world"), WorldStore::rowName("exchange", "all")})
        rows.insert(name, *ownRowData(name));
    for (const User& u : m_users)
        rows.insert(WorldStore::rowName("user", u.id), D::json(D::userRow(u)));
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it)
        rows.insert(WorldStore::rowName("exchangelog", it.key()), D::json(it.value()));
    for (auto it = m_tokens.cbegin(); it != m_tokens.cend(); ++it)
        rows.insert(WorldStore::rowName("session", it.key()), it.value().toUtf8());
    for (const Prize& p : m_prizes)
        rows.insert(WorldStore::rowName("prize", QString::number(p.id)), QByteArray::number(p.count));
    for (auto round = m_stakes.cbegin(); round != m_stakes.cend(); ++round)
        for (auto it = round->cbegin(); it != round->cend(); ++it)
            rows.insert(D::stakeRow(round.key(), it.key()), QByteArray::number(it.value()));
    m_wallet->saveTo(rows);
    m_myTab->saveTo(rows);
    m_objects->saveTo(rows);
    // Kept fields are merged after the desks have added their rows, so every row here matches what
    // rowData gives for it.
    for (auto it = m_keptFields.cbegin(); it != m_keptFields.cend(); ++it)
        if (const auto row = rows.find(it.key()); row != rows.end())
            *row = withKeptFields(it.key(), *row);
    // The transient filter comes last, after kept fields are merged, so it sees each row's final
    // bytes.
    for (auto it = rows.begin(); it != rows.end();)
        it = keeps(it.key(), it.value()) ? std::next(it) : rows.erase(it);
    return rows;
}

void World::restore(const WorldStore::Rows& rows)
{
    // Only what rows can hold is cleared. Games, gifts and the prize list stay as seeded, and
    // prize rows only overwrite counts. When no exchange row is stored, the recent exchanges stay
    // as seeded.
    m_users.clear();
    m_userOrder.clear();
    m_idByPhone.clear();
    m_idBySocialKey.clear();
    m_tokens.clear();
    m_userToken.clear();
    m_records.clear();
    m_stakes.clear();
    m_wallet->clear();
    m_myTab->clear();
    m_objects->clear();
    m_keptFields.clear();
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        loadRow(it.key(), it.value());
    // Sorting by number puts "9999" before "10001", which text order would reverse.
    std::sort(m_userOrder.begin(), m_userOrder.end(),
              [](const QString& a, const QString& b) { return a.toLongLong() < b.toLongLong(); });
    // A session of a user no longer stored ends.
    for (auto it = m_tokens.begin(); it != m_tokens.end();) {
        // Sessions dropped here are missing from the snapshot that openStore makes next, so their
        // rows are removed from the store.
        if (m_users.contains(it.value())) {
            ++it;
        } else {
            m_userToken.remove(it.value());
            it = m_tokens.erase(it);
        }
    }
}

void World::keepIdsAboveLoaded()
{
    // The highest exchange record id is the largest "recordId" across every user's records; a
    // record without one counts as 0.
    qint64 highestUser = 0, highestExchange = 0;
    for (const User& u : std::as_const(m_users))
        highestUser = qMax(highestUser, u.id.toLongLong());
    for (const QJsonArray& records : std::as_const(m_records))
        for (const QJsonValue& r : records)
            highestExchange = qMax(highestExchange, r.toObject().value("recordId").toInteger());
    // Both counters are checked the same way: each is pushed above the highest id that memory
    // holds, with a warning when it was behind and another when it has no ids left.
    const struct {
        IdCounter& ids;
        qint64 highest;
        const char* what;
    } counters[] = {{m_userIds, highestUser, "user id"}, {m_exchangeIds, highestExchange, "prize exchange record id"}};
    for (const auto& c : counters) {
        if (const qint64 behind = c.ids.keepAbove(c.highest); behind >= 0)
            qCWarning(lcWorldState) << "the next" << c.what << behind << "was not above the stored ones'" << c.highest
                                    << "(an edited or damaged world): new ones take ids above them";
        if (!c.ids.hasLeft())
            qCWarning(lcWorldState) << "no" << c.what << "is left: what needs a new one is refused";
    }
}

// ---- the store ----------------------------------------------------------------------------------------

bool World::openStore(const QString& folder, QString* error)
{
    namespace D = WorldStateDetail;
    // The reason is written only when the caller passed somewhere to put it.
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    std::unique_ptr<WorldStore> store = WorldStore::open(folder, error);
    // A store that cannot open returns false here, with *error left to WorldStore::open.
    if (!store)
        return false;
    WorldStore::Rows rows;
    // Loading and the damage check happen before memory is touched, so a refused store leaves the
    // fresh world in place.
    if (!store->load(rows))
        return fail(store->lastError());
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        if (knowsRow(it.key()) && !D::readable(it.key(), it.value()))
            return fail(store->refusal(QStringLiteral("has a damaged row %1").arg(it.key())));
    // The users' records are the store's, read a page at a time: those an earlier layout kept among the rows
    // move to their table (with the upgrade below), and none is loaded.
    WorldStore::Rows records;
    QStringList earlierRecordRows;
    RecordBook::takeRecords(rows, records, earlierRecordRows);
    QString reason;
    // Failing here, too, comes before any stored row reaches memory.
    if (!m_objects->setFolder(store->folderDir(), QStringLiteral("objects"), &reason))
        return fail(reason);
    // A store holding only rows the world does not know counts as fresh: the seeded world stays,
    // and the snapshot below writes it whole.
    if (std::none_of(rows.keyBegin(), rows.keyEnd(), knowsRow)) {
        qCInfo(lcWorldState) << "a fresh world in" << folder;
    } else {
        restore(rows);
        keepIdsAboveLoaded();
        m_wallet->expireOrders();
        qCInfo(lcWorldState) << "the world of" << folder << "loaded:" << m_users.size() << "users";
    }
    // What memory holds now replaces what was stored: the whole world the first time; later, rows of an
    // earlier layout, expired orders and dangling sessions. What the world does not know is kept as it is:
    // rows of other kinds, and the fields of a row that its content here does not have.
    WorldStore::Rows now = snapshot();
    WorldStore::Rows changed;
    QStringList removed;
    // When a stored row differs, fields the world does not write are remembered and merged in, and
    // the comparison is made again. A row that differed only by those fields is then not
    // rewritten.
    for (auto it = now.begin(); it != now.end(); ++it) {
        const auto stored = rows.constFind(it.key());
        if (stored != rows.cend() && *stored != it.value()) {
            const QJsonObject unknown = D::unknownFields(*stored, it.value());
            if (!unknown.isEmpty()) {
                m_keptFields.insert(it.key(), unknown);
                it.value() = withKeptFields(it.key(), it.value());
            }
        }
        if (stored == rows.cend() || *stored != it.value())
            changed.insert(it.key(), it.value());
    }
    // Only rows of kinds the world knows are removed; foreign rows stay.
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        if (!now.contains(it.key()) && knowsRow(it.key()))
            removed.append(it.key());
    // The upgrade runs even when no row changed, but only after any write has succeeded.
    if (((!changed.isEmpty() || !removed.isEmpty()) && !store->write(changed, removed))
        || !store->upgrade(records, earlierRecordRows))
        return fail(store->lastError());
    // A new record never takes a stored one's place, whatever the stored next id says.
    qint64 highestRecord = 0;
    // The highest stored record id is read before the wallet's counter is checked against it.
    if (!store->highestRecordId(highestRecord))
        return fail(store->lastError());
    // The store is set only here. Until now, change() marked nothing and afterCommit ran at once,
    // so restore and the initial write left no marks.
    m_store = std::move(store);
    m_wallet->stored();
    if (const qint64 behind = m_wallet->keepRecordIdsAbove(highestRecord); behind >= 0)
        qCWarning(lcWorldState) << "the wallet's next record id" << behind << "was not above the stored records'"
                                << highestRecord << "(an edited or damaged world): new records take ids above them";
    if (!m_wallet->hasRecordIdsLeft(1))
        qCWarning(lcWorldState) << "no wallet record id is left: what needs a new record is refused";
    // Stakes a stopped or killed run left held go back to their users.
    const QHash<QString, qint64> refunds = refundHeldStakes();
    if (!commit()) {
        // After a failed commit, rollBack has put the stakes and balances back. Dropping the store
        // leaves the world running unstored, which the false result reports.
        m_store.reset();
        return fail(QStringLiteral("cannot give back the stakes left held: not stored"));
    }
    for (auto it = refunds.cbegin(); it != refunds.cend(); ++it)
        qCInfo(lcWorldState) << "gave back" << it.value() << "coins that user" << it.key()
                             << "staked in rounds left open";
    return true;
}

void World::change(const QString& row)
{
    // Without a store nothing is marked. A row marked again keeps its first content, so a rollback
    // returns to where the call began.
    if (!m_store || m_marked.contains(row))
        return;
    // The mark records the row's full stored form, kept fields included, or nullopt when there is
    // no such row yet.
    m_marked.insert(row, rowData(row));
    m_markOrder.append(row);
}

void World::afterCommit(std::function<void()> action)
{
    // Without a store there is no commit to wait for.
    if (!m_store) {
        action();
        return;
    }
    m_afterCommit.append(std::move(action));
}

void World::rollBack()
{
    // Marks are undone in reverse order, so changes go back in the opposite order from how they
    // were made. This matters where rows share state, such as sessions and m_userToken.
    for (auto it = m_markOrder.crbegin(); it != m_markOrder.crend(); ++it)
        loadRow(*it, m_marked.value(*it));
}

bool World::commit()
{
    WorldStore::Rows changed;
    QStringList removed;
    // A row whose content matches its mark is skipped. A row that now exists and is kept is
    // written. A row that is now gone, or now a transient user's, is removed only if its marked
    // content was kept. A transient row before and after writes nothing.
    for (const QString& name : std::as_const(m_markOrder)) {
        const std::optional<QByteArray> before = m_marked.value(name);
        const std::optional<QByteArray> now = rowData(name);
        if (now == before)
            continue;
        if (now && keeps(name, *now))
            changed.insert(name, *now);
        else if (before && keeps(name, *before))
            removed.append(name);
    }
    bool stored = true;
    // A call that changed nothing writes nothing: the store is not touched when both lists are
    // empty.
    if (m_store && (!changed.isEmpty() || !removed.isEmpty()) && !m_store->write(changed, removed)) {
        qCWarning(lcWorldState) << "a change was not stored, and is undone:" << m_store->lastError();
        rollBack();
        stored = false;
    }
    // Marks are cleared after a failure too, so the next call starts with a fresh set.
    m_marked.clear();
    m_markOrder.clear();
    if (stored && m_store)
        m_wallet->stored();
    // The list is taken before any action runs, so an action that calls afterCommit queues for the
    // next commit. After a failed write the taken actions are dropped unrun.
    const QList<std::function<void()>> actions = std::exchange(m_afterCommit, {});
    if (stored)
        for (const std::function<void()>& action : actions)
            action();
    return stored;
}

QStringList World::unstoredRows() const
{
    // A load failure is reported as a single entry holding the store's error text.
    if (!m_store)
        return {};
    WorldStore::Rows stored;
    if (!m_store->load(stored))
        return {m_store->lastError()};
    const WorldStore::Rows now = snapshot();
    QStringList differing;
    // A row the store lacks reads as empty bytes and so is listed as differing.
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (stored.value(it.key()) != it.value())
            differing.append(it.key());
    // Rows the world does not know are the store's alone.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        if (!now.contains(it.key()) && knowsRow(it.key()))
            differing.append(it.key());
    std::sort(differing.begin(), differing.end());
    return differing;
}

// ---- stakes -------------------------------------------------------------------------------------------

bool World::takeStake(const QString& room, int round, const QString& userId, qint64 coins)
{
    // Zero or negative coins are refused. debit takes nothing when the user is short, so a refused
    // stake holds nothing.
    if (coins <= 0 || !debit(userId, coins))
        return false;
    const QString key = WorldStateDetail::roundKey(room, round);
    // The row is marked before the hold grows. A second stake by the same user in the same round
    // adds to the coins already held, and the day's game amount falls by the stake.
    change(WorldStateDetail::stakeRow(key, userId));
    m_stakes[key][userId] += coins;
    m_myTab->addDayAmount(MyTabDesk::Board::Game, userId, -coins);
    return true;
}

void World::returnStake(const QString& room, int round, const QString& userId, qint64 coins)
{
    const QString key = WorldStateDetail::roundKey(room, round);
    const auto held = m_stakes.find(key);
    // An unknown round or user, or zero or negative coins, does nothing. Otherwise the return is
    // capped at what is held: asking back 500 of 300 held returns 300 and ends the hold.
    if (held == m_stakes.end() || coins <= 0)
        return;
    const auto it = held->find(userId);
    if (it == held->end())
        return;
    change(WorldStateDetail::stakeRow(key, userId));
    coins = qMin(coins, *it);
    if ((*it -= coins) <= 0) {
        held->erase(it);
        if (held->isEmpty())
            m_stakes.erase(held);
    }
    credit(userId, coins);
    m_myTab->addDayAmount(MyTabDesk::Board::Game, userId, coins);
}

void World::closeStakes(const QString& room, int round, const QHash<QString, qint64>& credits)
{
    const QString key = WorldStateDetail::roundKey(room, round);
    // Every held stake row is marked and the round is dropped. Held coins are not paid back here;
    // users get only what credits gives them.
    if (const auto held = m_stakes.constFind(key); held != m_stakes.cend()) {
        for (auto it = held->cbegin(); it != held->cend(); ++it)
            change(WorldStateDetail::stakeRow(key, it.key()));
        m_stakes.erase(held);
    }
    for (auto it = credits.cbegin(); it != credits.cend(); ++it) {
        // Credits of zero or less, and credits to users the world does not have, are skipped.
        if (it.value() <= 0 || !user(it.key()))
            continue;
        credit(it.key(), it.value());
        m_myTab->addDayAmount(MyTabDesk::Board::Game, it.key(), it.value());
    }
}

QHash<QString, qint64> World::refundHeldStakes()
{
    QHash<QString, qint64> refunds;
    // Each user's held stakes are summed across rounds and credited once. For example, 100 held in
    // r1/2 and 50 in r3/1 give one credit of 150.
    for (auto round = m_stakes.cbegin(); round != m_stakes.cend(); ++round) {
        for (auto it = round->cbegin(); it != round->cend(); ++it) {
            change(WorldStateDetail::stakeRow(round.key(), it.key()));
            refunds[it.key()] += it.value();
        }
    }
    m_stakes.clear();
    for (auto it = refunds.cbegin(); it != refunds.cend(); ++it) {
        credit(it.key(), it.value());
        m_myTab->addDayAmount(MyTabDesk::Board::Game, it.key(), it.value());
    }
    return refunds;
}

} // namespace devserver
