/*
 * Drives the game rounds of every live room. GameServer's liveChanged creates or drops a Room
 * whose rules come from the per-game factory, and the timer (or advance) calls tick once per
 * simulated second. Each tick retries stake closings the world did not store, lets bots bet,
 * counts the phase down and walks Starting, Betting, Revealing (once per bet window), Settled and
 * Waiting, letting the rules act at each phase end. Player commands registered on the server place
 * and clear stakes, start rounds and pass anchor actions to the rules. Settlement results are kept
 * per user for "playgame" replies and for stakers who missed them.
 */
#include "devserver/game/RoundEngine.h"
#include "devserver/game/BetString.h"
#include <QDateTime>
#include <QJsonArray>
#include <QTimer>
#include <algorithm>
#include <iterator>

namespace devserver {

namespace RoundEngineDetail {

// Rankings (stake leaders and winners) are cut to this many entries.
constexpr int kRankSize = 10;
// At most this many gift ids are offered to a winner.
constexpr int kGiftOffer = 3;

const QString kStartGame = QStringLiteral("startgame");
const QString kBet = QStringLiteral("bet");
const QString kClearBet = QStringLiteral("clearbet");
const QString kHistory = QStringLiteral("history");

} // namespace RoundEngineDetail

// All per-room state, owned through a unique_ptr in m_rooms under the room's name.
struct RoundEngine::Room {
    Room(GameServer* server, const QString& name, const QString& anchor, int gameId, std::unique_ptr<GameRules> r)
        : round(server, name, anchor, gameId), rules(std::move(r))
    {
    }
    Round round;
    std::unique_ptr<GameRules> rules;
    QJsonArray history;
    QJsonArray winners; // the ranking of the last settlement, while it is shown
    int idle = 0;       // seconds spent waiting without the anchor
    int stakeRound = 0; // the running round's number for the world's stakes
    // What the settlement told each user of the round (the "result" sent), while it is shown: a "playgame"
    // reply of the settled round carries the user's own.
    QHash<QString, QJsonObject> results;
    // The settlement a staker did not hear (his link was down or he was not in the room), until a "playgame"
    // of his in this room tells it: his last one, with the round's start and his stake.
    QHash<QString, QJsonObject> unheard;
};

RoundEngine::RoundEngine(GameServer* server, QObject* parent) : RoundEngine(server, Options(), parent) {}

RoundEngine::RoundEngine(GameServer* server, const Options& options, QObject* parent)
    : QObject(parent), m_server(server), m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &RoundEngine::tick);
    connect(server, &GameServer::liveChanged, this, &RoundEngine::onLiveChanged);

    // The server may outlive the engine: its handlers then do nothing.
    QPointer<RoundEngine> self(this);
    // Wraps a member function in a command handler that checks the QPointer on every call.
    auto handler = [self](void (RoundEngine::*method)(const GameServer::CommandContext&)) {
        return [self, method](const GameServer::CommandContext& ctx) {
            if (self)
                (self.data()->*method)(ctx);
        };
    };
    server->setCommandHandler(RoundEngineDetail::kStartGame, handler(&RoundEngine::onStartGame));
    server->setCommandHandler(RoundEngineDetail::kBet, handler(&RoundEngine::onBet));
    server->setCommandHandler(RoundEngineDetail::kClearBet, handler(&RoundEngine::onClearBet));
    server->setCommandHandler(RoundEngineDetail::kHistory, handler(&RoundEngine::onHistory));
    server->setCommandHandler(QStringLiteral("draw"), handler(&RoundEngine::onAnchorCommand));
    server->setCommandHandler(QStringLiteral("flop"), handler(&RoundEngine::onAnchorCommand));
    // The round state is filled first; tellUnheardResult then reads the round status to decide
    // whether the missed result still needs adding.
    server->setPlayGameState([self](const QString& roomName, const QString& userName, QJsonObject& reply) {
        if (!self)
            return;
        self->fillPlayGame(roomName, userName, reply);
        self->tellUnheardResult(roomName, userName, reply);
    });
    // Seeds the generator and starts or stops the timer, after all connections are in place.
    setOptions(options);
}

