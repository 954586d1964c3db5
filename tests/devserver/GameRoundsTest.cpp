/*
 * Drives the dev server's round engine through whole rounds of each seeded game (flop card,
 * roulette, bullfight, Texas, three-card) and checks what the anchor, viewers, bots and the
 * world's balances see. The fixture owns one server with an anchor peer and a viewer peer. A test
 * opens a room and has the anchor send round commands. It steps the round clock with `advance`,
 * then waits for the viewer to receive the matching broadcast. State mid-round is read by
 * rejoining the room and taking the "playgame" reply. Expected payouts are rebuilt from the dealt
 * or drawn cards and compared with the "result" message and the stored balance.
 */
#include "RoundFixture.h"
#include "devserver/game/CardGameRules.h"
#include "devserver/game/FlopCardRules.h"
#include "devserver/game/RoundEngine.h"
#include "devserver/game/RouletteRules.h"
#include "devserver/http/SeedData.h"
#include "devserver/http/World.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <numeric>
#include <utility>

namespace GameRoundsTestCases {

using devserver::CardGameRules;
using devserver::FlopCardRules;
using devserver::Round;
using devserver::RouletteRules;
using roundtest::cards;
using roundtest::Peer;

namespace GameRoundsTestDetail {

// Builds a request of integer fields in the given order, e.g. params({{"card_index", 1},
// {"card_position", 4}}) gives an object with those two ints.
sfs::Object params(std::initializer_list<std::pair<const char*, int>> values)
{
    sfs::Object p;
    for (const auto& [key, value] : values)
        p.putInt(key, value);
    return p;
}

// Copies ints into a JSON array in the same order, so card lists compare directly with arrays in
// server replies; an empty list gives an empty array.
QJsonArray json(const QList<int>& values)
{
    QJsonArray out;
    for (int v : values)
        out.append(v);
    return out;
}

class GameRoundsTest : public roundtest::RoundFixture {
protected:
    void SetUp() override { startServer(); }

