/*
 * Drives the card and coin animators on the fixture's root view, stepping the shared kit clock by
 * hand so that positions, transforms and callbacks can be checked mid-flight and again after
 * runUntilIdle. The fixture adds a helper that lays out a row of poker cards whose home positions
 * later checks rely on. The tests cover the flush shuffle (empty input, a second request while one
 * runs, a rerun once it ends), dealing a row one card at a time and the arguments it refuses,
 * point text round trips, single fly-out and fly-in flights, and the timing of coin streams.
 */
#include "Game/Framework/GameViewsFixture.h"

#include "Game/Framework/CardAnimator.h"
#include "Game/Framework/CardView.h"
#include "Game/Framework/CoinAnimator.h"
#include "Game/Framework/GamePokerView.h"
#include "Game/Framework/PokerView.h"
#include "kit/ImageView.h"

#include <gtest/gtest.h>
#include <vector>

namespace AnimatorsTestCases {

class Animators : public GameViewsFixture {
protected:
    // Builds n PokerView cards with ids 0 to n-1 on the root, centred at x = 40 + 60 * i on y =
    // 300; for example, card 2 sits at (160, 300), and the flush test expects each card back at
    // exactly this point.
    QList<kit::View*> makeCards(int n)
    {
        QList<kit::View*> cards;
        for (int i = 0; i < n; ++i) {
            CardView* card = CardView::cardView<PokerView>(i);
            m_root->addSubview(card);
            card->setCenter(QPointF(40 + 60 * i, 300));
            cards.append(card);
        }
        return cards;
    }
};

TEST_F(Animators, FlushSpinsEveryCardAndBringsItHome)
{
    int perCard = 0, all = 0;
    // With no cards, neither callback fires, so the two counters stay at a sum of 0.
    CardAnimator::flush({}, QPointF(100, 100), [&](kit::View*) { ++perCard; }, [&](const QList<kit::View*>&) { ++all; });
    kit::Clock::shared().runUntilIdle();
    EXPECT_EQ(perCard + all, 0);

    const QList<kit::View*> cards = makeCards(6);
    std::vector<kit::View*> order;
    QList<kit::View*> reported;
    CardAnimator::flush(cards, QPointF(187, 100), [&](kit::View* c) { order.push_back(c); },
                        [&](const QList<kit::View*>& c) {
                            ++all;
                            reported = c;
                        });
    // By 900 ms every card's centre is within 1 point of the flush point's y of 100, checked
    // before the spin is tested.
    advance(900); // all have arrived at the point by now and wait for their spin
    for (kit::View* card : cards)
        EXPECT_NEAR(card->center().y(), 100, 1);
    advance(1000);
    EXPECT_NE(cards.first()->layerTransform().rotation, 0); // spinning

    // Asked again while it runs: nothing restarts; this caller hears when the running shuffle ends.
    int secondPerCard = 0, secondAll = 0;
    // This second request neither restarts nor moves the shuffle: its per-card callback still runs
    // for all six cards, and its completion runs after the first caller's report, so the cards
    // still end at home with no rotation.
    CardAnimator::flush(cards, QPointF(0, 0), [&](kit::View*) { ++secondPerCard; },
                        [&](const QList<kit::View*>&) {
                            ++secondAll;
                            EXPECT_EQ(all, 1); // after the running shuffle's own report
                        });
    kit::Clock::shared().runUntilIdle();
    EXPECT_EQ(order.size(), 6u);
    EXPECT_EQ(all, 1);
    EXPECT_EQ(reported, cards);
    EXPECT_EQ(secondPerCard, 6);
    EXPECT_EQ(secondAll, 1);
    for (int i = 0; i < cards.size(); ++i) {
        EXPECT_NEAR(cards.at(i)->center().x(), 40 + 60 * i, 0.5);
        EXPECT_NEAR(cards.at(i)->center().y(), 300, 0.5);
        EXPECT_DOUBLE_EQ(cards.at(i)->layerTransform().rotation, 0);
    }

    // Once over, a new shuffle runs again.
    int third = 0;
    // An empty per-card callback is accepted; only the completion is counted.
    CardAnimator::flush(cards, QPointF(187, 100), {}, [&](const QList<kit::View*>&) { ++third; });
    kit::Clock::shared().runUntilIdle();
    EXPECT_EQ(third, 1);
}

TEST_F(Animators, DealsARowOneCardAfterAnother)
{
    QStringList ends;
    QVariantList ids;
    for (int i = 0; i < 5; ++i) {
        ends << CardAnimator::stringFromPoint(QPointF(30 + 50 * i, 400));
        ids << QVariant(i * 10);
    }
    std::vector<int> indexes;
    int all = 0;
    // The dealt cards take the named class, scale 0.5 and the ends in order; each callback gets
    // the card with tag equal to its index and cardID equal to its id, for example index 3 with id
    // 30.
    CardAnimator::deal(ids, m_root, QStringLiteral("GamePokerView"), 0.5, QPointF(187, 100), ends,
                       [&](CardView* card, int index) {
                           indexes.push_back(index);
                           EXPECT_EQ(card->tag(), index);
                           EXPECT_EQ(card->cardID(), index * 10);
                           EXPECT_TRUE(qobject_cast<GamePokerView*>(card));
                       },
                       [&] { ++all; });
    // Each step takes 0.15 s, so nothing is reported at 100 ms and only card 0 by 200 ms.
    advance(100);
    EXPECT_EQ(indexes.size(), 0u); // each step takes 0.15 s
    advance(100);
    EXPECT_EQ(indexes, std::vector<int>{0});
    kit::Clock::shared().runUntilIdle();
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(all, 1);
    int dealt = 0;
    for (kit::View* sub : m_root->subviews()) {
        if (auto* card = qobject_cast<CardView*>(sub)) {
            ++dealt;
            EXPECT_EQ(card->center(), QPointF(30 + 50 * card->tag(), 400));
            EXPECT_DOUBLE_EQ(card->layerTransform().scaleX, 0.5);
        }
    }
    EXPECT_EQ(dealt, 5);

    // Nothing is dealt for mismatched arguments or a class that is no playing card.
    struct Case {
        int ends;
        const char* cls;
    };
    // The cases are two ends for three ids, an empty class name, the base CardView, FlopCardView
    // and an unknown name; none of them adds a subview or calls back.
    for (const Case& c : {Case{2, "GamePokerView"}, Case{3, ""}, Case{3, "CardView"}, Case{3, "FlopCardView"},
                          Case{3, "NoSuchCard"}}) {
        SCOPED_TRACE(c.cls);
        bool called = false;
        const qsizetype before = m_root->subviews().size();
        CardAnimator::deal(ids.mid(0, 3), m_root, QLatin1String(c.cls), 1, QPointF(0, 0), ends.mid(0, c.ends),
                           [&](CardView*, int) { called = true; }, [&] { called = true; });
        kit::Clock::shared().runUntilIdle();
        EXPECT_FALSE(called);
        EXPECT_EQ(m_root->subviews().size(), before);
    }
}

TEST_F(Animators, PointTexts)
{
    EXPECT_EQ(CardAnimator::pointFromString(CardAnimator::stringFromPoint(QPointF(12.5, -3))), QPointF(12.5, -3));
    EXPECT_EQ(CardAnimator::pointFromString(QStringLiteral("{7, 8}")), QPointF(7, 8));
    // Text that cannot be parsed gives the origin.
    EXPECT_EQ(CardAnimator::pointFromString(QStringLiteral("nonsense")), QPointF(0, 0));
}

TEST_F(Animators, SingleFlightsEndWhereAsked)
{
    const QList<kit::View*> cards = makeCards(2);
    int done = 0;
    // The card takes scaleX 0.6 at once, still sits at its start after 250 ms, and ends at (200,
    // 50) with a scale of about 1.0.
    CardAnimator::flyOutCard(cards.at(0), QPointF(10, 10), QPointF(200, 50), 1.0, 0.3, [&](kit::View*) { ++done; });
    EXPECT_DOUBLE_EQ(cards.at(0)->layerTransform().scaleX, 0.6);
    CardAnimator::flyInCard(cards.at(1), QPointF(200, 50), QPointF(10, 10), 0, [&](kit::View*) { ++done; });
    // With no view, this call adds nothing to done, which ends at 2, one for each real flight.
    CardAnimator::deal(nullptr, QPointF(), QPointF(), 1, [&](kit::View*) { ++done; });
    advance(250);
    EXPECT_EQ(cards.at(0)->center(), QPointF(10, 10)); // waits for its delay
    kit::Clock::shared().runUntilIdle();
    EXPECT_EQ(done, 2);
    EXPECT_NEAR(cards.at(0)->center().x(), 200, 0.5);
    EXPECT_NEAR(cards.at(0)->layerTransform().scaleX, 1.0, 0.01);
    EXPECT_NEAR(cards.at(1)->center().y(), 10, 0.5);
    EXPECT_NEAR(cards.at(1)->layerTransform().scaleX, 0.36, 0.01);
}

TEST_F(Animators, CoinStream)
{
    // Counts the coins as the ImageView subviews of the root.
    auto coins = [this] {
        int n = 0;
        for (kit::View* sub : m_root->subviews())
            n += qobject_cast<kit::ImageView*>(sub) ? 1 : 0;
        return n;
    };
    int calls = 0;
    // A zero or negative count makes no coins and, as the check that calls is still 0 later shows,
    // no callback.
    for (int count : {0, -3}) {
        CoinAnimator::flyCoin(count, m_root, QPointF(0, 0), QPointF(100, 100), [&](kit::View*) { ++calls; });
        EXPECT_EQ(coins(), 0);
    }

    kit::View* reported = nullptr;
    CoinAnimator::flyCoin(1, m_root, QPointF(50, 500), QPointF(300, 40), [&](kit::View* v) {
        ++calls;
        reported = v;
    });
    ASSERT_EQ(coins(), 1);
    // Land, then 0.2 s to vanish.
    kit::View* coin = m_root->subviews().last();
    // The completion waits until the move animation is gone and then a further 0.2 s fade; the 220
    // ms step covers that fade, after which the root is reported and the coin removed.
    while (coin && coin->animationForKey(CoinAnimator::kMove))
        advance(16);
    EXPECT_EQ(calls, 0);
    advance(220);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reported, m_root);
    EXPECT_EQ(coins(), 0);

    // Seven coins leave 0.1 s apart; the completion comes once, after the last.
    CoinAnimator::flyCoin(7, m_root, QPointF(50, 500), QPointF(300, 40), [&](kit::View*) { ++calls; });
    ASSERT_EQ(coins(), 7);
    // At 150 ms the first coin has left its start, but the seventh, which leaves 0.6 s in, has
    // not.
    advance(150);
    const QList<kit::View*> stream = m_root->subviews();
    EXPECT_NE(stream.at(0)->center(), QPointF(50, 500));
    EXPECT_EQ(stream.at(6)->center(), QPointF(50, 500));
    kit::Clock::shared().runUntilIdle();
    // calls goes from 1 to 2: one completion for the whole stream of seven.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(coins(), 0);
}

} // namespace AnimatorsTestCases