RoundEngine::~RoundEngine() = default;

void RoundEngine::setOptions(const Options& options)
{
    m_options = options;
    // A nonzero seed makes bot stakes and every room's draws repeatable, because room generators
    // are seeded from this one. A seed of 0 takes a system-random seed.
    if (options.seed != 0)
        m_random.seed(options.seed);
    else
        m_random.seed(QRandomGenerator::system()->generate());
    // With secondMs <= 0 no timer runs, and the clock moves only through advance.
    if (options.secondMs > 0)
        m_timer->start(options.secondMs);
    else
        m_timer->stop();
}

void RoundEngine::setRules(int gameId, RulesFactory factory)
{
    m_factories.insert(gameId, std::move(factory));
}

void RoundEngine::setDefaultRules(RulesFactory factory)
{
    m_defaultFactory = std::move(factory);
}

void RoundEngine::advance(int seconds)
{
    // Each iteration is one simulated second, exactly as a timer tick.
    for (int i = 0; i < seconds; ++i)
        tick();
}

const Round* RoundEngine::round(const QString& roomName) const
{
    auto it = m_rooms.find(roomName);
    return it == m_rooms.end() ? nullptr : &it->second->round;
}

GameRules* RoundEngine::rules(const QString& roomName) const
{
    auto it = m_rooms.find(roomName);
    return it == m_rooms.end() ? nullptr : it->second->rules.get();
}

QJsonArray RoundEngine::history(const QString& roomName) const
{
    auto it = m_rooms.find(roomName);
    return it == m_rooms.end() ? QJsonArray() : it->second->history;
}

QList<int> RoundEngine::openBetIndices(const QString& roomName) const
{
    auto it = m_rooms.find(roomName);
    if (it == m_rooms.end() || it->second->round.status() != Round::Betting)
        return {};
    // Outside Betting no index is open, so the list is empty.
    return it->second->rules->betIndices(it->second->round);
}

// ---- lives and the clock -----------------------------------------------------------------------------

void RoundEngine::onLiveChanged(const QString& roomName, const QString& anchor, int gameId, bool live)
{
    // Any other live change on an existing room (a new game, a new anchor, or the live ending)
    // refunds the unsettled round and drops the room.
    auto it = m_rooms.find(roomName);
    if (it != m_rooms.end()) {
        // A repeated "startlive" of the same game (the anchor's client after a new login) keeps the round.
        if (live && it->second->round.gameId() == gameId && it->second->round.anchor() == anchor)
            return;
        refundRound(*it->second);
        m_rooms.erase(it);
    }
    if (!live || !m_server)
        return;
    // The factory registered for the game id is used, else the default one. A missing factory, or
    // one returning null, leaves the live room without rounds.
    const RulesFactory factory = m_factories.value(gameId, m_defaultFactory);
    std::unique_ptr<GameRules> rules = factory ? factory(gameId) : nullptr;
    if (!rules)
        return;
    auto room = std::make_unique<Room>(m_server, roomName, anchor, gameId, std::move(rules));
    // Each room's generator is derived from the engine's, so a fixed seed fixes every room's
    // draws.
    room->round.m_random.seed(m_random.generate());
    // Loaded here for snapshots before the first round; startRound loads it again.
    room->round.m_config = m_server->world()->gameConfig(gameId);
    m_rooms.emplace(roomName, std::move(room));
}

void RoundEngine::tick()
{
    if (!m_server)
        return;
    // Stake closings the world refused earlier are retried once per tick.
    closeUnclosed();
    // The names are copied first because the loop erases rooms, so each one is looked up again
    // before use.
    QStringList names;
    for (const auto& [name, room] : m_rooms)
        names.append(name);
    for (const QString& name : names) {
        auto it = m_rooms.find(name);
        if (it == m_rooms.end())
            continue;
        if (!m_server->room(name)) {
            // The server dropped its rooms (it stopped).
            refundRound(*it->second);
            m_rooms.erase(it);
            continue;
        }
        Room& room = *it->second;
        Round& r = room.round;
        if (r.m_status == Round::Waiting) {
            // An anchor in his room starts the rounds himself; while the link of one who went live himself
            // is lost, no round opens without him (his live ends if he does not come back in time).
            if (anchorPresent(room) || m_server->isAnchorAway(name))
                room.idle = 0;
            else if (++room.idle >= m_options.idleStartSeconds)
                startRound(room);
            continue;
        }
        // Bots stake before the countdown, while the window is still open.
        if (r.m_status == Round::Betting)
            betByBots(room);
        // The phase ends on the tick that brings m_left to 0 or below.
        --r.m_left;
        runDuePhases(room);
    }
}

