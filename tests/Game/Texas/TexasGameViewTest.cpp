/*
 * Tests TexasGameView on its own, with no server: layout across screen widths, row titles by role,
 * tap betting and the raise button, the community card's flight back to its row, the anchor's
 * deal, turn and showdown, and resumes and ties. makeView builds the view at the bottom of a
 * 667-point-tall screen and lays it out, so each test can read final frames at once. Tests then
 * call the view's methods directly and move the fixture's clock with advance() so animations
 * finish. Views made inside loops are removed and released with deleteLater, so each width or role
 * starts from a new view.
 */
#include "App/KXMainButton.h"
#include "App/Views/UserView.h"
#include "Game/CardGames/BullfightBullIconView.h"
#include "Game/CardGames/CardGroupBackgroundView.h"
#include "Game/CardGames/GameCardTypeView.h"
#include "Game/CardGames/GameCoinView.h"
#include "Game/CardGames/GamePokerGroupView.h"
#include "Game/CardGames/PokerGroupView.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Framework/GameViewsFixture.h"
#include "Game/Texas/TexasFlopView.h"
#include "Game/Texas/TexasGameView.h"
#include "Game/Texas/TexasPokerView.h"
#include "Utils/Tools.h"
#include "kit/Font.h"
#include "kit/Label.h"

#include <gtest/gtest.h>

