#include "RoundFixture.h"
#include "devserver/game/BullfightRules.h"
#include "devserver/game/TexasRules.h"
#include "devserver/game/ThreeCardRules.h"

#include <functional>
#include <gtest/gtest.h>

namespace HandRankingTestCases {

using devserver::BullfightRules;
using devserver::CardGameRules;
using devserver::TexasRules;
using devserver::ThreeCardRules;
using roundtest::cards;

namespace HandRankingTestDetail {

using Evaluate = std::function<CardGameRules::Hand(const QList<int>&)>;

struct TypeCase {
    const char* hand;
    int type;
};

void expectTypes(const Evaluate& evaluate, const std::vector<TypeCase>& cases)
{
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.hand);
        EXPECT_EQ(evaluate(cards(c.hand)).type, c.type);
    }
}

// Each hand beats the one before it.
void expectRising(const Evaluate& evaluate, const std::vector<const char*>& hands)
{
    for (size_t i = 1; i < hands.size(); ++i) {
        SCOPED_TRACE(std::string(hands[i - 1]) + " < " + hands[i]);
        EXPECT_LT(evaluate(cards(hands[i - 1])), evaluate(cards(hands[i])));
    }
}

} // namespace HandRankingTestDetail

using namespace HandRankingTestDetail;

// The types and the order of the game's help text: 五小牛>炸弹>五花牛>四花牛>牛牛>牛九>…>牛一>没牛; equal
// types compare the card points one after another (K highest, A lowest), then the suit of the highest card
// (黑桃>红桃>梅花>方块).
TEST(HandRanking, Bullfight)
{
    expectTypes(BullfightRules::evaluate, {
        {"Ad 2d 4d 6d 8c", BullfightRules::NoBull},
        {"Ad 2c 2h 3s 3d", BullfightRules::NoBull}, // all below five, but eleven in all
        {"Td 5c 5h 4s 7d", 1},
        {"Kd Qd Jd Ac 2c", 3},
        {"3d 3c 4h 4s 5d", 9},
        {"Kh Qh Th 5s 5c", BullfightRules::BullBull},
        {"Kh Qh Th Ts Kc", BullfightRules::BullBull},   // three courts and two tens
        {"Kd Qc Jh Js Tc", BullfightRules::FourFlowers}, // four courts and a ten
        {"Kd Qc Jh Js Kc", BullfightRules::FiveFlowers},
        {"7d 7c 7h 7s 3d", BullfightRules::Bomb},
        {"Kd Kc Kh Ks Qd", BullfightRules::Bomb},       // also five flowers: the higher type counts
        {"Td Tc Th Ts Kd", BullfightRules::Bomb},       // also four flowers
        {"Ad Ac 2h 2s 3d", BullfightRules::FiveSmall},
        {"Ad Ac Ah As 2d", BullfightRules::FiveSmall},  // also a bomb
    });
    expectRising(BullfightRules::evaluate, {
        "Ad 2d 4d 6d 8c",  // no bull, eight high
        "Ad 2d 4d 6d 9c",  // no bull, nine high
        "Td 5c 5h 4s 7d",  // bull 1
        "Kh Td 7c 3h 5d",  // bull 5 (K T 7 5 3), king of hearts high
        "Ks Tc 7d 3c 5c",  // the same points, king of spades high
        "Kd Jc 7d 3c 5c",  // bull 5, a jack where the others have a ten
        "3d 3c 4h 4s 5d",  // bull 9
        "Kh Qh Th 5s 5c",  // bull-bull
        "Kd Qc Jh Js Tc",  // four flowers
        "Kd Qc Jh Js Kc",  // five flowers
        "7d 7c 7h 7s 2d",  // bomb of sevens
        "8d 8c 8h 8s 2d",  // bomb of eights
        "7d 7c 7h 7s Kd",  // bomb: the points one after another, so the king comes first
        "Ad Ac 2h 2s 3d",  // five small
    });
}