void RoundEngine::runDuePhases(Room& room)
{
    // This is a loop because a phase of length 0 (or one the rules ended early) is followed at
    // once by the next phase. It stops at Waiting, which has no countdown.
    while (room.round.m_status != Round::Waiting && room.round.m_left <= 0)
        endPhase(room);
}

void RoundEngine::endPhase(Room& room)
{
    Round& r = room.round;
    // The rules act first. If they raise m_left, the phase goes on and the switch is skipped until
    // it runs out again.
    room.rules->phaseEnding(r);
    // The rules did what the anchor left undone and take a moment to show it.
    if (r.m_left > 0)
        return;
    switch (r.m_status) {
    case Round::Starting:
        // Phase order: with betWindows 2 it runs Starting, Betting 1, Revealing 1, Betting 2,
        // Revealing 2, Settled, then Waiting.
        windowPhase(room, Round::Betting, 1);
        break;
    case Round::Betting:
        windowPhase(room, Round::Revealing, r.m_window);
        break;
    case Round::Revealing:
        if (r.m_window < room.rules->betWindows())
            windowPhase(room, Round::Betting, r.m_window + 1);
        else
            settle(room);
        break;
    default:
        // Reached from Settled. The round's stakes and winners are dropped here; results stay
        // until the next startRound, but fillPlayGame reads them only while Settled.
        r.m_status = Round::Waiting;
        r.m_left = 0;
        r.m_stakes.clear();
        room.winners = QJsonArray();
        room.idle = 0;
        break;
    }
}

int RoundEngine::phaseLength(const Round& round, int status) const
{
    const GameWorld::GameConfig& c = round.config();
    // A positive value in the game's config wins over the option: betTime 0 in the config with
    // option 15 gives 15 seconds.
    auto pick = [](int configured, int fallback) { return configured > 0 ? configured : fallback; };
    switch (status) {
    case Round::Starting:
        return pick(c.preTime, m_options.preTime);
    case Round::Betting:
        return pick(c.betTime, m_options.betTime);
    case Round::Revealing:
        return pick(c.postTime, m_options.postTime);
    default:
        // Settled uses intervalTime, the pause before the room goes back to Waiting.
        return pick(c.intervalTime, m_options.intervalTime);
    }
}

bool RoundEngine::anchorPresent(const Room& room) const
{
    const QString& anchor = room.round.anchor();
    // The anchor counts as present only when he is both connected and listed in the room.
    return m_server->isConnected(anchor) && m_server->usersInRoom(room.round.roomName()).contains(anchor);
}

// ---- the phases --------------------------------------------------------------------------------------

void RoundEngine::startRound(Room& room)
{
    Round& r = room.round;
    // The config is re-read at each start, so configuration changes take effect from the next
    // round.
    r.m_config = m_server->world()->gameConfig(r.gameId());
    ++r.m_number;
    r.m_status = Round::Starting;
    r.m_window = 0;
    r.m_left = phaseLength(r, Round::Starting);
    r.m_stakes.clear();
    r.m_startTime = QDateTime::currentSecsSinceEpoch();
    room.winners = QJsonArray();
    room.results.clear();
    room.idle = 0;
    // Stake round numbers come from an engine-wide counter, unlike the per-room number; they key
    // the world's stake calls together with the room name.
    room.stakeRound = ++m_stakeRounds;
    r.broadcast(RoundEngineDetail::kStartGame, QJsonObject{{QStringLiteral("game_id"), r.gameId()}});
    // The rules draw their round state after "startgame" goes out. runDuePhases then moves on at
    // once if the pre-time is 0.
    room.rules->roundStarted(r);
    runDuePhases(room);
}

