/*
 * Tests TexasFlopView's presentation of a card. A card flies forward to a point at kFrontScale and
 * takes at most one tap through FlopEvent. On flop it opens and flies back to its start point and
 * size, handing itself to the completion. The tests also cover a flop with no card in front, a
 * flop without animation, and the card back of Texas cards.
 */
#include "Game/Framework/GameViewsFixture.h"
#include "Game/Texas/TexasFlopView.h"
#include "Game/Texas/TexasPokerView.h"
#include "kit/Application.h"
#include "kit/ImageCache.h"

#include <gtest/gtest.h>

namespace TexasFlopViewTestCases {

class TexasFlopViewTest : public GameViewsFixture {
protected:
    TexasFlopView* makeFlopView(qreal width)
    {
        // A fixed 300-high frame of the given width, added under the fixture's root view so taps
        // and layout reach it.
        auto* view = new TexasFlopView(QRectF(0, 0, width, 300));
        m_root->addSubview(view);
        return view;
    }
    // Builds a card through CardView's typed factory; id 17 unless one is given.
    static TexasPokerView* card(int id = 17) { return CardView::cardView<TexasPokerView>(id); }
};

TEST_F(TexasFlopViewTest, TheCardComesForwardAnswersOneTapAndReturnsAtItsOwnSize)
{
    // Two widths check that the return scale does not depend on the width of the view.
    for (qreal width : {375.0, 320.0}) {
        SCOPED_TRACE(width);
        TexasFlopView* view = makeFlopView(width);
        EXPECT_DOUBLE_EQ(view->backdrop()->alpha(), TexasFlopView::kBackdropAlpha);
        int taps = 0;
        view->FlopEvent = [&] { ++taps; };
        QList<CardView*> returned;
        TexasPokerView* front = card();
        view->playCardAnimation(front, QPointF(40, 30), QPointF(width / 2, 150), TexasFlopView::kFrontScale,
                                [&](CardView* c) { returned << c; });
        advance(1500);
        EXPECT_EQ(front->center(), QPointF(width / 2, 150));
        // kFrontScale puts the card at twice its size.
        EXPECT_DOUBLE_EQ(front->layerTransform().scaleX, 2.0);

        tapOn(front);
        // The second tap is ignored, so FlopEvent fires once.
        tapOn(front);
        EXPECT_EQ(taps, 1);

        // The server's turn: a curl, a pause of a second, the last curl step, the flight back.
        view->flop(true);
        advance(600);
        EXPECT_FALSE(front->isOpen());
        // After 600 ms the card is still closed; by 3600 ms it has opened, flown back and reported
        // itself.
        advance(3000);
        EXPECT_TRUE(front->isOpen());
        EXPECT_EQ(returned, (QList<CardView*>{front}));
        EXPECT_EQ(front->center(), QPointF(40, 30));
        // Back at the size it came from, whatever the screen's width.
        EXPECT_NEAR(front->layerTransform().scaleX, 1, 1e-9);
        view->removeFromSuperview();
        view->deleteLater();
    }
}

TEST_F(TexasFlopViewTest, AFlopWithoutAnimationOrWithoutACard)
{
    TexasFlopView* view = makeFlopView(375);
    int returned = 0;
    // With no card in front, neither flop call does anything or fails.
    view->flop(false); // no card in front: nothing
    view->flop(true);
    advance(3000);

    TexasPokerView* front = card();
    view->playCardAnimation(front, QPointF(40, 30), QPointF(187, 150), TexasFlopView::kFrontScale,
                            [&](CardView*) { ++returned; });
    advance(1500);
    // A viewer's card (no FlopEvent) only stops taking taps.
    tapOn(front);
    EXPECT_FALSE(front->isUserInteractionEnabled());
    // An unanimated flop opens the card at once without a curl, yet the flight back still takes
    // time before the completion runs.
    view->flop(false);
    EXPECT_TRUE(front->isOpen());
    EXPECT_FALSE(front->isCurl());
    advance(1500);
    EXPECT_EQ(returned, 1);
    EXPECT_EQ(front->center(), QPointF(40, 30));
}

TEST_F(TexasFlopViewTest, TexasCardsShowTheGamesBack)
{
    TexasPokerView* texas = card(5);
    const QImage back = kit::ImageCache::imageNamed(TexasPokerView::kBackImage);
    ASSERT_FALSE(back.isNull());
    ASSERT_NE(texas->cardBack(), nullptr);
    EXPECT_EQ(texas->cardBack()->image(), back);
    // After registration, cardViewOfClass resolves the class name to a TexasPokerView.
    TexasPokerView::registerClass();
    CardView* byName = CardView::cardViewOfClass(QStringLiteral("TexasPokerView"), 9);
    EXPECT_NE(qobject_cast<TexasPokerView*>(byName), nullptr);
    // Neither card has a superview, so the test deletes both itself.
    delete texas;
    delete byName;
}

} // namespace TexasFlopViewTestCases