    // The dynamic_cast yields nullptr when the room runs rules of another type; the card-game test
    // asserts against that before using the pointer.
    template <typename Rules>
    Rules* rules()
    {
        return dynamic_cast<Rules*>(server.rounds()->rules(roomName()));
    }
    // Steps the clock and waits until the viewer got the `n`-th message `command` of his session.
    void advanceTo(int seconds, const QString& command, int n)
    {
        // The count `n` is cumulative over the viewer's session, so a caller passes the window
        // number: ("startbet", 2) waits for the second window, not a repeat of the first. A failed
        // ASSERT here leaves only this helper, and the test goes on.
        server.rounds()->advance(seconds);
        ASSERT_TRUE(viewer->waitFor(command, n)) << command.toStdString() << " #" << n;
    }
    QJsonObject snapshot()
    {
        // Rejoining makes the server answer "playgame" with the room's current state. Each call
        // costs a round trip and adds one more "playgame" to the viewer's log.
        join(*viewer);
        return viewer->last("playgame");
    }
};

// The world's anchors live but away from their rooms, two bots who stake whenever they may.
class GameRoundsIdleTest : public roundtest::RoundFixture {
protected:
    void SetUp() override
    {
        // The idle test below needs at least one bot "bet" in every betting window; these options
        // are set for that.
        devserver::DevServer::Options options;
        options.bots = 2;
        options.rounds.secondMs = 0;
        options.rounds.seed = 11;
        options.rounds.botChance = 100;
        startServer(options);
    }
};

} // namespace GameRoundsTestDetail

using GameRoundsTestDetail::GameRoundsIdleTest;
using GameRoundsTestDetail::GameRoundsTest;
using GameRoundsTestDetail::json;
using GameRoundsTestDetail::params;

TEST_F(GameRoundsTest, FlopCardDrawsBetsFlopsAndPaysPerDrawnCard)
{
    openRoom(QStringLiteral("10001"), 1001);
    anchor->send(QStringLiteral("startgame"));
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("startgame")));
    // Before any draw the snapshot shows the Starting status, card index 0 and three unturned
    // positions.
    QJsonObject state = snapshot();
    EXPECT_EQ(state.value("status").toInt(), Round::Starting);
    EXPECT_EQ(state.value("card_index").toInt(), 0);
    EXPECT_EQ(state.value("flop_info").toArray(), (QJsonArray{0, 0, 0}));

    // Three draws, numbered by the server; a bad place and a fourth draw are refused.
    EXPECT_EQ(anchor->command("draw", params({{"card_index", 1}, {"card_position", 4}})), "");
    EXPECT_EQ(anchor->command("draw", params({{"card_index", 2}, {"card_position", 0}})), "");
    // Read between the second and third draw, so the index is 2.
    EXPECT_EQ(snapshot().value("card_index").toInt(), 2);
    EXPECT_NE(anchor->command("draw", params({{"card_index", 3}, {"card_position", 6}})), "");
    EXPECT_EQ(anchor->command("draw", params({{"card_index", 3}, {"card_position", 2}})), "");
    EXPECT_NE(anchor->command("draw", params({{"card_index", 4}, {"card_position", 3}})), "");
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("draw"), 3));
    const QList<QJsonObject> draws = viewer->all("draw");
    // Each draw echo carries its ordinal 1..3 and the position that was asked for, in arrival
    // order.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(draws.at(i).value("card_index").toInt(), i + 1);
        EXPECT_EQ(draws.at(i).value("card_position").toInt(), QList<int>({4, 0, 2}).at(i));
    }

    // Betting opens once the board has shuffled; stake on a drawn card and on one never drawn.
    advanceTo(FlopCardRules::kShuffleSeconds, "startbet", 1);
    const QList<int> drawn = rules<FlopCardRules>()->drawn();
    ASSERT_EQ(drawn.size(), 3);
    // Finds the smallest positive card not drawn, e.g. drawn {1, 3, 2} gives 4, so the 50 stake
    // surely loses.
    int missed = 1;
    while (drawn.contains(missed))
        ++missed;
    const qint64 gold = world()->balance(kViewer);
    // One bet string holds two stakes, "card#amount" joined by a comma, 150 in all. The later
    // "7#100" draws an "error", and the balance shows only the first 150 was taken.
    viewer->bet(QStringLiteral("%1#100,%2#50").arg(drawn.first()).arg(missed));
    viewer->bet(QStringLiteral("7#100"));
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("error")));
    EXPECT_EQ(world()->balance(kViewer), gold - 150);

    // The close of the stakes names the drawn cards; the anchor curls them open step by step.
    advanceTo(20, "endbet", 1);
    // The close names the drawn cards in draw order.
    EXPECT_EQ(viewer->last("endbet").value("result").toArray(), json(drawn));
    // A position's degree must rise: a repeat of degree 1 is refused, and 2 is then accepted.
    // Position 3 does not exist for three cards, which leaves flop_info at {0, 2, 0}.
    EXPECT_EQ(anchor->command("flop", params({{"card_position", 1}, {"card_degree", 1}})), "");
    EXPECT_NE(anchor->command("flop", params({{"card_position", 1}, {"card_degree", 1}})), "");
    EXPECT_EQ(anchor->command("flop", params({{"card_position", 1}, {"card_degree", 2}})), "");
    EXPECT_NE(anchor->command("flop", params({{"card_position", 3}, {"card_degree", 1}})), "");
    state = snapshot();
    EXPECT_EQ(state.value("status").toInt(), Round::Revealing);
    EXPECT_EQ(state.value("result").toArray(), json(drawn));
    EXPECT_EQ(state.value("flop_info").toArray(), (QJsonArray{0, 2, 0}));
    EXPECT_EQ(state.value("card_index").toInt(), 3);
    // Degree 3 on every position counts as fully open and lets the reveal timer settle the round.
    for (int position : {0, 1, 2})
        EXPECT_EQ(anchor->command("flop", params({{"card_position", position}, {"card_degree", 3}})), "");

    // All open: the round settles shortly after, each time the staked card came up paying twice.
    advanceTo(FlopCardRules::kRevealSeconds, "result", 1);
    // Each copy of the staked card among the draws pays 2x100, e.g. drawn {5, 9, 5} with 100 on 5
    // gives 400. The stake on `missed` pays nothing, and win_count stays 1.
    const qint64 won = 2 * 100 * drawn.count(drawn.first());
    EXPECT_EQ(viewer->last("result").value("win_chips").toInteger(), won);
    EXPECT_EQ(viewer->last("result").value("win_count").toInt(), 1);
    EXPECT_EQ(world()->balance(kViewer), gold - 150 + won);
    EXPECT_EQ(snapshot().value("result").toArray(), json(drawn));
    viewer->send(QStringLiteral("history"));
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("history")));
    // History holds one entry per settled round: this round's drawn cards.
    EXPECT_EQ(viewer->last("history").value("history").toArray(), QJsonArray{json(drawn)});
}