void RoundEngine::windowPhase(Room& room, int status, int window)
{
    Round& r = room.round;
    r.m_status = status;
    r.m_window = window;
    // left_time in the message is the full length of the new phase.
    r.m_left = phaseLength(r, status);
    QJsonObject data{{QStringLiteral("bet_index"), window}, {QStringLiteral("left_time"), r.m_left}};
    const bool opening = status == Round::Betting;
    if (opening)
        room.rules->fillStartBet(r, data);
    else
        room.rules->fillEndBet(r, data);
    r.broadcast(opening ? QStringLiteral("startbet") : QStringLiteral("endbet"), data);
}

void RoundEngine::settle(Room& room)
{
    Round& r = room.round;
    r.m_status = Round::Settled;
    r.m_left = phaseLength(r, Round::Settled);
    const QHash<QString, GameRules::Payout> payouts = room.rules->settle(r);
    GameWorld* world = m_server->world();

    // Winners by coins won, the earlier bettor first among equals.
    QStringList winners;
    // Winners start in first-stake order; the stable sort by coins won keeps that order among
    // ties. With A 200, B 500, C 200, the ranking is B, A, C. A payout to someone with no stake is
    // ignored.
    for (const QString& user : r.bettors()) {
        if (payouts.value(user).coins > 0)
            winners.append(user);
    }
    std::stable_sort(winners.begin(), winners.end(), [&payouts](const QString& a, const QString& b) {
        return payouts.value(a).coins > payouts.value(b).coins;
    });
    room.winners = QJsonArray();
    // Only winners get credits; losing stakes were taken at bet time and are not returned.
    QHash<QString, qint64> credits;
    for (const QString& user : winners) {
        credits.insert(user, payouts.value(user).coins);
        if (room.winners.size() < RoundEngineDetail::kRankSize)
            room.winners.append(rankEntry(user, payouts.value(user).coins));
    }
    // A round without stakes has nothing to close in the world.
    if (!r.m_stakes.isEmpty())
        closeStakes(r.roomName(), room.stakeRound, credits);

    // The newest entry goes first, and the list is trimmed to historySize; a negative size keeps
    // none.
    room.history.prepend(room.rules->historyEntry(r));
    while (room.history.size() > qMax(0, m_options.historySize))
        room.history.removeLast();

    const QList<int> gifts = world->giftIds();
    // What a staker did not hear long ago is no news any more.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Missed results older than kUnheardSeconds, counted from their settle time, are dropped.
    for (auto it = room.unheard.begin(); it != room.unheard.end();) {
        if (now - it->value(QStringLiteral("settle_time")).toInteger() > kUnheardSeconds)
            it = room.unheard.erase(it);
        else
            ++it;
    }
    const QStringList present = r.users();
    // Everyone in the room is told, stakers or not (non-stakers get zeros), and so are stakers who
    // left.
    QStringList told = present;
    for (const QString& user : r.bettors())
        if (!told.contains(user))
            told.append(user);
    for (const QString& user : std::as_const(told)) {
        const GameRules::Payout payout = payouts.value(user);
        QJsonArray offer;
        for (int gift : gifts) {
            // Gifts are offered only to winners: up to three ids, in the world's order, whose
            // price is at most the coins won. A win of 50 with prices 10, 100, 20, 30, 5 offers
            // the gifts priced 10, 20 and 30.
            if (payout.coins <= 0 || offer.size() >= RoundEngineDetail::kGiftOffer)
                break;
            if (world->giftPrice(gift) <= payout.coins)
                offer.append(gift);
        }
        const QJsonObject result{{QStringLiteral("win_count"), payout.winCount},
                                 {QStringLiteral("win_chips"), payout.coins},
                                 {QStringLiteral("leaderboard_list"), room.winners},
                                 {QStringLiteral("gift_ids"), offer}};
        // Kept for every user told, so a later "playgame" of this settled round can repeat it.
        room.results.insert(user, result);
        // Sent now only to a user who is in the room and connected; an older missed result of his
        // is then discarded.
        if (present.contains(user) && m_server->isConnected(user)) {
            r.send(user, QStringLiteral("result"), result);
            room.unheard.remove(user);
            continue;
        }
        // A staker away from the room, or whose link is down: told when he is back.
        qint64 staked = 0;
        for (const Round::Stake& stake : r.stakesOf(user))
            staked += stake.coins;
        // Replaces any earlier entry of the user, so only his latest missed result is kept.
        room.unheard.insert(user, QJsonObject{{QStringLiteral("start_time"), r.startTime()},
                                              {QStringLiteral("settle_time"), now},
                                              {QStringLiteral("bet_chips"), staked},
                                              {QStringLiteral("win_count"), payout.winCount},
                                              {QStringLiteral("win_chips"), payout.coins}});
    }

    for (const QString& user : winners) {
        const qint64 coins = payouts.value(user).coins;
        // One "bigwin" broadcast per winner at or above bigWinCoins, in ranking order.
        if (coins < m_options.bigWinCoins)
            continue;
        const GameWorld::Profile profile = world->profile(user);
        r.broadcast(QStringLiteral("bigwin"), QJsonObject{{QStringLiteral("user_name"), profile.name},
                                                          {QStringLiteral("user_icon"), profile.avatar},
                                                          {QStringLiteral("game_name"), r.config().name},
                                                          {QStringLiteral("win_chips"), coins}});
    }
}