namespace TexasGameViewTestCases {

const QVariantList kPublic {50, 34, 9, 22, 45};
const QVariantList kDealer {51, 8};
const QVariantList kPlayer {30, 26};

class TexasGameViewTest : public GameViewsFixture {
protected:
    // The top edge is 667 minus the game-area height, which puts the view's bottom on the screen's
    // bottom. layoutPendingViews runs the deferred layout, so callers can read frames without
    // waiting for the next pass.
    TexasGameView* makeView(bool anchor, qreal width = 375)
    {
        installSession(anchor, 500);
        const qreal h = Tools::getGameAreaHeight(width);
        auto* view = GameView::create<TexasGameView>(QRectF(0, 667 - h, width, h), anchor);
        m_root->addSubview(view);
        view->setGameId(1004);
        kit::View::layoutPendingViews();
        return view;
    }
    // Only slots that hold a FlopCardView are listed. An empty slot gives null from qobject_cast,
    // so it shortens the list instead of adding a false entry.
    static QList<bool> openCards(GamePokerGroupView* row)
    {
        QList<bool> open;
        for (qint64 i = 0; i < qint64(row->pokerGroupView()->cardNumbers()); ++i)
            if (auto* card = qobject_cast<FlopCardView*>(row->pokerGroupView()->pokerViewAtIndex(i)))
                open << card->isOpen();
        return open;
    }
};

TEST_F(TexasGameViewTest, RowsAndBadgesFollowTheScreenWidth)
{
    // The expected scale is width / 375. For 320 that is about 0.853, so the public row should be
    // about 59.7 points high; for 414 it is about 1.104, which gives about 77.3.
    const struct { qreal width; double scale; } cases[] = {{320, 320.0 / 375}, {375, 1}, {414, 414.0 / 375}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        TexasGameView* view = makeView(false, c.width);
        EXPECT_DOUBLE_EQ(view->screenScale(), c.scale);
        EXPECT_NEAR(view->publicCardsView()->height(), 70 * c.scale, 1e-9);
        EXPECT_NEAR(view->dealerCardsView()->width(), 110 * c.scale, 1e-9);
        // The dealer's hole row lines up with the public row's left edge, and the player's row
        // with its right edge.
        EXPECT_DOUBLE_EQ(view->dealerCardsView()->frame().left(), view->publicCardsView()->frame().left());
        EXPECT_DOUBLE_EQ(view->playerCardsView()->frame().right(), view->publicCardsView()->frame().right());
        // The hand badge fits the right end of the title strip, above the cards; shown, it leaves the title
        // the rest of the strip.
        GamePokerGroupView* row = view->playerCardsView();
        const QRectF badge = view->playerTypeView()->frame();
        // The badge frame is read in the row's own coordinates, so the title strip is the
        // rectangle from the origin to the row's width and header height.
        EXPECT_TRUE(QRectF(0, 0, row->width(), row->headerHeight()).contains(badge)) << badge.x() << "," << badge.y();
        // A shown badge must shorten the title. Layout has to run before the title frame is read.
        view->refreshPlayerCardType(3);
        kit::View::layoutPendingViews();
        EXPECT_LE(row->lblTitle()->frame().right(), badge.left());
        // The title is at least its natural one-line width, measured with a generous 1000-point
        // limit, so showing the badge never truncates it.
        EXPECT_GE(row->lblTitle()->width(), row->lblTitle()->sizeThatFits(QSizeF(1000, row->headerHeight())).width());
        view->setTypeViewHidden(true);
        kit::View::layoutPendingViews();
        // With the badge hidden, the title takes the whole row width again.
        EXPECT_DOUBLE_EQ(row->lblTitle()->width(), row->width());
        EXPECT_EQ(view->publicCardsPositions().size(), 5);
        // The coin badge sits level with the dealer's row.
        EXPECT_EQ(view->coinView()->center().y(), view->dealerCardsView()->center().y());
        // The title column's three lines fit the row; they keep 15 points where there is room.
        kit::Label* title = view->publicCardsView()->lblTitle();
        EXPECT_EQ(title->visibleLines().size(), 3);
        EXPECT_LE(3 * kit::Font::lineHeight(title->effectiveFont()), title->height());
        // Size 15 holds exactly for widths of 375 and above; at 320 the font shrinks so that the
        // three lines still fit.
        EXPECT_EQ(kit::Font::size(title->effectiveFont()) == 15, c.width >= 375);
        view->removeFromSuperview();
        view->deleteLater();
    }
}

// The players' hand is the viewer's own ("我"); on the anchor's screen, whose own hand is "主播", it is the
// viewers' ("用户").
TEST_F(TexasGameViewTest, TheRowsAreTitledForTheirRole)
{
    // The dealer's title is the same in both roles; only the player row's title depends on the
    // anchor flag.
    for (bool anchor : {false, true}) {
        SCOPED_TRACE(anchor ? "anchor" : "viewer");
        TexasGameView* view = makeView(anchor);
        EXPECT_EQ(view->dealerCardsView()->lblTitle()->text(), QStringLiteral("主播"));
        EXPECT_EQ(view->playerCardsView()->lblTitle()->text(), anchor ? QStringLiteral("用户") : QStringLiteral("我"));
        view->removeFromSuperview();
        view->deleteLater();
    }
}

TEST_F(TexasGameViewTest, AViewerBetsByTapOnlyWhileBettingAndARefusedRaiseKeepsTheButton)
{
    TexasGameView* view = makeView(false);
    // Each BetEvent call is recorded. The returned accept value is what the view is told, so the
    // test can refuse a raise and then accept one.
    QList<std::pair<bool, qint64>> events;
    bool accept = false;
    view->BetEvent = [&](bool isAddBet, qint64 amount) {
        events.append({isAddBet, amount});
        return accept;
    };
    view->setGameId(1003); // the fixture's configuration gives that game's chips
    // The chip must be positive, so a table tap's amount can be told apart from the raise's amount
    // of 0 below.
    const qint64 chip = view->gameBetBar()->currentCoin();
    ASSERT_GT(chip, 0);
    // While canBet is false a table tap records nothing.
    tapOn(view->publicCardsView());
    EXPECT_TRUE(events.isEmpty());
    view->canBet = true;
    tapOn(view->publicCardsView());
    // A table tap stakes the bet bar's current chip as a plain bet (isAddBet false).
    EXPECT_EQ(events, (QList<std::pair<bool, qint64>>{{false, chip}}));

    // The raise button stands in for the chips while it shows.
    view->canBet = false;
    view->setAddBetButtonHidden(false, true);
    EXPECT_FALSE(view->addBetBtn()->isHidden());
    EXPECT_EQ(view->addBetBtn()->titleForState(kit::ControlStateNormal), "加注");
    // This raise is refused because accept is still false, so the button stays enabled and the
    // viewer can try again.
    tapOn(view->addBetBtn());
    EXPECT_TRUE(view->addBetBtn()->isEnabled());
    accept = true;
    tapOn(view->addBetBtn());
    EXPECT_FALSE(view->addBetBtn()->isEnabled());
    EXPECT_FALSE(view->addBetBtn()->isHidden());
    // Three events were recorded: the chip bet, the refused raise and the accepted raise. The view
    // reports a raise with amount 0.
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events.last(), (std::pair<bool, qint64>{true, 0}));