TEST_F(GameRoundsTest, RouletteNamesTheSegmentAtTheCloseAndPaysTheCardsOdds)
{
    openRoom(QStringLiteral("10002"), 1002);
    startBetting();
    // The winning segment is fixed once betting opens, so it can be read before the close; its
    // card is that segment's entry in the config.
    const RouletteRules* roulette = rules<RouletteRules>();
    const int index = roulette->segmentIndex();
    const int card = roulette->winningCard(*round());
    ASSERT_GE(index, 0);
    ASSERT_EQ(card, round()->config().segments.at(index));
    const qint64 gold = world()->balance(kViewer);
    // card % 6 + 1 never equals a positive card (6 gives 1, 3 gives 4), so exactly one of the two
    // stakes wins.
    viewer->bet(QStringLiteral("%1#100,%2#100").arg(card).arg(card % 6 + 1));
    // "updatechips" stands as the answer to an accepted stake.
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("updatechips")));
    // No spin is accepted while stakes are open.
    EXPECT_NE(anchor->command("flop", params({{"card_position", 0}, {"card_degree", 3}})), "");

    advanceTo(20, "endbet", 1);
    // The close sends the segment index, not the card; history below records the card.
    EXPECT_EQ(viewer->last("endbet").value("result").toArray(), QJsonArray{index});
    QJsonObject state = snapshot();
    EXPECT_EQ(state.value("result").toArray(), QJsonArray{index});
    EXPECT_EQ(state.value("flop_info").toArray(), QJsonArray{0});

    // One spin of strength 1 to 5.
    EXPECT_NE(anchor->command("flop", params({{"card_position", 0}, {"card_degree", 6}})), "");
    EXPECT_EQ(anchor->command("flop", params({{"card_position", 0}, {"card_degree", 3}})), "");
    EXPECT_NE(anchor->command("flop", params({{"card_position", 0}, {"card_degree", 2}})), "");
    EXPECT_EQ(snapshot().value("flop_info").toArray(), QJsonArray{3});
    EXPECT_EQ(viewer->last("flop").value("card_degree").toInt(), 3);

    // The seeded odds by card.
    advanceTo(RouletteRules::kSpinSeconds, "result", 1);
    // Only the winning card's 100 pays, at the seeded odds (indexed from card 1), and the other
    // 100 is lost, hence gold - 200 + won.
    const qint64 won = 100 * devserver::seed::kRouletteOdds[card - 1];
    EXPECT_EQ(viewer->last("result").value("win_chips").toInteger(), won);
    EXPECT_EQ(world()->balance(kViewer), gold - 200 + won);
    viewer->send(QStringLiteral("history"));
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("history")));
    EXPECT_EQ(viewer->last("history").value("history").toArray(), QJsonArray{card});
}