void RoundEngine::refundRound(Room& room)
{
    Round& r = room.round;
    // Only a round in Starting, Betting or Revealing with stakes is refunded. A settled round has
    // already closed its stakes, and a waiting one has none.
    if (r.m_status == Round::Waiting || r.m_status == Round::Settled || !m_server || r.m_stakes.isEmpty())
        return;
    QHash<QString, qint64> credits;
    qint64 total = 0;
    for (const Round::Stake& s : std::as_const(r.m_stakes)) {
        // Each user gets back the full sum of his stakes.
        credits[s.user] += s.coins;
        total += s.coins;
    }
    // Clearing the stakes before closing means a second refund of the same round finds nothing.
    r.m_stakes.clear();
    qInfo("devserver: round %d of %s will not be settled: %lld coins staked by %lld users go back", r.number(),
          qPrintable(r.roomName()), qlonglong(total), qlonglong(credits.size()));
    // A refund is a closing whose credits equal the stakes, queued like a settlement.
    closeStakes(r.roomName(), room.stakeRound, credits);
}

void RoundEngine::refundOpenRounds()
{
    for (auto& [name, room] : m_rooms) {
        refundRound(*room);
        // Waiting stops the countdown, so no phase of the refunded round runs again.
        room->round.m_status = Round::Waiting;
        room->round.m_left = 0;
    }
    closeUnclosed();
}

void RoundEngine::closeStakes(const QString& roomName, int round, const QHash<QString, qint64>& credits)
{
    // The closing is queued first; if the world refuses it, it stays queued for the next tick's
    // retry.
    m_unclosed.append(Unclosed{roomName, round, credits});
    closeUnclosed();
}

void RoundEngine::closeUnclosed()
{
    if (!m_server)
        return;
    for (auto it = m_unclosed.begin(); it != m_unclosed.end();) {
        // Balance updates go only to users with credits, and only after the world has stored the
        // closing.
        if (!m_server->world()->closeStakes(it->roomName, it->round, it->credits)) {
            qWarning("devserver: the end of round %d of %s was not stored; tried again in a second", it->round,
                     qPrintable(it->roomName));
            ++it;
            continue;
        }
        for (auto credit = it->credits.cbegin(); credit != it->credits.cend(); ++credit)
            sendBalance(it->roomName, credit.key());
        it = m_unclosed.erase(it);
    }
}

// ---- stakes ------------------------------------------------------------------------------------------

