/*
 * Tests the card rows. `PokerGroupView` lays out slots, fills them with cards by id, turns cards
 * over by index or range, and shows or hides itself. `GamePokerGroupView` wraps such a row with a
 * header title, sizes itself around it, and adds a separator or a dark veil. The fixture's
 * five-slot row is 300×70 with insets of 2 at top and bottom and 5 at the sides.
 */
#include "Game/CardGames/CardGroupBackgroundView.h"
#include "Game/CardGames/GamePokerGroupView.h"
#include "Game/CardGames/PokerGroupView.h"
#include "Game/Framework/GamePokerView.h"
#include "Game/Framework/GameViewsFixture.h"
#include "kit/Label.h"

#include <gtest/gtest.h>

namespace CardRowsTestCases {

class CardRows : public GameViewsFixture {
protected:
    PokerGroupView* fiveSlots()
    {
        auto* row = PokerGroupView::viewWithFrame(QRectF(0, 0, 300, 70), 5, kit::EdgeInsets(2, 5, 2, 5));
        m_root->addSubview(row);
        return row;
    }
    // Cards added by the "GamePokerView" name are read as `FlopCardView` to get their open state.
    static bool isOpen(CardView* card) { return qobject_cast<FlopCardView*>(card)->isOpen(); }
};

TEST_F(CardRows, SlotsSpanTheRowAtThePlayingCardRatio)
{
    // Slot height is 70 − 2 − 2 = 66, and the width is 66 × the card ratio ≈ 50.85. The slots run
    // from x = 5 to 295, centred at y = 35. Indexes outside 0–4 give a null rect.
    PokerGroupView* row = fiveSlots();
    const QRectF first = row->frameForViewAtIndex(0);
    EXPECT_DOUBLE_EQ(first.height(), 66);
    EXPECT_NEAR(first.width(), 50.85, 0.01);
    EXPECT_DOUBLE_EQ(first.x(), 5);
    EXPECT_NEAR(row->frameForViewAtIndex(4).right(), 295, 1e-9);
    EXPECT_DOUBLE_EQ(row->centerForViewAtIndex(0).y(), 35);
    EXPECT_TRUE(row->frameForViewAtIndex(-1).isNull());
    EXPECT_TRUE(row->frameForViewAtIndex(5).isNull());

    // One slot has no gap to divide: it stands in the middle, with finite numbers.
    auto* single = PokerGroupView::viewWithFrame(QRectF(0, 0, 100, 61), 1, kit::EdgeInsets());
    const QRectF only = single->frameForViewAtIndex(0);
    EXPECT_NEAR(only.center().x(), 50, 1e-9);
    EXPECT_DOUBLE_EQ(only.height(), 61);
    // This row was never added to `m_root`, so the test deletes it.
    delete single;
}

TEST_F(CardRows, CardsFillSlotsInOrderAndRevealByRange)
{
    PokerGroupView* row = fiveSlots();
    // Cards fill the first slots in the order of their ids. Afterwards only card 0 is open until
    // the range 1–2 is turned.
    row->addAllPokerView({7, 12, 33}, QStringLiteral("GamePokerView"), 0, 1);
    ASSERT_EQ(row->cards().size(), 3);
    ASSERT_NE(row->pokerViewAtIndex(2), nullptr);
    EXPECT_EQ(row->pokerViewAtIndex(1)->cardID(), 12);
    EXPECT_EQ(row->pokerViewAtIndex(2)->frame(), row->frameForViewAtIndex(2));
    EXPECT_TRUE(isOpen(row->pokerViewAtIndex(0)));
    EXPECT_FALSE(isOpen(row->pokerViewAtIndex(1)));
    row->flopPokerViewWithRange(1, 2);
    EXPECT_TRUE(isOpen(row->pokerViewAtIndex(1)) && isOpen(row->pokerViewAtIndex(2)));

    // Outside the cards nothing is found and nothing flops.
    EXPECT_EQ(row->pokerViewAtIndex(3), nullptr);
    // Index 3 has no card, so both calls must leave the row unchanged.
    row->flopPokerViewAtIndex(3);
    row->setHidden(true, 3, false);

    CardView* again = row->pokerViewAtIndex(0);
    // Adding a card already in the row does not add a second subview.
    row->addPokerView(again);
    EXPECT_EQ(row->subviews().size(), 3);

    row->removeAllPokerView();
    EXPECT_TRUE(row->cards().isEmpty());
    EXPECT_EQ(row->pokerViewAtIndex(0), nullptr);
}

TEST_F(CardRows, SetHiddenOpensOrTurnsByItsFlag)
{
    PokerGroupView* row = fiveSlots();
    row->addAllPokerView({1, 2}, QStringLiteral("GamePokerView"), 0, 1);
    row->setHidden(false, 0, true); // open already: left open
    EXPECT_TRUE(isOpen(row->pokerViewAtIndex(0)));
    row->setHidden(true, 0, false); // turned whatever its side
    EXPECT_FALSE(isOpen(row->pokerViewAtIndex(0)));
    EXPECT_TRUE(row->pokerViewAtIndex(0)->isHidden());
    row->setHidden(false, 1, true);
    EXPECT_TRUE(isOpen(row->pokerViewAtIndex(1)));
}

// The row starts hidden, so the first hide runs no callback. The animated show calls back once
// within 300 ms. A repeated show does nothing, and the immediate hide calls back at once with
// alpha 0.
TEST_F(CardRows, ShowAndHideRunOnlyOnAStateChange)
{
    PokerGroupView* row = fiveSlots();
    int hidden = 0, shown = 0;
    row->hide(false, [&] { ++hidden; });
    EXPECT_EQ(hidden, 0);
    row->show(true, [&] { ++shown; });
    advance(300);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(row->isShow());
    row->show(true, [&] { ++shown; });
    advance(300);
    EXPECT_EQ(shown, 1);
    row->hide(false, [&] { ++hidden; });
    EXPECT_EQ(hidden, 1);
    EXPECT_DOUBLE_EQ(row->alpha(), 0);
}

TEST_F(CardRows, TitledGroupSizesItselfAroundItsCards)
{
    auto* left = GamePokerGroupView::viewWithOriginPoint(QPointF(20, 5), 3, 60, 5, GamePokerGroupView::kHeaderLeft, 30);
    m_root->addSubview(left);
    // Three cards of height 60 plus 4 gaps of 5 make the card width. A left header adds 30 to the
    // width, and the height is 60 + 2 × 5 = 70.
    const double cards = 3 * 60 * PokerGroupView::kCardRatio + 4 * 5;
    EXPECT_NEAR(left->frame().width(), cards + 30, 1e-9);
    EXPECT_DOUBLE_EQ(left->frame().height(), 70);
    EXPECT_DOUBLE_EQ(left->pokerGroupView()->frame().x(), 30);
    EXPECT_DOUBLE_EQ(left->pokerGroupView()->frameForViewAtIndex(0).height(), 60);
    // A left header stacks the title one character per line, while `headerTitle` keeps the text as
    // given.
    left->setHeaderTitle(QStringLiteral("主播"));
    EXPECT_EQ(left->lblTitle()->text(), QStringLiteral("主\n播"));
    EXPECT_EQ(left->lblTitle()->numberOfLines(), 3);
    EXPECT_EQ(left->headerTitle(), QStringLiteral("主播"));

    auto* top = GamePokerGroupView::viewWithOriginPoint(QPointF(0, 0), 2, 60, 5, GamePokerGroupView::kHeaderTop, 20);
    m_root->addSubview(top);
    // A top header adds its 20 to the height, 70 + 20 = 90, and moves the cards down by 20.
    EXPECT_DOUBLE_EQ(top->frame().height(), 90);
    EXPECT_DOUBLE_EQ(top->pokerGroupView()->frame().y(), 20);
    top->setHeaderTitle(QStringLiteral("我"));
    EXPECT_EQ(top->lblTitle()->text(), QStringLiteral("我"));
}

TEST_F(CardRows, SeparatorComesOnceTheColoursMatchAndVeilIsSingle)
{
    auto* group = GamePokerGroupView::viewWithOriginPoint(QPointF(0, 0), 5, 50, 4, GamePokerGroupView::kHeaderLeft, 24);
    m_root->addSubview(group);
    // The separator appears only once the header and card backgrounds share a colour. It lives
    // inside the title label and is 1 point wide after layout.
    EXPECT_EQ(group->separatorView(), nullptr);
    group->setHeaderBackgroundColor(QColor(10, 20, 30));
    EXPECT_EQ(group->separatorView(), nullptr);
    group->setPokerGroupViewBackgroundColor(QColor(10, 20, 30));
    ASSERT_NE(group->separatorView(), nullptr);
    EXPECT_EQ(group->separatorView()->superview(), group->lblTitle());
    group->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(group->separatorView()->frame().width(), 1);

    // `toDark` adds a single veil on top, and calling it again reuses that veil. `toNormal`
    // removes it.
    group->toNormal();
    EXPECT_EQ(group->maskView(), nullptr);
    group->toDark();
    kit::View* veil = group->maskView();
    group->toDark();
    EXPECT_EQ(group->maskView(), veil);
    EXPECT_EQ(group->subviews().last(), veil);
    group->toNormal();
    EXPECT_EQ(group->maskView(), nullptr);
}

} // namespace CardRowsTestCases
