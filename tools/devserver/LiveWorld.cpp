/*
 * Keeps a demo world running on the game server: the seeded demo anchors' rooms, the bots that
 * watch them, and the clip streams behind them. start() builds an Anchor for each seeded demo
 * anchor, turns rooms that are live without their anchor logged in into demo lives, and makes the
 * bots, which connect and report ready. A timer, or advance(), calls tick(). Each tick reopens
 * demo rooms that stayed down for reopenSeconds and runs each bot's countdowns for entering,
 * chatting, betting, gifting and leaving. onLiveChanged() follows the game server: a closing room
 * sends its bots away, and a person going live replaces the clip and draws watchers.
 */
#include "devserver/LiveWorld.h"
#include "devserver/DemoStream.h"
#include "devserver/WorldBot.h"
#include "devserver/game/GameServer.h"
#include "devserver/game/RoundEngine.h"
#include "devserver/http/SeedData.h"
#include "devserver/http/World.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcLiveWorld, "devserver.world", QtWarningMsg)

namespace devserver {

namespace LiveWorldDetail {

// A demo anchor's room on the game server is this prefix followed by the anchor's id;
// liveAnchors() strips it again.
const QString kLivePrefix = QStringLiteral("live_");
// The cover of the resource host that names no anchor and no game.
const QString kDefaultCover = QStringLiteral("cover/default.jpg");

// Used in order; past the end of the list, names repeat with a number added.
const char* const kBotNames[] = {
    "小鱼儿", "夜猫子", "阿飞", "追风少年", "甜甜圈", "老王", "大眼睛", "路人甲", "星星", "木子",
    "开心果", "小白兔", "风一样", "橘子汽水", "山竹", "阿土", "糖豆", "可乐", "小熊", "一只猫",
};

// One is drawn at random whenever a bot chats with no text given.
const char* const kLines[] = {
    "主播好！", "来了来了", "这把押大", "666", "运气来了", "哈哈哈哈", "下注下注", "主播加油",
    "今天手气不错", "又输了……", "稳住，能赢", "冲冲冲", "好刺激", "这局必中", "主播好漂亮",
    "跟着主播押", "刚才那把太可惜了", "大家晚上好", "再来一局", "赢了赢了！",
};

// Bots send gifts they can afford many times over.
constexpr qint64 kBotGiftPriceLimit = 100;
// A bot whose balance falls below this gets coins again.
constexpr qint64 kBotLowBalance = 2000;
// Also each bot's balance when it is made.
constexpr qint64 kBotTopUp = 50000;
// Counted in ticks by tickBot() after a bot reports it was lost.
constexpr int kReconnectSeconds = 5;

} // namespace LiveWorldDetail

LiveWorld::LiveWorld(World* world, GameServer* server, RoundEngine* rounds, QObject* parent)
    : QObject(parent), m_world(world), m_server(server), m_rounds(rounds), m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &LiveWorld::tick);
    connect(server, &GameServer::liveChanged, this, &LiveWorld::onLiveChanged);
}

LiveWorld::~LiveWorld()
{
    stop();
}

bool LiveWorld::start(const Options& options, const QString& gameHost, int gamePort, const QString& zone)
{
    // Bots and streams from an earlier start are dropped first.
    stop();
    m_options = options;
    // A seed of 0 draws a random seed; any other value repeats the same sequence of draws.
    m_random.seed(options.seed != 0 ? options.seed : QRandomGenerator::system()->generate());
    // By default the clips are taken from a folder beside the program.
    if (m_options.clipDir.isEmpty())
        m_options.clipDir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("world/clips"));
    m_host = gameHost;
    m_port = gamePort;
    m_zone = zone;
    m_running = true;
    // Reset so that botsReady is emitted once for this start.
    m_announcedReady = false;

    for (const seed::AnchorRow& row : seed::kDemoAnchors) {
        Anchor a;
        a.id = QString::fromLatin1(row.id);
        a.gameId = row.gameId;
        m_anchors.append(a);
    }
    // An anchor who is logged in keeps his own live; only rooms that are open without him get the
    // clip.
    for (Anchor& a : m_anchors) {
        if (isLiveRoom(a.id) && !m_server->isLoggedIn(a.id))
            setDemoLive(a, true);
    }
    makeBots();
    // A secondMs of 0 starts no timer, so time moves only through advance().
    if (m_options.secondMs > 0)
        m_timer->start(m_options.secondMs);
    return true;
}