RoundEngine::Refusal RoundEngine::placeBet(Room& room, const QString& user, const QString& betString)
{
    Round& r = room.round;
    // Checks run in this order: anchor, phase, parse, the rules' own refusal, the stake cap, then
    // the world's take. Stakes are recorded only after the world has taken the coins.
    if (user == r.anchor())
        return {GameServer::kErrorForbidden, QStringLiteral("主播不能下注")};
    if (r.m_status != Round::Betting)
        return {GameServer::kErrorRefused, QStringLiteral("现在不能下注")};
    QList<BetString::Piece> pieces;
    if (!BetString::parse(betString, pieces))
        return {GameServer::kErrorBadRequest, QStringLiteral("下注内容无效")};
    QList<Round::Stake> stakes;
    for (const BetString::Piece& p : pieces)
        stakes.append({user, r.m_window, p.index, p.coins});
    const QString refused = room.rules->refuseBet(r, user, stakes);
    if (!refused.isEmpty())
        return {GameServer::kErrorRefused, refused};
    qint64 total = 0;
    for (const Round::Stake& s : stakes)
        total += s.coins;
    const qint64 cap = r.config().maxBet;
    // The cap counts the user's earlier stakes in this round as well. With a cap of 1000, 800
    // placed and 300 new, 1100 exceeds the cap and the bet is refused. It applies only when the
    // rules cap stakes.
    if (cap > 0 && room.rules->capsStakes(r) && r.totalOf(user) + total > cap)
        return {GameServer::kErrorRefused, QStringLiteral("本局竞猜上限%1").arg(cap)};
    // The whole bet is taken as one total, so it is kept or refused as a unit.
    switch (m_server->world()->takeStake(r.roomName(), room.stakeRound, user, total)) {
    case GameWorld::Outcome::Done:
        break;
    case GameWorld::Outcome::Short:
        return {GameServer::kErrorBalance, QStringLiteral("余额不足")};
    case GameWorld::Outcome::NotKept:
        return {GameServer::kErrorRefused, GameServer::kNotKeptMessage};
    }

    // The broadcast carries only this bet's pieces, together with the updated stake ranking.
    r.m_stakes.append(stakes);
    r.broadcast(RoundEngineDetail::kBet, QJsonObject{{QStringLiteral("user_id"), user.toLongLong()},
                                                     {QStringLiteral("user_bets"), Round::betString(stakes)},
                                                     {QStringLiteral("leaderboard_list"), stakeRanking(r)}});
    sendBalance(r.roomName(), user);
    return {};
}

void RoundEngine::betByBots(Room& room)
{
    Round& r = room.round;
    // Bots skip the phase's last second, since this runs before the tick's decrement ends the
    // phase.
    if (m_options.bots.isEmpty() || r.m_left <= 1)
        return;
    const QList<qint64> chips = r.config().chips.isEmpty() ? QList<qint64>{10} : r.config().chips;
    for (const QString& bot : m_options.bots) {
        // botChance is a percentage: bounded(100) yields 0 to 99, so 30 lets about three bots in
        // ten stake each second.
        if (m_random.bounded(100) >= m_options.botChance)
            continue;
        // Bots stake the smaller chips.
        const qint64 chip = chips.at(m_random.bounded(qMin<qsizetype>(2, chips.size())));
        const QString bet = room.rules->botBet(r, bot, chip, m_random);
        // A bot's refused bet is dropped without a reply.
        if (!bet.isEmpty())
            placeBet(room, bot, bet);
    }
}

void RoundEngine::sendBalance(const QString& roomName, const QString& user) const
{
    // When the room is gone, the reply goes out with room id -1.
    const std::optional<sfs::Room> room = m_server->room(roomName);
    m_server->replyJson(user, QStringLiteral("updatechips"),
                        QJsonObject{{QStringLiteral("user_chips"), m_server->world()->balance(user)}},
                        room ? room->id() : -1);
}

QJsonObject RoundEngine::rankEntry(const QString& user, qint64 coins) const
{
    const GameWorld::Profile profile = m_server->world()->profile(user);
    return QJsonObject{{QStringLiteral("user_id"), user.toLongLong()},
                       {QStringLiteral("user_name"), profile.name},
                       {QStringLiteral("user_icon"), profile.avatar},
                       {QStringLiteral("user_chips"), coins}};
}