// Every bet card of the seeded wheel gives back less than it takes, on average: its odds times its share of
// the segments, each segment drawn as likely as the others.
TEST(RouletteSeed, NoCardReturnsMoreThanItTakes)
{
    // A fresh World holds the seed data; game 1002 is the roulette whose payout config lists one
    // entry per wheel segment.
    devserver::World world;
    const devserver::World::Game* roulette = nullptr;
    for (const devserver::World::Game& g : world.games()) {
        if (g.id == 1002)
            roulette = &g;
    }
    ASSERT_TRUE(roulette);
    const QJsonArray& segments = roulette->payoutConfig;
    ASSERT_FALSE(segments.isEmpty());
    ASSERT_EQ(roulette->cardList.size(), RouletteRules::kCards);
    for (int card = 1; card <= RouletteRules::kCards; ++card) {
        SCOPED_TRACE(card);
        const double odds = roulette->cardList.at(card - 1).toObject().value("multi").toDouble();
        const auto hits = std::count_if(segments.begin(), segments.end(), [card](const QJsonValue& segment) {
            return segment.toObject().value("id").toInt() == card;
        });
        EXPECT_GT(hits, 0); // every card can win
        // The expected return per chip is odds times hits over segments, e.g. odds 5 on 2 of 12
        // segments gives about 0.83, which passes.
        EXPECT_LE(odds * double(hits) / double(segments.size()), 1.0);
    }
}