void LiveWorld::stop()
{
    m_timer->stop();
    for (WorldBot* bot : std::as_const(m_bots)) {
        // Disconnecting first keeps a leaving bot's lost or ready signals from reaching this
        // object while deletion waits for the event loop.
        bot->disconnect(this);
        bot->disconnectFromServer();
        bot->deleteLater();
    }
    m_bots.clear();
    // Every stream is asked to end first: those behind a server that stopped taking them share one second.
    for (Anchor& a : m_anchors)
        if (a.stream)
            a.stream->stopSoon();
    // Deleted only after every stream has been asked to stop.
    for (Anchor& a : m_anchors)
        delete a.stream;
    m_anchors.clear();
    m_running = false;
}

void LiveWorld::advance(int seconds)
{
    // Runs the given number of ticks at once, without the timer; tick() still does nothing while
    // not running.
    for (int i = 0; i < seconds; ++i)
        tick();
}

QStringList LiveWorld::demoAnchors() const
{
    QStringList out;
    for (const Anchor& a : m_anchors)
        out.append(a.id);
    return out;
}

QString LiveWorld::clipOf(const QString& anchorId) const
{
    return QDir(m_options.clipDir).filePath(anchorId + QStringLiteral(".flv"));
}

DemoStream* LiveWorld::streamOf(const QString& anchorId) const
{
    for (const Anchor& a : m_anchors) {
        if (a.id == anchorId)
            return a.stream;
    }
    return nullptr;
}

bool LiveWorld::isStreaming(const QString& anchorId) const
{
    const DemoStream* s = streamOf(anchorId);
    // A stream that was asked to stop, or that is waiting to restart, does not count.
    return s && s->isWanted() && s->isPublishing();
}

int LiveWorld::readyBots() const
{
    int n = 0;
    for (const WorldBot* bot : m_bots)
        n += bot->isReady() ? 1 : 0;
    return n;
}

bool LiveWorld::isSettled() const
{
    // True with no bots; a bot with no anchor only needs to be ready.
    return std::all_of(m_bots.begin(), m_bots.end(), [](const WorldBot* bot) {
        return bot->isReady() && (bot->anchor().isEmpty() || bot->isInRoom());
    });
}

QStringList LiveWorld::botsIn(const QString& anchorId) const
{
    QStringList out;
    for (const WorldBot* bot : m_bots) {
        if (bot->isInRoom() && bot->anchor() == anchorId)
            out.append(bot->id());
    }
    return out;
}

QString LiveWorld::botJoin(const QString& anchorId)
{
    // Returns an empty id when the room is not live or no bot can be found.
    if (!isLiveRoom(anchorId))
        return {};
    WorldBot* bot = idleBot();
    if (!bot) {
        // One from the busiest other room.
        int most = 0;
        // Takes the bot whose room holds the most bots; ties go to the first one found. With rooms
        // A holding 3 bots and B holding 2, a bot from A moves. Idle bots, and bots already bound
        // for this anchor, count 0.
        for (WorldBot* b : std::as_const(m_bots)) {
            const int n = b->isReady() && !b->anchor().isEmpty() && b->anchor() != anchorId
                              ? int(botsIn(b->anchor()).size()) : 0;
            if (n > most) {
                most = n;
                bot = b;
            }
        }
    }
    if (!bot)
        return {};
    botEnters(*bot, anchorId);
    return bot->id();
}

QString LiveWorld::botLeave(const QString& anchorId)
{
    for (WorldBot* bot : std::as_const(m_bots)) {
        // Takes the first ready bot bound for the room, whether or not it has entered yet.
        if (bot->isReady() && bot->anchor() == anchorId) {
            botLeaves(*bot);
            return bot->id();
        }
    }
    return {};
}

bool LiveWorld::botSay(const QString& anchorId, const QString& text)
{
    for (WorldBot* bot : std::as_const(m_bots)) {
        if (bot->isInRoom() && bot->anchor() == anchorId) {
            chat(*bot, text);
            return true;
        }
    }
    return false;
}