QJsonArray RoundEngine::stakeRanking(const Round& round) const
{
    QStringList users = round.bettors();
    // Ranked by total staked, with ties kept in first-stake order, then cut to kRankSize.
    std::stable_sort(users.begin(), users.end(),
                     [&round](const QString& a, const QString& b) { return round.totalOf(a) > round.totalOf(b); });
    QJsonArray out;
    for (const QString& user : users.mid(0, RoundEngineDetail::kRankSize))
        out.append(rankEntry(user, round.totalOf(user)));
    return out;
}

// ---- commands ----------------------------------------------------------------------------------------

RoundEngine::Room* RoundEngine::senderRoom(const GameServer::CommandContext& ctx)
{
    // An empty or unknown live room is answered with an error here, and the caller just returns.
    auto it = m_rooms.find(ctx.liveRoom);
    if (ctx.liveRoom.isEmpty() || it == m_rooms.end()) {
        m_server->replyError(ctx.userName, ctx.command, GameServer::kErrorNotInRoom, QStringLiteral("不在直播间"));
        return nullptr;
    }
    return it->second.get();
}

void RoundEngine::onStartGame(const GameServer::CommandContext& ctx)
{
    Room* room = senderRoom(ctx);
    if (!room)
        return;
    if (ctx.userName != room->round.anchor()) {
        m_server->replyError(ctx.userName, ctx.command, GameServer::kErrorForbidden,
                             QStringLiteral("只有主播可以开始游戏"));
        return;
    }
    const int status = room->round.status();
    // The anchor may also start a round during Settled, which cuts the result display short;
    // startRound clears the old stakes.
    if (status != Round::Waiting && status != Round::Settled) {
        m_server->replyError(ctx.userName, ctx.command, GameServer::kErrorRefused, QStringLiteral("本局游戏尚未结束"));
        return;
    }
    startRound(*room);
}

void RoundEngine::onBet(const GameServer::CommandContext& ctx)
{
    Room* room = senderRoom(ctx);
    if (!room)
        return;
    // Success needs no reply here: placeBet has already broadcast the bet and sent the balance.
    const Refusal refusal = placeBet(*room, ctx.userName, ctx.params.toString("user_bets"));
    if (refusal)
        m_server->replyError(ctx.userName, ctx.command, refusal.code, refusal.message);
}

void RoundEngine::onClearBet(const GameServer::CommandContext& ctx)
{
    Room* room = senderRoom(ctx);
    if (!room)
        return;
    Round& r = room->round;
    // Only the stakes of the open window come back.
    auto isTaken = [&](const Round::Stake& s) { return s.user == ctx.userName && s.window == r.m_window; };
    QList<Round::Stake> taken;
    if (r.m_status == Round::Betting)
        std::copy_if(r.m_stakes.cbegin(), r.m_stakes.cend(), std::back_inserter(taken), isTaken);
    if (taken.isEmpty()) {
        m_server->replyError(ctx.userName, ctx.command, GameServer::kErrorRefused, QStringLiteral("没有可撤回的下注"));
        return;
    }
    qint64 total = 0;
    for (const Round::Stake& s : taken)
        total += s.coins;
    // If the world does not return the coins, the stakes stay in place.
    if (!m_server->world()->returnStake(r.roomName(), room->stakeRound, ctx.userName, total)) {
        m_server->replyError(ctx.userName, ctx.command, GameServer::kErrorRefused, GameServer::kNotKeptMessage);
        return;
    }
    // The same predicate that selected the returned stakes removes them.
    r.m_stakes.removeIf(isTaken);
    r.broadcast(RoundEngineDetail::kClearBet, QJsonObject{{QStringLiteral("user_id"), ctx.userName.toLongLong()},
                                                          {QStringLiteral("user_bets"), Round::betString(taken)},
                                                          {QStringLiteral("leaderboard_list"), stakeRanking(r)}});
    sendBalance(r.roomName(), ctx.userName);
}

