/*
 * Plays the flop-card animations from a test menu. viewDidLoad builds six hidden cards, keeps them
 * in m_cards and adds one row per animation. The fly rows make fresh cards on every tap rather
 * than reusing m_cards; only the shuffle row uses the kept cards and reveals them.
 */
#include "My/Test/TestAnimationViewController.h"

#include "My/Test/TestCardAnimationViewController.h"

#include "Game/Framework/CardAnimator.h"
#include "Game/Framework/CoinAnimator.h"
#include "Game/Framework/FlopCardView.h"

TestAnimationViewController::TestAnimationViewController(QObject* parent) : TestMenuViewController(parent) {}

void TestAnimationViewController::viewDidLoad()
{
    TestMenuViewController::viewDidLoad();
    setTopItemTitle(QStringLiteral("动画效果测试"));
    for (int i = 0; i < 6; ++i) {
        // Ids start at 1, so the cards are 1 to 6.
        auto* card = CardView::cardView<FlopCardView>(i + 1);
        card->addMyBet(kCardBet);
        // i % 3 gives the column and i / 3 the row. For example, i = 3 sits at (100, 400).
        card->setCenter(QPointF(100 + 100 * (i % 3), 300 + 100 * (i / 3)));
        view()->addSubview(card);
        card->setHidden(true);
        m_cards.append(card);
    }

    using Menu = TestAnimationViewController;
    addSection();
    addRow<Menu>(QStringLiteral("飞出牌"), [](Menu* menu) { menu->flyOutCards(); });
    addRow<Menu>(QStringLiteral("飞金币"), [](Menu* menu) { menu->flyCoins(); });
    addRow<Menu>(QStringLiteral("飞回牌"), [](Menu* menu) { menu->flyInCards(); });
    addRow<Menu>(QStringLiteral("洗牌"), [](Menu* menu) { menu->shuffleCards(); });
    // Each tap pushes a new card test screen.
    addRow<Menu>(QStringLiteral("翻牌"), [](Menu* menu) { menu->pushScreen(new TestCardAnimationViewController(), false); });

    // The card test comes first; this menu shows when the developer goes back.
    pushOnArrival(new TestCardAnimationViewController());
}

void TestAnimationViewController::flyOutCards()
{
    for (int i = 0; i < kFlightCards; ++i) {
        auto* card = CardView::cardView<FlopCardView>(i + 1);
        // Card i flies from (30, 80) to (80 + 100i, 500) over 1.5, starting after 0.2i. For
        // example, the third card lands at x = 280 after a 0.4 delay. The landing callback flops
        // any FlopCardView.
        CardAnimator::flyOutCard(card, QPointF(30, 80), QPointF(80 + 100 * i, 500), 1.5, 0.2 * i, [](kit::View* landed) {
            if (auto* flop = qobject_cast<FlopCardView*>(landed))
                flop->flop();
        });
        // These cards are not kept, so each tap adds three more views to the screen.
        view()->addSubview(card);
    }
}

void TestAnimationViewController::flyCoins()
{
    CoinAnimator::flyCoin(kCoinCount, view(), QPointF(100, 200), QPointF(200, 300), {});
}

void TestAnimationViewController::flyInCards()
{
    for (int i = 0; i < kFlightCards; ++i) {
        auto* card = CardView::cardView<FlopCardView>(i + 1);
        // This is the reverse path of flyOutCards, with the same staggered start.
        CardAnimator::flyInCard(card, QPointF(80 + 100 * i, 500), QPointF(30, 80), 0.2 * i, [](kit::View* landed) {
            if (auto* flop = qobject_cast<FlopCardView*>(landed))
                flop->flop(1.0);
        });
        view()->addSubview(card);
    }
}

void TestAnimationViewController::shuffleCards()
{
    QList<kit::View*> cards;
    for (FlopCardView* card : std::as_const(m_cards))
        if (card)
            cards.append(card);
    CardAnimator::flush(cards, QPointF(200, 300), [](kit::View* back) {
        if (auto* flop = qobject_cast<FlopCardView*>(back))
            flop->flop(1.0);
    }, [](const QList<kit::View*>&) {});
    // The cards are revealed right after flush starts; they had been hidden since viewDidLoad.
    for (kit::View* card : std::as_const(cards))
        card->setHidden(false);
}