bool LiveWorld::botGift(const QString& anchorId, int giftId)
{
    QList<WorldBot*> inRoom;
    for (WorldBot* bot : std::as_const(m_bots))
        if (bot->isInRoom() && bot->anchor() == anchorId)
            inRoom.append(bot);
    if (inRoom.isEmpty())
        return false;
    const World::Gift* gift = m_world->gift(giftId);
    if (!gift)
        return false;
    // m_nextGiver moves on by one on each call, so successive gifts cycle through the bots in the
    // room: with 3 bots, the givers go 0, 1, 2, 0.
    sendGift(*inRoom.at(m_nextGiver++ % inRoom.size()), *gift);
    return true;
}

void LiveWorld::sendGift(WorldBot& bot, const World::Gift& gift)
{
    // Crediting the price when the balance falls short leaves enough for the gift.
    if (m_world->balance(bot.id()) < gift.price)
        m_world->credit(bot.id(), gift.price);
    bot.sendGift(gift.id, gift.name, gift.icon);
}

// ---- the clock ---------------------------------------------------------------------------------------

void LiveWorld::tick()
{
    if (!m_running)
        return;
    for (Anchor& a : m_anchors)
        tickAnchor(a);
    // A copy is walked, so changes to m_bots during the loop do not affect it.
    const QList<WorldBot*> bots = m_bots;
    for (WorldBot* bot : bots)
        tickBot(*bot);
}

void LiveWorld::tickAnchor(Anchor& a)
{
    // A room counts as up while it is a demo live, while its live room is open, or while its
    // anchor is logged in. Otherwise downFor counts ticks: with reopenSeconds at 30, the 30th tick
    // down reopens the room.
    if (a.demoLive || isLiveRoom(a.id) || m_server->isLoggedIn(a.id)) {
        a.downFor = 0;
        return;
    }
    if (++a.downFor >= m_options.reopenSeconds) {
        a.downFor = 0;
        m_server->openLive(a.id, a.gameId); // onLiveChanged() makes it the world's live again
    }
}

void LiveWorld::tickBot(WorldBot& bot)
{
    namespace D = LiveWorldDetail;
    if (!bot.isReady()) {
        // retryIn counts down only while no connection is under way; a lost bot starts it at
        // kReconnectSeconds.
        if (!bot.isConnecting() && --bot.retryIn <= 0)
            bot.connectTo(m_host, m_port, m_zone);
        return;
    }
    // Bots are topped up by a fixed amount so that betting and gifts never run out.
    if (m_world->balance(bot.id()) < D::kBotLowBalance)
        m_world->credit(bot.id(), D::kBotTopUp);

    if (bot.anchor().isEmpty()) {
        // When awayIn runs out, an idle bot enters a random live room, or waits another away
        // period when no room is live.
        if (--bot.awayIn <= 0) {
            const QStringList lives = liveAnchors();
            if (lives.isEmpty())
                bot.awayIn = range(m_options.awayMin, m_options.awayMax);
            else
                botEnters(bot, lives.at(range(0, int(lives.size()) - 1)));
        }
        return;
    }
    // A bot whose room closed under it leaves at once.
    if (!isLiveRoom(bot.anchor())) {
        botLeaves(bot);
        return;
    }
    // Chat, bets and gifts need the bot inside the room, but stayIn counts down as soon as the bot
    // has an anchor.
    if (bot.isInRoom()) {
        if (--bot.chatIn <= 0)
            chat(bot, QString());
        const QString roomName = D::kLivePrefix + bot.anchor();
        const QList<int> indices = m_rounds ? m_rounds->openBetIndices(roomName) : QList<int>();
        // betChance is a percentage, and bets happen only while the round engine reports open bet
        // positions.
        if (!indices.isEmpty() && range(0, 99) < m_options.betChance) {
            QList<qint64> chips = m_rounds->round(roomName)->config().chips;
            // A room with no chips bets 10; otherwise the stake is drawn from the first two chips,
            // so chips {10, 50, 100} give 10 or 50.
            if (chips.isEmpty())
                chips = {10};
            // Bots stake the smaller chips.
            bot.bet(indices.at(range(0, int(indices.size()) - 1)), chips.at(range(0, int(qMin<qsizetype>(2, chips.size())) - 1)));
        }
        // giftChancePerMille is out of 1000, drawn on each tick the bot spends in the room.
        if (range(0, 999) < m_options.giftChancePerMille) {
            // Mostly the small gifts; now and then a large one, whose animation the whole room sees.
            const bool large = range(0, 99) < m_options.largeGiftPercent;
            QList<World::Gift> choice;
            for (const World::Gift& g : m_world->gifts()) {
                // Small gifts cost at most kBotGiftPriceLimit and large ones more; when no gift of
                // the chosen size exists, nothing is sent.
                if (large ? g.price > D::kBotGiftPriceLimit : g.price <= D::kBotGiftPriceLimit)
                    choice.append(g);
            }
            if (!choice.isEmpty()) {
                sendGift(bot, choice.at(range(0, int(choice.size()) - 1)));
            }
        }
    }
    if (--bot.stayIn <= 0)
        botLeaves(bot);
}

