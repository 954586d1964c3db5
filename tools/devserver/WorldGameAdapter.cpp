/*
 * Adapts the HTTP side's World to the GameWorld interface the game server calls. Queries read
 * World directly; each change is made on World and then followed by World::commit(), whose result
 * becomes the answer. Calls that move coins report Short when World refuses the change, NotKept
 * when the commit fails and Done otherwise, while credit and giftSent drop commit's result.
 * Lookups of unknown ids give default answers, and profile falls back to GameWorld's own.
 */
#include "WorldGameAdapter.h"
#include "http/World.h"
#include <QJsonObject>
#include <QVariant>

namespace devserver {

WorldGameAdapter::WorldGameAdapter(World* world) : m_world(world) {}

GameWorld::SessionCheck WorldGameAdapter::checkSession(const QString& userId, const QString& token)
{
    SessionCheck check;
    const World::User* user = m_world->userForSession(userId, token);
    // knownUser is set before the session is judged, so a caller can tell a wrong token from an
    // unknown user.
    check.knownUser = m_world->user(userId) != nullptr;
    if (!user) {
        check.reason = QStringLiteral("invalid session");
        return check;
    }
    check.accepted = true;
    check.displayName = user->nickname;
    check.avatar = user->avatar;
    return check;
}

qint64 WorldGameAdapter::balance(const QString& userId) { return m_world->balance(userId); }

bool WorldGameAdapter::debit(const QString& userId, qint64 coins)
{
    // commit runs only after a successful debit; false means either refused or not stored.
    return m_world->debit(userId, coins) && m_world->commit();
}

void WorldGameAdapter::credit(const QString& userId, qint64 coins)
{
    m_world->credit(userId, coins);
    m_world->commit();
}

GameWorld::Outcome WorldGameAdapter::takeStake(const QString& room, int round, const QString& userId, qint64 coins)
{
    // Short when World refuses the stake, and commit is tried only after World accepts it.
    if (!m_world->takeStake(room, round, userId, coins))
        return Outcome::Short;
    // A stake is kept before the game server answers it.
    return m_world->commit() ? Outcome::Done : Outcome::NotKept;
}

bool WorldGameAdapter::returnStake(const QString& room, int round, const QString& userId, qint64 coins)
{
    m_world->returnStake(room, round, userId, coins);
    return m_world->commit();
}

bool WorldGameAdapter::closeStakes(const QString& room, int round, const QHash<QString, qint64>& credits)
{
    m_world->closeStakes(room, round, credits);
    return m_world->commit();
}

GameWorld::Outcome WorldGameAdapter::payGift(const QString& senderId, const QString& anchorId, int giftId, qint64 coins)
{
    // A gift that cannot be recorded is not taken (its records' ids are used up).
    if (!m_world->canRecordGift())
        return Outcome::NotKept;
    // The record check comes first and the debit before the record, so a sender short of coins
    // leaves no gift record; a commit failing after both gives NotKept.
    if (!m_world->debit(senderId, coins))
        return Outcome::Short;
    m_world->giftSent(senderId, anchorId, giftId, coins);
    return m_world->commit() ? Outcome::Done : Outcome::NotKept;
}

QString WorldGameAdapter::giftRefusal()
{
    return m_world->giftRefusal();
}

GameWorld::GiftInfo WorldGameAdapter::giftInfo(int giftId)
{
    const World::Gift* gift = m_world->gift(giftId);
    // An unknown gift id gives an empty GiftInfo.
    return gift ? GiftInfo{gift->name, gift->icon} : GiftInfo();
}

qint64 WorldGameAdapter::giftPrice(int giftId) { return m_world->giftPrice(giftId); }

void WorldGameAdapter::giftSent(const QString& senderId, const QString& anchorId, int giftId, qint64 coins)
{
    m_world->giftSent(senderId, anchorId, giftId, coins);
    m_world->commit();
}

GameWorld::LiveCheck WorldGameAdapter::mayStartLive(const QString& anchorId, int gameId)
{
    LiveCheck check;
    const World::User* user = m_world->user(anchorId);
    // Only users of type "1" count as anchors; gameId is not consulted.
    if (!user || user->type != QLatin1String("1")) {
        check.reason = QStringLiteral("not an anchor");
        return check;
    }
    // A non-empty liveBan text is itself the refusal reason.
    if (!user->liveBan.isEmpty()) {
        check.reason = user->liveBan;
        return check;
    }
    check.allowed = true;
    return check;
}

void WorldGameAdapter::setLive(const QString& anchorId, bool live, int gameId)
{
    m_world->setLive(anchorId, live, gameId);
}

GameWorld::GameConfig WorldGameAdapter::gameConfig(int gameId)
{
    GameConfig config;
    for (const World::Game& g : m_world->games()) {
        if (g.id != gameId)
            continue;
        config.known = true;
        config.name = g.name;
        config.preTime = g.preTime;
        config.betTime = g.betTime;
        config.postTime = g.postTime;
        config.intervalTime = g.intervalTime;
        config.maxBet = g.maxBet;
        // Chips are parsed leniently: "10, 50,,x,100" gives 10, 50 and 100, since the empty part
        // is skipped and "x" parses to 0, which is dropped like any non-positive value.
        const QStringList chips = g.betOption.split(u',', Qt::SkipEmptyParts);
        for (const QString& chip : chips) {
            const qint64 value = chip.trimmed().toLongLong();
            if (value > 0)
                config.chips.append(value);
        }
        for (const QJsonValue& segment : g.payoutConfig)
            config.segments.append(segment.toObject().value(QLatin1String("id")).toInt());
        for (const QJsonValue& card : g.cardList)
            config.odds.append(card.toObject().value(QLatin1String("multi")).toVariant().toDouble());
        // Only the first game with the id is used; with none, config.known stays false.
        break;
    }
    return config;
}

GameWorld::Profile WorldGameAdapter::profile(const QString& userId)
{
    const World::User* user = m_world->user(userId);
    // Users unknown to World get the base class's profile.
    if (!user)
        return GameWorld::profile(userId);
    return Profile{user->nickname, user->avatar, user->level, user->gender, user->isOperator};
}

QList<int> WorldGameAdapter::giftIds()
{
    QList<int> ids;
    // Ids come in World's gift order.
    for (const World::Gift& g : m_world->gifts())
        ids.append(g.id);
    return ids;
}

} // namespace devserver