void RoundEngine::onHistory(const GameServer::CommandContext& ctx)
{
    Room* room = senderRoom(ctx);
    if (!room)
        return;
    room->round.send(ctx.userName, RoundEngineDetail::kHistory,
                     QJsonObject{{RoundEngineDetail::kHistory, room->history}});
}

void RoundEngine::onAnchorCommand(const GameServer::CommandContext& ctx)
{
    Room* room = senderRoom(ctx);
    if (!room)
        return;
    if (ctx.userName != room->round.anchor()) {
        m_server->replyError(ctx.userName, ctx.command, GameServer::kErrorForbidden, QStringLiteral("只有主播可以操作"));
        return;
    }
    // An empty string from the rules means the command was accepted.
    const QString refused = room->rules->anchorCommand(room->round, ctx.command, ctx.params);
    if (!refused.isEmpty()) {
        m_server->replyError(ctx.userName, ctx.command, GameServer::kErrorRefused, refused);
        return;
    }
    // The rules may have ended the phase (endPhaseIn(0)), so due phases run now instead of waiting
    // for the next tick.
    runDuePhases(*room);
}

// ---- the resume path ---------------------------------------------------------------------------------

QJsonObject RoundEngine::roundState(const QString& roomName, const QString& userName) const
{
    QJsonObject state;
    fillPlayGame(roomName, userName, state);
    return state;
}

void RoundEngine::fillPlayGame(const QString& roomName, const QString& userName, QJsonObject& reply) const
{
    auto it = m_rooms.find(roomName);
    if (it == m_rooms.end())
        return;
    const Room& room = *it->second;
    const Round& r = room.round;
    QJsonArray betInfo;
    for (const QString& user : r.bettors())
        betInfo.append(QJsonObject{{QStringLiteral("user_id"), user.toLongLong()},
                                   {QStringLiteral("user_bets"), r.betStringOf(user)}});
    reply.insert(QStringLiteral("status"), r.status());
    // Waiting has no countdown, so left_time is reported as 0.
    reply.insert(QStringLiteral("left_time"), r.status() == Round::Waiting ? 0 : r.left());
    reply.insert(QStringLiteral("bet_index"), r.window());
    reply.insert(QStringLiteral("start_time"), r.startTime());
    reply.insert(QStringLiteral("bet_info"), betInfo);
    // A settled round shows its winners; otherwise the reply shows the current stake ranking.
    reply.insert(QStringLiteral("leaderboard_list"), r.status() == Round::Settled ? room.winners : stakeRanking(r));
    // A settled round's own result for the user, as its "result" told him (or would have).
    if (r.status() == Round::Settled && room.results.contains(userName)) {
        const QJsonObject own = room.results.value(userName);
        for (const char* key : {"win_count", "win_chips", "gift_ids"})
            reply.insert(QLatin1String(key), own.value(QLatin1String(key)));
    }
    // The rules fill their part last, so they can overwrite any key set above.
    room.rules->fillSnapshot(r, userName, reply);
}

void RoundEngine::tellUnheardResult(const QString& roomName, const QString& userName, QJsonObject& reply)
{
    auto it = m_rooms.find(roomName);
    if (it == m_rooms.end())
        return;
    Room& room = *it->second;
    // take removes the entry even when the checks below drop it, so a missed result is offered at
    // most once.
    const QJsonObject unheard = room.unheard.take(userName);
    if (unheard.isEmpty())
        return;
    // The round settled under way in the reply tells it itself; one settled long ago is no news.
    const Round& r = room.round;
    // Start times identify the round. If the settled round in this reply is the same one, its own
    // fields already carry the result.
    if (r.status() == Round::Settled && r.startTime() == unheard.value(QStringLiteral("start_time")).toInteger())
        return;
    // Too old to report; the entry is already removed.
    if (QDateTime::currentSecsSinceEpoch() - unheard.value(QStringLiteral("settle_time")).toInteger() > kUnheardSeconds)
        return;
    reply.insert(QStringLiteral("last_result"), unheard);
}

} // namespace devserver
