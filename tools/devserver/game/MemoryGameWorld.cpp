/*
 * Keeps a stand-alone world in hashes: accounts by user id, gift prices by gift id and game
 * configurations by game id. Test setup fills them, and the GameWorld overrides read them. Setters
 * other than addUser() do nothing for an id with no account.
 */
#include "devserver/game/MemoryGameWorld.h"
#include <algorithm>

namespace devserver {

void MemoryGameWorld::addUser(const QString& userId, const QString& token, const QString& displayName,
                              const QString& avatar, qint64 coins, bool anchor)
{
    // operator[] creates a missing account. A repeated call overwrites only these six fields and
    // keeps the live state, ban and level.
    Account& a = m_accounts[userId];
    a.token = token;
    a.displayName = displayName.isEmpty() ? userId : displayName;
    a.avatar = avatar;
    a.coins = coins;
    a.anchor = anchor;
}

void MemoryGameWorld::setBalance(const QString& userId, qint64 coins)
{
    auto it = m_accounts.find(userId);
    if (it != m_accounts.end())
        it->coins = coins;
}

void MemoryGameWorld::setGiftPrice(int giftId, qint64 coins)
{
    m_giftPrices.insert(giftId, coins);
}

void MemoryGameWorld::setGameConfig(int gameId, const GameConfig& config)
{
    GameConfig& stored = m_games[gameId];
    // The flag is set after the copy, so every stored configuration counts as known.
    stored = config;
    stored.known = true;
}

void MemoryGameWorld::setLiveBan(const QString& anchorId, const QString& reason)
{
    auto it = m_accounts.find(anchorId);
    if (it != m_accounts.end())
        it->liveBan = reason;
}

bool MemoryGameWorld::isLive(const QString& anchorId) const
{
    auto it = m_accounts.constFind(anchorId);
    return it != m_accounts.constEnd() && it->live;
}

const MemoryGameWorld::Account* MemoryGameWorld::account(const QString& userId) const
{
    auto it = m_accounts.constFind(userId);
    return it == m_accounts.constEnd() ? nullptr : &*it;
}

GameWorld::SessionCheck MemoryGameWorld::checkSession(const QString& userId, const QString& token)
{
    SessionCheck check;
    auto it = m_accounts.constFind(userId);
    // This is set before the token check, so a refusal still tells whether the id names an
    // account.
    check.knownUser = it != m_accounts.constEnd();
    // An empty token never passes, so an account added without one cannot log in.
    if (it == m_accounts.constEnd() || token.isEmpty() || it->token != token) {
        check.reason = QStringLiteral("invalid session");
        return check;
    }
    check.accepted = true;
    check.displayName = it->displayName;
    check.avatar = it->avatar;
    return check;
}

qint64 MemoryGameWorld::balance(const QString& userId)
{
    auto it = m_accounts.constFind(userId);
    return it == m_accounts.constEnd() ? 0 : it->coins;
}

bool MemoryGameWorld::debit(const QString& userId, qint64 coins)
{
    auto it = m_accounts.find(userId);
    // Negative amounts are refused. A balance equal to the amount is debited to zero (100 less
    // 100), while 101 against 100 fails and leaves the balance untouched.
    if (it == m_accounts.end() || coins < 0 || it->coins < coins)
        return false;
    it->coins -= coins;
    return true;
}

void MemoryGameWorld::credit(const QString& userId, qint64 coins)
{
    auto it = m_accounts.find(userId);
    // Zero, negative amounts and unknown ids are ignored.
    if (it != m_accounts.end() && coins > 0)
        it->coins += coins;
}

qint64 MemoryGameWorld::giftPrice(int giftId)
{
    return m_giftPrices.value(giftId, -1);
}

GameWorld::LiveCheck MemoryGameWorld::mayStartLive(const QString& anchorId, int)
{
    LiveCheck check;
    auto it = m_accounts.constFind(anchorId);
    // A missing or non-anchor account is refused before any ban is looked at.
    if (it == m_accounts.constEnd() || !it->anchor) {
        check.reason = QStringLiteral("not an anchor");
        return check;
    }
    if (!it->liveBan.isEmpty()) {
        check.reason = it->liveBan;
        return check;
    }
    check.allowed = true;
    return check;
}

void MemoryGameWorld::setLive(const QString& anchorId, bool live, int gameId)
{
    auto it = m_accounts.find(anchorId);
    if (it == m_accounts.end())
        return;
    it->live = live;
    // The game id is stored on going offline too.
    it->liveGameId = gameId;
}

GameWorld::GameConfig MemoryGameWorld::gameConfig(int gameId)
{
    return m_games.value(gameId);
}

GameWorld::Profile MemoryGameWorld::profile(const QString& userId)
{
    auto it = m_accounts.constFind(userId);
    // An unknown user gets the base profile, named by his id. Gender and operator stay at their
    // defaults for every user.
    if (it == m_accounts.constEnd())
        return GameWorld::profile(userId);
    Profile p;
    p.name = it->displayName;
    p.avatar = it->avatar;
    p.level = it->level;
    return p;
}

QList<int> MemoryGameWorld::giftIds()
{
    // QHash keys come in no fixed order, so they are sorted ascending.
    QList<int> ids = m_giftPrices.keys();
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace devserver
