/*
 * Builds the roulette's demo screens for screenshot mode from one fixed round: a twelve-segment
 * wheel, six cards with fixed odds, and a table of who staked what on which card. registerScreens
 * hands the screen names to ScreenshotMode along with build and tearDown. build installs a
 * configuration with id 1002 and makes a root view, then creates a RouletteGameManager. It then
 * drives the manager's RouletteControl through the round's phases as far as the named screen
 * needs. The helpers derive card totals, payouts and the winners list from the stake table, so
 * anchor and viewer screens show figures that agree.
 */
#include "Game/Roulette/RouletteScreenshots.h"

#include "App/ScreenshotMode.h"
#include "App/ScreenshotRecords.h"
#include "Game/Framework/CoinButton.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Framework/GameScreenshots.h"
#include "Game/Roulette/RouletteCardGroupView.h"
#include "Game/Roulette/RouletteControl.h"
#include "Game/Roulette/RouletteGameManager.h"
#include "Game/Roulette/RouletteGameView.h"
#include "Game/Roulette/RouletteView.h"
#include "kit/Clock.h"
#include "kit/Window.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <algorithm>

namespace RouletteScreenshotsDetail {

// The manager of the screen built last, kept for tearDown; being a QPointer, it reads null once
// the manager is deleted.
QPointer<RouletteGameManager> g_manager;

// The wheel of the demo configuration: ids in wheel order, and the odds of cards 1 to 6.
const int kSegments[] = {1, 2, 3, 4, 5, 6, 2, 3, 4, 1, 5, 6};
// Card k's odds are kOdds[k - 1]; installRouletteWorld puts them into card_list in this order.
const int kOdds[] = {2, 3, 4, 5, 10, 20};

// The round: the wheel stops on segment 4, card 5 (odds 10). Who staked what (the viewer last): the anchor's
// board shows every card's total, the viewer's his own stakes, and each stake on card 5 pays ten times.
constexpr int kWinningSegment = 4;
// One stake of the fixed round; a name may appear several times, once per card staked on.
struct Stake {
    const char* name;
    int card;
    qint64 coins;
};
const Stake kStakes[] = {{"夜空中最亮的星", 5, 12000}, {"小明", 2, 2300}, {"Lucky_88", 5, 200},
                         {"Lucky_88", 6, 300},        {"小鱼儿", 2, 100},   {"小鱼儿", 5, 1000}};

// The id at segment index kWinningSegment: kSegments[4] is 5, so card 5 wins and pays kOdds[4] =
// 10.
int winningCard()
{
    return kSegments[kWinningSegment];
}

// The total staked on a card, or what the round paid a person.
qint64 cardTotal(int card)
{
    // Card 5 totals 12000 + 200 + 1000 = 13200, card 2 totals 2300 + 100 = 2400, and card 6 totals
    // 300; cards 1, 3 and 4 total 0.
    qint64 total = 0;
    for (const Stake& stake : kStakes)
        if (stake.card == card)
            total += stake.coins;
    return total;
}

qint64 paid(const QString& name)
{
    // Sums each of the name's stakes on the winning card times its odds: the 12000 stake on card 5
    // pays 120000, a 200 stake pays 2000, and a name with nothing on card 5 gets 0.
    qint64 total = 0;
    for (const Stake& stake : kStakes)
        if (QString::fromUtf8(stake.name) == name && stake.card == winningCard())
            total += stake.coins * kOdds[winningCard() - 1];
    return total;
}

// The viewer's stakes as the round state tells them ("card#coins").
QStringList viewerBets()
{
    QStringList bets;
    // One entry per stake whose name equals ScreenshotRecords::kViewerName, in table order; for
    // example, 1000 coins on card 5 gives 5#1000.
    for (const Stake& stake : kStakes)
        if (QString::fromUtf8(stake.name) == ScreenshotRecords::kViewerName)
            bets.append(QStringLiteral("%1#%2").arg(stake.card).arg(stake.coins));
    return bets;
}

// The winners, highest first.
QList<GameScreenshots::Chips> winners()
{
    QList<GameScreenshots::Chips> rows;
    for (const Stake& stake : kStakes) {
        const QString name = QString::fromUtf8(stake.name);
        const qint64 won = paid(name);
        // paid already sums all of a name's stakes, so each name is added only at its first entry,
        // and names that are paid 0 are left out.
        if (won > 0 && std::none_of(rows.begin(), rows.end(), [&name](const auto& row) { return row.name == name; }))
            rows.append({name, won});
    }
    // For this table the order is 120000, 10000, 2000; stable_sort keeps table order among equal
    // payouts.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.chips > b.chips; });
    return rows;
}

void installRouletteWorld(bool anchor)
{
    QJsonArray payout, cards;
    for (int id : kSegments)
        payout.append(QJsonObject{{"id", id}});
    for (int multi : kOdds)
        cards.append(QJsonObject{{"multi", multi}});
    // A single game with id 1002 and its chip values in bet_option; the anchor flag is passed on
    // to GameScreenshots::installWorld.
    GameScreenshots::installWorld(QJsonArray{QJsonObject{{"id", 1002}, {"name", QStringLiteral("转盘")},
                                                         {"bet_option", QStringLiteral("10,100,1000,5000")},
                                                         {"payout_config", payout}, {"card_list", cards}}},
                                  anchor);
}

kit::View* makeRoom(kit::Window& window)
{
    // The room has the window's screen size and becomes the root view; build places the game view
    // along its bottom edge.
    auto* room = new kit::View(QRectF(QPointF(0, 0), window.screenSize()));
    room->setBackgroundColor(QColor(34, 28, 60));
    window.setRootView(room);
    return room;
}

} // namespace RouletteScreenshotsDetail