void LiveWorld::botEnters(WorldBot& bot, const QString& anchorId)
{
    bot.enter(anchorId);
    bot.stayIn = range(m_options.stayMin, m_options.stayMax);
    // The first line comes sooner than later ones: with chatMax at 40, it comes after 2 to 20
    // ticks.
    bot.chatIn = range(2, qMax(2, m_options.chatMax / 2));
}

void LiveWorld::botLeaves(WorldBot& bot)
{
    bot.leave();
    // Away time starts at once, so the bot re-enters some live room once it has passed.
    bot.awayIn = range(m_options.awayMin, m_options.awayMax);
}

void LiveWorld::chat(WorldBot& bot, const QString& text)
{
    const int lines = int(std::size(LiveWorldDetail::kLines));
    bot.say(text.isEmpty() ? QString::fromUtf8(LiveWorldDetail::kLines[range(0, lines - 1)]) : text);
    // Every chat, given or random, sets the next random line between chatMin and chatMax ticks
    // away.
    bot.chatIn = range(m_options.chatMin, m_options.chatMax);
}

// ---- lives -------------------------------------------------------------------------------------------

void LiveWorld::onLiveChanged(const QString& roomName, const QString& anchor, int gameId, bool live)
{
    if (!m_running)
        return;
    Anchor* demo = nullptr;
    for (Anchor& a : m_anchors) {
        if (a.id == anchor)
            demo = &a;
    }
    // On a closing room, the demo stream stops and every bot bound for it leaves, whether or not
    // it had entered.
    if (!live) {
        if (demo)
            setDemoLive(*demo, false);
        for (WorldBot* bot : std::as_const(m_bots)) {
            if (bot->anchor() == anchor)
                botLeaves(*bot);
        }
        return;
    }
    // A live with no connected anchor is the world's own, so it becomes a demo live again.
    if (!m_server->isConnected(anchor)) {
        // The world's own live (opened with no session).
        if (demo)
            setDemoLive(*demo, true);
        return;
    }
    // A person went live: his clip gives way to his own stream, and a few bots come to watch. Over the
    // world's own live his is a new one, which the lists show from its own start. Its cover is his own picture:
    // a demo cover names the demo's game and line, which need not be his.
    if (demo) {
        if (demo->demoLive) {
            // The live is closed and opened again in the world, so it counts as new from now.
            m_world->setLive(anchor, false, gameId);
            m_world->setLive(anchor, true, gameId);
        }
        setDemoLive(*demo, false);
    }
    if (World::Room* room = m_world->roomOf(anchor)) {
        const World::User* person = m_world->user(anchor);
        room->cover = person && !person->avatar.isEmpty() ? person->avatar : LiveWorldDetail::kDefaultCover;
    }
    // Up to watchersOfNewLive bots come; the loop stops as soon as botJoin() finds none.
    for (int i = 0; i < m_options.watchersOfNewLive; ++i) {
        if (botJoin(anchor).isEmpty())
            break;
    }
    Q_UNUSED(roomName);
}