TEST_F(GameRoundsTest, CardGamesDealRaiseFlopAndSettleByTheHands)
{
    // A deal lists the banker's hand, then the player's, then (Texas only) the board.
    const struct Case {
        const char* name;
        const char* anchor;
        int game;
        const char* cards;   // banker's, player's, community
        QList<int> flops;    // cards turned over after each window
        QList<QJsonArray> results; // "endbet" result of each window
        int paid;            // the viewer's stakes paid back this many times
    } cases[] = {
        {"bullfight: bull-bull beats no bull", "10003", 1003, "Ad 2d 4d 6d 8c Kh Qh Th 5s 5c", {2, 2},
         {QJsonArray(), QJsonArray{0, 10, CardGameRules::kPlayerWins}}, 2},
        {"Texas: both play the royal flush on the board", "10004", 1004, "2c 3d 4c 5d As Ks Qs Js Ts", {1, 1, 2},
         {QJsonArray(), QJsonArray(), QJsonArray{10, 10, CardGameRules::kTie}}, 1},
        {"three-card: three of a kind beats a straight flush", "10005", 1005, "7s 7d 7c Jh Qh Kh", {2, 2},
         {QJsonArray{0, 5}, QJsonArray{6, 5, CardGameRules::kBankerWins}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool texas = c.game == 1004;
        const QList<int> dealt = cards(c.cards);
        // Texas hands are two cards each, with the board starting at index 4; the others split the
        // deal in half: ten cards give five each, six give three.
        const int hand = texas ? 2 : int(dealt.size()) / 2;
        ASSERT_NO_FATAL_FAILURE(openRoom(QString::fromLatin1(c.anchor), c.game));
        // A second viewer who never stakes shows that a raise needs a prior stake.
        auto other = login(world()->addUser(QString(), QStringLiteral("观众小李"), 10000).id);
        ASSERT_TRUE(other);
        join(*other);
        ASSERT_NE(rules<CardGameRules>(), nullptr);
        // The next round deals exactly these cards, so the hands and results are known in advance.
        rules<CardGameRules>()->setNextCards(dealt);
        // With a maximum of 500, a 300 stake fits and a further 201 is refused, since 501 exceeds
        // it.
        game().maxBet = 500;
        const qint64 gold = world()->balance(kViewer);

        anchor->send(QStringLiteral("startgame"));
        ASSERT_TRUE(viewer->waitFor(QStringLiteral("startgame")));
        EXPECT_FALSE(snapshot().contains("banker_cards"));

        // One deal shows both hands (and, in Texas, the board with each side's type per window).
        EXPECT_EQ(anchor->command("draw", params({{"card_index", 0}, {"card_position", 0}})), "");
        // One deal per round: a second draw is refused.
        EXPECT_NE(anchor->command("draw", params({{"card_index", 0}, {"card_position", 0}})), "");
        ASSERT_TRUE(viewer->waitFor(QStringLiteral("draw")));
        const QJsonObject draw = viewer->last("draw");
        EXPECT_EQ(draw.value("banker_cards").toArray(), json(dealt.mid(0, hand)));
        EXPECT_EQ(draw.value("player_cards").toArray(), json(dealt.mid(hand, hand)));
        if (texas) {
            EXPECT_EQ(draw.value("community_cards").toArray(), json(dealt.mid(4)));
            EXPECT_EQ(draw.value("banker_card_type").toArray(), (QJsonArray{1, 1, 10}));
            EXPECT_EQ(draw.value("player_card_type").toArray(), (QJsonArray{1, 1, 10}));
        }

        const int windows = int(c.flops.size());
        for (int w = 1; w <= windows; ++w) {
            SCOPED_TRACE(w);
            // The first window opens kDealSeconds after the deal, and each later one kFlipSeconds
            // after the previous close.
            advanceTo(w == 1 ? CardGameRules::kDealSeconds : CardGameRules::kFlipSeconds, "startbet", w);
            EXPECT_EQ(viewer->last("startbet").value("bet_index").toInt(), w);
            if (w == 1) {
                // Stakes within the round's maximum.
                EXPECT_EQ(viewer->placeBet(QStringLiteral("1#300")), "");
                EXPECT_NE(viewer->placeBet(QStringLiteral("1#201")), "");
            } else {
                // One raise per window, of at most the first stake, beyond the maximum; none without a stake.
                const QJsonObject state = snapshot();
                EXPECT_EQ(state.value("status").toInt(), Round::Betting);
                EXPECT_EQ(state.value("bet_index").toInt(), w);
                EXPECT_FALSE(state.value("is_raised").toBool());
                // Mid-round, the snapshot carries the result sent at the close of the previous
                // window.
                EXPECT_EQ(state.value("result").toArray(), c.results.at(w - 2));
                if (texas) {
                    EXPECT_EQ(state.value("user_bet_index").toInt(), w - 1);
                    EXPECT_EQ(state.value("user_first_bet").toInteger(), 300);
                }
                // The raise rules: none without a stake, 301 exceeds the first stake of 300, 300
                // is accepted though the total then passes the maximum, and a second raise in the
                // window is refused.
                EXPECT_NE(other->placeBet(QStringLiteral("1#100")), "");
                EXPECT_NE(viewer->placeBet(QStringLiteral("1#301")), "");
                EXPECT_EQ(viewer->placeBet(QStringLiteral("1#300")), "");
                EXPECT_NE(viewer->placeBet(QStringLiteral("1#300")), "");
                EXPECT_TRUE(snapshot().value("is_raised").toBool());
            }
            advanceTo(20, "endbet", w);
            EXPECT_EQ(viewer->last("endbet").value("bet_index").toInt(), w);
            EXPECT_EQ(viewer->last("endbet").value("result").toArray(), c.results.at(w - 1));
            if (w == windows) {
                const QJsonObject state = snapshot();
                EXPECT_EQ(state.value("status").toInt(), Round::Revealing);
                EXPECT_EQ(state.value("result").toArray(), c.results.last());
                EXPECT_EQ(state.value("banker_cards").toArray(), json(dealt.mid(0, hand)));
            }
            // The anchor turns the window's cards at degree 1; turning position 0 again is
            // refused.
            for (int position = 0; position < c.flops.at(w - 1); ++position)
                EXPECT_EQ(anchor->command("flop", params({{"card_position", position}, {"card_degree", 1}})), "");
            EXPECT_NE(anchor->command("flop", params({{"card_position", 0}, {"card_degree", 1}})), "");
        }

        advanceTo(CardGameRules::kFlipSeconds, "result", 1);
        // 300 is staked per window (the first stake, then one raise per later window). For
        // bullfight, two windows give 600, paid twice over as 1200; a tie returns the stakes, and
        // a banker win returns nothing.
        const qint64 staked = 300 * windows;
        EXPECT_EQ(viewer->last("result").value("win_chips").toInteger(), c.paid * staked);
        EXPECT_EQ(world()->balance(kViewer), gold - staked + c.paid * staked);
        EXPECT_EQ(snapshot().value("status").toInt(), Round::Settled);
        // The sync round trip makes every earlier flop arrive before they are counted.
        ASSERT_TRUE(viewer->sync());
        EXPECT_EQ(viewer->count(QStringLiteral("flop")), std::accumulate(c.flops.begin(), c.flops.end(), 0));

        // Ends the anchor's live before the next case opens another room.
        anchor->send(QStringLiteral("endlive"));
        ASSERT_TRUE(viewer->waitFor(QStringLiteral("endlive")));
    }
}

TEST_F(GameRoundsIdleTest, EveryGamePlaysWholeRoundsWithoutItsAnchorAndBotsStakeAndRaise)
{
    const struct {
        const char* anchor;
        QStringList messages; // of the first round
    } cases[] = {
        {"10001", {"startgame", "draw", "draw", "draw", "startbet", "endbet", "flop", "flop", "flop", "result"}},
        {"10002", {"startgame", "startbet", "endbet", "flop", "result"}},
        {"10003", {"startgame", "draw", "startbet", "endbet", "flop", "flop", "startbet", "endbet", "flop", "flop",
                   "result"}},
        {"10004", {"startgame", "draw", "startbet", "endbet", "flop", "startbet", "endbet", "flop", "startbet",
                   "endbet", "flop", "flop", "result"}},
        {"10005", {"startgame", "draw", "startbet", "endbet", "flop", "flop", "startbet", "endbet", "flop", "flop",
                   "result"}},
    };
    // A watcher in every room before its first round starts.
    std::vector<std::unique_ptr<Peer>> watchers;
    for (const auto& c : cases) {
        // One watcher per room, joined before the clock moves, so each sees its room's first round
        // from "startgame".
        auto p = login(world()->addUser(QString(), QStringLiteral("看客"), 1000).id);
        ASSERT_TRUE(p);
        ASSERT_NO_FATAL_FAILURE(join(*p, QString::fromLatin1(c.anchor)));
        watchers.push_back(std::move(p));
    }

    // One large step, which the waits below rely on to take every game's first round at least to
    // "result".
    server.rounds()->advance(110);
    for (size_t i = 0; i < watchers.size(); ++i) {
        SCOPED_TRACE(cases[i].anchor);
        Peer& p = *watchers[i];
        ASSERT_TRUE(p.waitFor(QStringLiteral("result")));
        const QStringList rounds = p.rounds();
        // Only the prefix is compared, since later rounds may already have begun.
        EXPECT_EQ(rounds.mid(0, cases[i].messages.size()), cases[i].messages);
        // Bots stake in every window: the first bet, then each raise.
        QList<int> bets; // "bet" messages per window of the first round
        bool open = false;
        // Scans up to the first "result"; each "startbet" opens a new counter, and a "bet" counts
        // only while the window is open, so bets after "endbet" are not credited.
        for (const auto& [command, data] : p.got) {
            if (command == QLatin1String("result"))
                break;
            if (command == QLatin1String("startbet"))
                bets.append(0);
            if (command == QLatin1String("startbet") || command == QLatin1String("endbet"))
                open = command == QLatin1String("startbet");
            else if (command == QLatin1String("bet") && open)
                ++bets.last();
        }
        // Each window of the first round must show at least one bot stake or raise.
        for (int w = 0; w < bets.size(); ++w)
            EXPECT_GT(bets.at(w), 0) << "window " << w + 1;
    }
}

} // namespace GameRoundsTestCases