TEST(HandRanking, TexasBestFiveOfSeven)
{
    expectTypes(TexasRules::evaluate, {
        {"As Kd 9h 7c 4s 3d 2c", TexasRules::HighCard},
        {"As Ad 9h 7c 4s", TexasRules::OnePair},
        {"As Ad 9h 9c 4s 3d 3c", TexasRules::TwoPairs},
        {"7s 7d 7h Kc 2s", TexasRules::ThreeOfAKind},
        {"9s Td Jh Qc Ks 2d 2c", TexasRules::Straight},
        {"As 2d 3h 4c 5s", TexasRules::Straight},
        {"2h 7h 9h Jh Kh", TexasRules::Flush},
        {"4h 5h 6c 7h 8d 9h Kh", TexasRules::Flush}, // a straight too: the flush is better
        {"Ks Kd Kh 2c 2s 2d 9c", TexasRules::FullHouse},
        {"9s 9d 9h 9c 2s", TexasRules::FourOfAKind},
        {"5h 6h 7h 8h 9h", TexasRules::StraightFlush},
        {"Ts Js Qs Ks As 2d 3c", TexasRules::RoyalFlush},
    });
    expectRising(TexasRules::evaluate, {
        "As Kd 9h 7c 3s",
        "As Kd 9h 7c 4s",  // the last kicker decides
        "2s 2d 5h 7c 9s",
        "Ac Ah Qh 7d 4c",
        "As Ad Kh 7c 4s",  // same pair, better kicker
        "Qs Qd Jh Jc As",
        "Ks Kd 2h 2c 3s",  // the higher top pair beats better lower pairs
        "2s 2d 2h 5c 9s",
        "As 2d 3h 4c 5s",  // the ace-to-five straight is the lowest
        "2s 3d 4h 5c 6s",
        "Ts Jd Qh Kc As",
        "2h 7h 9h Jh Kh",
        "2d 2h 2s Ks Kd",
        "3s 3d 3h 2c 2s",  // full houses by their three
        "9s 9d 9h 9c 2s",
        "As 2s 3s 4s 5s",
        "5h 6h 7h 8h 9h",
        "Ts Js Qs Ks As",
    });
    // Suits never count; the best five of seven may lie on the board alone.
    EXPECT_EQ(TexasRules::evaluate(cards("As Kd 9h 7c 4s")), TexasRules::evaluate(cards("Ad Kh 9c 7d 4h")));
    EXPECT_EQ(TexasRules::evaluate(cards("2c 3d As Ks Qs Js Ts")), TexasRules::evaluate(cards("4c 5d As Ks Qs Js Ts")));
    // Of three pairs the best two play, and the best card left is the kicker (a seven over the third pair).
    EXPECT_LT(TexasRules::evaluate(cards("Ks Kd 9h 9c 5s 5d 4c")), TexasRules::evaluate(cards("Ks Kd 9h 9c 5s 5d 7c")));
    EXPECT_EQ(TexasRules::evaluate(cards("Ks Kd 9h 9c 5s 5d 7c")), TexasRules::evaluate(cards("Kh Kc 9s 9d 7h 2s 3c")));
}

// The order of the game's help text: 豹子>同花顺>金花>顺子>对子>散牌, and 不同花色的235>AAA.
TEST(HandRanking, ThreeCard)
{
    expectTypes(ThreeCardRules::evaluate, {
        {"As Td 7c", ThreeCardRules::HighCard},
        {"9s 9d Kc", ThreeCardRules::Pair},
        {"4s 5d 6c", ThreeCardRules::Straight},
        {"As 2d 3c", ThreeCardRules::Straight},
        {"Qc As Kd", ThreeCardRules::Straight},
        {"2h 7h Jh", ThreeCardRules::Flush},
        {"Jh Qh Kh", ThreeCardRules::StraightFlush},
        {"7s 7d 7c", ThreeCardRules::ThreeOfAKind},
    });
    expectRising(ThreeCardRules::evaluate, {
        "2s 3d 5c",         // the lowest high card
        "Ks Jd 9c",
        "As 4d 2c",         // ace high
        "8s 8d Ac",
        "9s 9d 2c",         // the pair's rank before the kicker
        "9h 9c Kd",
        "As 2d 3c",         // the lowest straight
        "2s 3d 4c",
        "Qc Kd As",
        "2h 3h 5h",         // a flush, though of the same ranks as the lowest high card
        "2h 7h Jh",
        "As 2s 3s",
        "Qh Kh Ah",
        "2s 2d 2c",         // any three of a kind beats a straight flush
        "As Ad Ac",
    });
    EXPECT_EQ(ThreeCardRules::evaluate(cards("As Td 7c")), ThreeCardRules::evaluate(cards("Ah Tc 7d")));

    // 不同花色的235>AAA, and only over three aces.
    struct Row {
        const char* hand;
        const char* other;
        std::strong_ordering standing;
    };
    const Row rows[] = {
        {"2s 3d 5c", "As Ad Ac", std::strong_ordering::greater},
        {"As Ad Ac", "2s 3d 5c", std::strong_ordering::less},
        {"2h 3h 5h", "As Ad Ac", std::strong_ordering::less},    // one suit: a flush, no exception
        {"2s 3d 5c", "Ks Kd Kc", std::strong_ordering::less},
        {"2s 3d 6c", "As Ad Ac", std::strong_ordering::less},
        {"2s 3d 5c", "2h 3c 4d", std::strong_ordering::less},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.hand) + " vs " + row.other);
        EXPECT_EQ(ThreeCardRules::compareHands(ThreeCardRules::evaluate(cards(row.hand)),
                                               ThreeCardRules::evaluate(cards(row.other))),
                  row.standing);
    }
}

} // namespace HandRankingTestCases