void LiveWorld::setDemoLive(Anchor& a, bool live)
{
    a.demoLive = live;
    // Either way the down count starts over.
    a.downFor = 0;
    if (!live) {
        // Asked only: a stream behind a server that stopped taking it would hold the world's thread a second.
        if (a.stream)
            a.stream->stopSoon();
        return;
    }
    // The cover is set even when streams are off.
    World::Room* room = m_world->roomOf(a.id);
    if (room)
        room->cover = World::coverOf(a.id);
    if (!m_options.streams || !room)
        return;
    // A stream is made once per anchor and reused by later demo lives; stop() deletes it.
    if (!a.stream) {
        // Without a clip, the room stays live with no stream, and the warning repeats on each demo
        // live.
        if (!QFileInfo::exists(clipOf(a.id))) {
            qCWarning(lcLiveWorld).noquote() << "no clip" << clipOf(a.id) << "for anchor" << a.id << "(build the target resource_host)";
            return;
        }
        a.stream = new DemoStream(clipOf(a.id), m_world->rtmpUrl(*room), this);
        const QString id = a.id;
        // The id is copied so the lambda does not depend on the Anchor, which stop() clears.
        connect(a.stream, &DemoStream::publishing, this, [this, id] { Q_EMIT streamPublishing(id); });
    }
    // Does nothing if the stream is already wanted.
    a.stream->start();
}

bool LiveWorld::isLiveRoom(const QString& anchorId) const
{
    // Live only if the room exists and its "islive" variable is true.
    const std::optional<sfs::Room> room = m_server->room(LiveWorldDetail::kLivePrefix + anchorId);
    if (!room)
        return false;
    const std::optional<sfs::Variable> live = room->variable(QStringLiteral("islive"));
    return live && live->toBool();
}

QStringList LiveWorld::liveAnchors() const
{
    QStringList out;
    for (const QString& name : m_server->roomNames()) {
        if (!name.startsWith(LiveWorldDetail::kLivePrefix))
            continue;
        const QString anchor = name.mid(LiveWorldDetail::kLivePrefix.size());
        if (isLiveRoom(anchor))
            out.append(anchor);
    }
    return out;
}

// ---- bots --------------------------------------------------------------------------------------------

int LiveWorld::range(int low, int high)
{
    // Both ends are included: range(2, 5) draws bounded(4), giving 2 to 5. A high at or below low
    // returns low.
    return high <= low ? low : low + int(m_random.bounded(high - low + 1));
}

WorldBot* LiveWorld::idleBot() const
{
    for (WorldBot* bot : m_bots) {
        if (bot->isReady() && bot->anchor().isEmpty())
            return bot;
    }
    return nullptr;
}

void LiveWorld::makeBots()
{
    namespace D = LiveWorldDetail;
    const int names = int(std::size(D::kBotNames));
    // Stops early when the world runs out of user ids, which leaves fewer bots than asked.
    for (int i = 0; i < m_options.bots && m_world->hasUserIdLeft(); ++i) {
        // With 20 names, bot 25 takes the name at index 5 followed by "2".
        QString name = QString::fromUtf8(D::kBotNames[i % names]);
        if (i >= names)
            name += QString::number(i / names + 1);
        World::User& user = m_world->addUser(QString(), name, D::kBotTopUp);
        m_world->setTransient(user.id);
        // Level 1 to 10, and gender "1" or "2" at even odds.
        user.level = range(1, 10);
        user.gender = range(0, 1) ? QStringLiteral("1") : QStringLiteral("2");
        WorldBot::Identity identity;
        identity.id = user.id;
        identity.nickname = user.nickname;
        identity.gender = user.gender;
        identity.avatar = user.avatar;
        identity.level = user.level;
        // Each bot logs in with a session opened for its own user.
        identity.token = m_world->openSession(user.id);

        auto* bot = new WorldBot(identity, this);
        m_bots.append(bot);
        connect(bot, &WorldBot::lost, this, [bot] { bot->retryIn = LiveWorldDetail::kReconnectSeconds; });
        // At start, bot i goes to lives[i % n], so the first bots spread evenly across the live
        // rooms.
        connect(bot, &WorldBot::ready, this, [this, bot, i] {
            // At the start the bots spread over the live rooms; later ones wait a little.
            const QStringList lives = liveAnchors();
            if (!m_announcedReady && !lives.isEmpty())
                botEnters(*bot, lives.at(i % lives.size()));
            else
                bot->awayIn = range(m_options.awayMin, m_options.awayMax);
            // Emitted once, when every bot has been ready at least once.
            if (!m_announcedReady && readyBots() == int(m_bots.size())) {
                m_announcedReady = true;
                Q_EMIT botsReady();
            }
        });
        bot->connectTo(m_host, m_port, m_zone);
    }
    // With no bots, readiness is announced at once.
    if (m_bots.isEmpty()) {
        m_announcedReady = true;
        Q_EMIT botsReady();
    }
}

} // namespace devserver