    // A placed stake grows the total; clearing hides the button and brings the chips back.
    view->bet(100, false);
    // Both stakes add to the badge whatever the raise flag, so 100 + 100 gives 200.
    view->bet(100, true);
    EXPECT_EQ(view->coinView()->betAmount(), 200u);
    view->clear();
    EXPECT_TRUE(view->addBetBtn()->isHidden());
    EXPECT_EQ(view->coinView()->betAmount(), 0u);
}

// The community card that was turned in front flies back to its place and lands at the size of the card there,
// on every screen width: nothing jumps when the row's own card takes its place.
TEST_F(TexasGameViewTest, TheTurnedCommunityCardLandsAtItsPlacesSize)
{
    for (qreal width : {320.0, 375.0, 414.0}) {
        SCOPED_TRACE(width);
        TexasGameView* view = makeView(false, width);
        view->addPublicCards(kPublic, 0, 3);
        view->addDealerCards(kDealer, 0, 0);
        view->addPlayerCards(kPlayer);
        // The row's own card and the flying card are both measured in window coordinates
        // (convertRect to null), so their scales can be compared.
        CardView* inRow = view->publicCardsView()->pokerGroupView()->pokerViewAtIndex(3);
        const QSizeF place = inRow->convertRect(inRow->bounds(), nullptr).size();
        // The 1500 ms lets the card finish coming forward before it is turned.
        view->showFlopView(3);
        advance(1500);
        view->flopPublicCard();
        QSizeF landed;
        // The front card's size is sampled every 50 ms until the flight view goes away, so landed
        // holds its size on the last frame. The 100 steps cap the wait at 5 s of clock time.
        for (int step = 0; step < 100 && view->flopView(); ++step) {
            CardView* front = view->flopView()->pokerView();
            landed = front->convertRect(front->bounds(), nullptr).size();
            advance(50);
        }
        ASSERT_EQ(view->flopView(), nullptr);
        EXPECT_NEAR(landed.width(), place.width(), 0.5);
        EXPECT_NEAR(landed.height(), place.height(), 0.5);
        view->removeFromSuperview();
        view->deleteLater();
    }
}