void RouletteScreenshots::registerScreens()
{
    // Each name in screenNames is built by build and cleaned up by tearDown.
    ScreenshotMode::addScreens(screenNames(), [](const QString& name, kit::Window& window) { build(name, window); },
                               &RouletteScreenshots::tearDown);
}

QStringList RouletteScreenshots::screenNames()
{
    return {QStringLiteral("game-1002-anchor"), QStringLiteral("game-1002-viewer"), QStringLiteral("game-1002-spin"),
            QStringLiteral("game-1002-win"),    QStringLiteral("game-1002-bigwin"), QStringLiteral("game-1002-history"),
            QStringLiteral("game-1002-waiting"), QStringLiteral("game-1002-waiting-anchor"), QStringLiteral("game-1002-flop")};
}

bool RouletteScreenshots::build(const QString& name, kit::Window& window)
{
    using namespace RouletteScreenshotsDetail;
    if (!screenNames().contains(name))
        return false;
    // Viewer screens are viewer, win, history, waiting and flop; every other name, including
    // waiting-anchor and bigwin, is built for the anchor.
    const bool anchor = name != QLatin1String("game-1002-viewer") && name != QLatin1String("game-1002-win")
                        && name != QLatin1String("game-1002-history") && name != QLatin1String("game-1002-waiting")
                        && name != QLatin1String("game-1002-flop");
    installRouletteWorld(anchor);
    kit::View* room = makeRoom(window);

    // Only this latest manager is kept in g_manager for tearDown.
    g_manager = GameManager::create<RouletteGameManager>(RouletteGameManager::kGameId,
                                                         ScreenshotRecords::kAnchorId.toLongLong(), anchor, room);
    RouletteGameView* view = g_manager->rouletteGameView();
    // Spans the room's full width at its bottom, keeping the game view's own height.
    view->setFrame(QRectF(0, room->height() - view->height(), room->width(), view->height()));
    room->addSubview(view);
    RouletteControl* control = g_manager->rouletteControl();
    // Matches both game-1002-waiting and game-1002-waiting-anchor; these screens return before the
    // game is started.
    if (name.startsWith(QLatin1String("game-1002-waiting"))) {
        // No round running: the anchor's start button, the viewer waiting for the anchor.
        control->handlePlayGame({{"status", 0}});
        return true;
    }
    // Every other screen starts the game and then runs its phases in order: betting, end of
    // betting with the result, flop, and result.
    control->handleStartGame(RouletteGameManager::kGameId);

    if (name == QLatin1String("game-1002-win") || name == QLatin1String("game-1002-bigwin")) {
        // The round settled: the viewer staked on the winning card, the anchor sees the round's winners.
        control->handleStartBet(QVariantMap{{"left_time", 16}});
        // Only a viewer gets own stakes back, as the strings of viewerBets.
        if (!anchor)
            view->resumeBetInfo(viewerBets());
        // The result names segment index 4, whose id in kSegments is 5.
        control->handleEndBet(QVariantMap{{"result", QVariantList{kWinningSegment}}, {"left_time", 12}});
        control->handleFlop(QVariantMap{{"card_position", 4}, {"card_degree", 4}});
        // Moves the shared clock on by 10 s, more than RouletteView's 6.5 s kRollSeconds, before
        // the result arrives.
        kit::Clock::shared().advance(10000);
        QVariantList list;
        // The leaderboard pairs each winner's ScreenshotRecords entry with the payout from
        // winners, highest first.
        for (const GameScreenshots::Chips& row : winners()) {
            const ScreenshotRecords::Person who = ScreenshotRecords::person(row.name);
            list.append(QVariantMap{{"user_id", who.id.toLongLong()}, {"user_name", who.name},
                                    {"user_icon", who.avatar}, {"user_chips", row.chips}});
        }
        // The anchor staked nothing and gets 0; a viewer gets what paid finds for the viewer's
        // name, and win_count is 1 only when that amount is above 0.
        const qint64 won = anchor ? 0 : paid(ScreenshotRecords::kViewerName);
        control->handleResult(QVariantMap{{"win_chips", won}, {"win_count", won > 0 ? 1 : 0},
                                          {"gift_ids", QVariantList{1, 3, 5}}, {"leaderboard_list", list}});
        return true;
    }
    if (name == QLatin1String("game-1002-history")) {
        // The history pop-up over a round's betting phase: the last rounds' vegetables in rows of three.
        control->handleStartBet(QVariantMap{{"left_time", 16}});
        // Fourteen past results, each a card id from 1 to 6.
        control->handleHistory(QVariantList{5, 2, 1, 6, 3, 3, 4, 1, 2, 6, 5, 1, 2, 4});
        return true;
    }
    if (name == QLatin1String("game-1002-spin") || name == QLatin1String("game-1002-flop")) {
        // The wheel mid-spin, the cards lying back with the round's stakes standing over them: every card's
        // total on the anchor's screen, the viewer's own stakes on his.
        control->handleStartBet(QVariantMap{{"left_time", 16}});
        if (anchor) {
            // Only cards with a nonzero total get a stake: card 2 (2400), card 5 (13200) and card
            // 6 (300).
            for (int card = 1; card <= 6; ++card)
                if (const qint64 total = cardTotal(card))
                    view->cardGroupView()->betIndex(card, total);
        } else {
            view->resumeBetInfo(viewerBets());
        }
        control->handleEndBet(QVariantMap{{"result", QVariantList{kWinningSegment}}, {"left_time", 12}});
        control->handleFlop(QVariantMap{{"card_position", 0}, {"card_degree", 4}});
        return true;
    }
    control->handleStartBet(QVariantMap{{"left_time", 16}});
    RouletteCardGroupView* cards = view->cardGroupView();
    if (anchor) {
        for (int card = 1; card <= 6; ++card)
            if (const qint64 total = cardTotal(card))
                cards->betIndex(card, total);
    } else {
        // The viewer first taps the bet bar's chip whose count is 100, by sending it a
        // touch-up-inside event, and then gets his stakes restored.
        for (CoinButton* chip : view->gameBetBar()->buttons())
            if (chip->count() == 100)
                chip->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
        view->resumeBetInfo(viewerBets());
    }
    return true;
}

void RouletteScreenshots::tearDown()
{
    using namespace RouletteScreenshotsDetail;
    // g_manager is null when no screen was built or the manager is already gone; cleanup runs
    // before the delete.
    if (g_manager) {
        g_manager->cleanup();
        delete g_manager.data();
    }
    // The shared teardown runs whether or not a manager existed.
    GameScreenshots::tearDown();
}