TEST_F(TexasGameViewTest, TheAnchorDealsAndEachHoleCardAsksOnceToBeTurned)
{
    TexasGameView* view = makeView(true);
    // The anchor's screen has no raise button, and asking to show it must be harmless.
    EXPECT_EQ(view->addBetBtn(), nullptr);
    view->setAddBetButtonHidden(false, true);
    int deals = 0;
    QList<quint64> flops;
    view->DealEvent = [&] { ++deals; };
    view->FlopEvent = [&](quint64 position) { flops << position; };
    // A tap on the pile is ignored until setDealViewEnabled(true).
    tapOn(view->dealView());
    EXPECT_EQ(deals, 0);
    view->setDealViewEnabled(true);
    tapOn(view->dealView());
    EXPECT_EQ(deals, 1);

    // The deal: the anchor's cards down, the user's up, three of the community cards up.
    view->deal(kDealer, kPlayer, kPublic);
    // The 4000 ms lets every deal animation finish before the card sides are read.
    advance(4000);
    EXPECT_EQ(openCards(view->dealerCardsView()), (QList<bool>{false, false}));
    EXPECT_EQ(openCards(view->playerCardsView()), (QList<bool>{true, true}));
    EXPECT_EQ(openCards(view->publicCardsView()), (QList<bool>{true, true, true, false, false}));
    EXPECT_TRUE(view->dealView()->isHidden());

    // The fourth card comes forward while its place is empty; after the turn it lies open in the row.
    view->showFlopView(3);
    CardView* inRow = view->publicCardsView()->pokerGroupView()->pokerViewAtIndex(3);
    // The row's slot stays hidden while its card is forward, so the same card never shows twice.
    EXPECT_TRUE(inRow->isHidden());
    advance(1500);
    tapOn(view->flopView()->pokerView());
    // The tap on the front card reports 0 through FlopEvent.
    EXPECT_EQ(flops, (QList<quint64>{0}));
    view->flopPublicCard();
    advance(4000);
    EXPECT_EQ(view->flopView(), nullptr);
    EXPECT_FALSE(inRow->isHidden());
    EXPECT_EQ(openCards(view->publicCardsView()), (QList<bool>{true, true, true, true, false}));

    bool fought = false;
    view->startFight([&] { fought = true; });
    EXPECT_FALSE(view->coinView()->isHidden());
    advance(6000);
    EXPECT_TRUE(fought);
    PokerGroupView* hole = view->dealerCardsView()->pokerGroupView();
    // A hole card reports a tap only once: two taps on card 1 and then one on card 0 add only 1
    // and then 0.
    tapOn(hole->pokerViewAtIndex(1));
    tapOn(hole->pokerViewAtIndex(1));
    tapOn(hole->pokerViewAtIndex(0));
    EXPECT_EQ(flops, (QList<quint64>{0, 1, 0}));

    // Turning the first card shows nothing more; the last brings the badges and darkens the loser.
    view->flopDealerCard(0, 3, 0);
    advance(3000);
    EXPECT_TRUE(view->dealerTypeView()->isHidden());
    view->flopDealerCard(1, 3, 0);
    advance(3000);
    EXPECT_EQ(openCards(view->dealerCardsView()), (QList<bool>{true, true}));
    EXPECT_FALSE(view->dealerTypeView()->isHidden());
    EXPECT_NE(view->playerCardsView()->maskView(), nullptr);
    EXPECT_EQ(view->dealerCardsView()->maskView(), nullptr);

    // reset empties the rows, lifts the mask and shows the deal pile again for the next round.
    view->reset();
    advance(1000);
    EXPECT_TRUE(view->publicCards().isEmpty());
    EXPECT_EQ(view->publicCardsView()->pokerGroupView()->pokerViewAtIndex(0), nullptr);
    EXPECT_EQ(view->playerCardsView()->maskView(), nullptr);
    EXPECT_FALSE(view->dealView()->isHidden());
}

TEST_F(TexasGameViewTest, AResumedRowIsLaidOutOnceAndTiesDarkenNothing)
{
    TexasGameView* view = makeView(false);
    // The second call, with a larger open count, does not lay the row out again: the first call's
    // four open cards stay, and the fifth lies face down.
    view->addPublicCards(kPublic, 0, 4);
    view->addPublicCards(kPublic, 0, 5);
    // An empty list with a count of 2 leaves the dealer's slots empty.
    view->addDealerCards({}, 0, 2);
    EXPECT_EQ(openCards(view->publicCardsView()), (QList<bool>{true, true, true, true, false}));
    EXPECT_EQ(view->dealerCardsView()->pokerGroupView()->pokerViewAtIndex(0), nullptr);
    view->showFlopView(4);
    EXPECT_NE(view->flopView(), nullptr);
    view->showFlopView(7); // no such card: the one in front stays
    // Neither result 2 nor -1 darkens a row.
    for (qint64 result : {2, -1}) {
        view->handleResult(result);
        EXPECT_EQ(view->dealerCardsView()->maskView(), nullptr);
        EXPECT_EQ(view->playerCardsView()->maskView(), nullptr);
    }
    // reset also removes the card that was brought forward.
    view->reset();
    EXPECT_EQ(view->flopView(), nullptr);
}

} // namespace TexasGameViewTestCases
