/*
 * Tests CardView and its subclasses built through CardView::cardView<T>. The first test checks how
 * a card id maps to suit, rank and picture names. Others check the face, back, logo and bet badges
 * a card builds, and its own and total stake counters. The flick, flop and selection animations
 * run on the fixture's clock, and FlopCardView's curl steps and swipes are driven the same way.
 * Every card is added to the root view centred at (100, 200), so moves are measured from that
 * point.
 */
#include "Game/Framework/GameViewsFixture.h"

#include "Game/Framework/CardView.h"
#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/GamePokerView.h"
#include "Game/Framework/PokerView.h"
#include "kit/ImageCache.h"

#include <gtest/gtest.h>
#include <vector>

namespace CardViewTestCases {

// A card without a back, as the roulette bet cards are.
class FaceOnlyCard : public CardView {
public:
    // With an empty background image the factory is expected to make no back view and no view
    // tagged kBackTag.
    QImage backgroundImage() override { return {}; }
};

class Cards : public GameViewsFixture {
protected:
    // Makes a card of type T through the factory, attaches it to the root view and centres it at
    // (100, 200); the selection test measures its rise from y 200.
    template <typename T> T* make(int id)
    {
        T* card = CardView::cardView<T>(id);
        m_root->addSubview(card);
        card->setCenter(QPointF(100, 200));
        return card;
    }
    // Pictures are compared by cacheKey, so a match means the same cached image, not just equal
    // pixels.
    static QImage named(const QString& name) { return kit::ImageCache::imageNamed(name); }
};

TEST_F(Cards, CardIdsNameSuitsRanksAndPictures)
{
    struct Case {
        int id;
        const char* suit;
        const char* rank;
        bool red;
        const char* court;
    };
    // The expected values fit suit = id % 4 (diamond, club, heart, spade) and rank index = id / 4
    // counting from a. For example, 42 gives 42 % 4 = 2, a heart, and 42 / 4 = 10, a j. Diamonds
    // and hearts are red.
    for (const Case& c : {Case{0, "diamond", "a", true, "poker_diamond_a.png"},
                          Case{13, "club", "4", false, "poker_club_4.png"},
                          Case{38, "heart", "10", true, "poker_heart_10.png"},
                          Case{39, "spade", "10", false, "poker_spade_10.png"},
                          Case{42, "heart", "j", true, "poker_heart_j.png"},
                          Case{51, "spade", "k", false, "poker_spade_k.png"}}) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(CardView::suitWord(CardView::suitOf(c.id)), QLatin1String(c.suit));
        EXPECT_EQ(CardView::rankWord(CardView::rankIndexOf(c.id)), QLatin1String(c.rank));
        EXPECT_EQ(CardView::isRedSuit(CardView::suitOf(c.id)), c.red);
        // Rank and suit pictures are named by the word alone, as poker_j.png or poker_heart.png,
        // while the court picture joins both.
        EXPECT_EQ(CardView::rankImageName(c.id), QStringLiteral("poker_%1.png").arg(QLatin1String(c.rank)));
        EXPECT_EQ(CardView::suitImageName(c.id), QStringLiteral("poker_%1.png").arg(QLatin1String(c.suit)));
        EXPECT_EQ(CardView::courtImageName(c.id), QLatin1String(c.court));
    }
}

TEST_F(Cards, BuildsFrontBackLogoAndHiddenBadges)
{
    // The card takes its size from the front picture. Front and back are found by their tags, and
    // the logo is centred on the front.
    CardView* card = make<CardView>(3);
    EXPECT_EQ(card->size(), kit::ImageView::pointSize(named(QStringLiteral("card_front.png"))));
    EXPECT_EQ(card->viewWithTag(CardView::kFrontTag), card->cardFront());
    EXPECT_EQ(card->viewWithTag(CardView::kBackTag), card->cardBack());
    const QList<kit::View*>& subs = card->subviews();
    // Later subviews draw on top: the back covers the front, and the total badge covers the back.
    EXPECT_GT(subs.indexOf(card->cardBack()), subs.indexOf(card->cardFront()));
    EXPECT_GT(subs.indexOf(card->otherBetsBg()), subs.indexOf(card->cardBack()));
    EXPECT_EQ(card->cardLogo()->image().cacheKey(), named(QStringLiteral("card_logo_3.png")).cacheKey());
    EXPECT_EQ(card->cardLogo()->center(), card->cardFront()->boundsCenter());
    EXPECT_TRUE(card->myBetsBg()->isHidden());
    EXPECT_TRUE(card->otherBetsBg()->isHidden());
    // Own badge in the top right corner 5 points down; total badge centred, 10 points below the middle.
    EXPECT_DOUBLE_EQ(card->myBetsBg()->frame().right(), card->width());
    EXPECT_DOUBLE_EQ(card->myBetsBg()->frame().top(), 5);
    EXPECT_DOUBLE_EQ(card->otherBetsBg()->center().x(), card->width() / 2);
    EXPECT_DOUBLE_EQ(card->otherBetsBg()->frame().top(), card->height() / 2 + 10);

    // No logo picture for this id, and no back for a class without one.
    EXPECT_EQ(make<CardView>(99)->cardLogo(), nullptr);
    FaceOnlyCard* faceOnly = make<FaceOnlyCard>(2);
    EXPECT_EQ(faceOnly->cardBack(), nullptr);
    EXPECT_EQ(faceOnly->viewWithTag(CardView::kBackTag), nullptr);
}

TEST_F(Cards, Stakes)
{
    CardView* card = make<CardView>(1);
    // An own bet counts toward the total too, so both labels read 100.
    card->addMyBet(100);
    EXPECT_EQ(card->myBets(), 100);
    EXPECT_EQ(card->otherBets(), 100);
    EXPECT_FALSE(card->myBetsBg()->isHidden());
    EXPECT_EQ(card->myBetsLabel()->text(), QStringLiteral("100"));
    EXPECT_EQ(card->otherBetsLabel()->text(), QStringLiteral("100"));
    card->addOtherBet(50);
    EXPECT_EQ(card->myBets(), 100);
    EXPECT_EQ(card->otherBetsLabel()->text(), QStringLiteral("150"));

    // Taking back more than the own stake: the own stake goes to 0 and the total drops only by the 100 the
    // user had on the card.
    card->addOtherBet(850);
    // The total is 100 + 50 + 850 = 1000. Taking back 500 with only 100 of it the user's own sets
    // the own stake to 0 and the total to 1000 - 100 = 900.
    card->addMyBet(-500);
    EXPECT_EQ(card->myBets(), 0);
    EXPECT_TRUE(card->myBetsBg()->isHidden());
    EXPECT_EQ(card->otherBets(), 900);

    // The own 300 raises the total to 1200, and -200 takes it to 1000. clearMyBets removes the
    // 300, leaving 700.
    card->addMyBet(300);
    card->addOtherBet(-200); // total 1000
    card->clearMyBets();
    EXPECT_EQ(card->otherBets(), 700);
    EXPECT_EQ(card->otherBetsLabel()->text(), QStringLiteral("700"));
    EXPECT_TRUE(card->myBetsBg()->isHidden());
    // The total stops at 0 rather than going negative, and its badge hides.
    card->addOtherBet(-5000);
    EXPECT_EQ(card->otherBets(), 0);
    EXPECT_TRUE(card->otherBetsBg()->isHidden());
    card->addMyBet(123456);
    // Large stakes are shown in 万 units: 123456 / 10000 = 12.3456 appears as 12.345, cut at three
    // decimals.
    EXPECT_EQ(card->myBetsLabel()->text(), QStringLiteral("12.345万"));
    card->clearAllBets();
    EXPECT_EQ(card->myBets(), 0);
    EXPECT_EQ(card->otherBets(), 0);
    EXPECT_TRUE(card->otherBetsBg()->isHidden());
}

TEST_F(Cards, FlickAndTilts)
{
    CardView* card = make<CardView>(1);
    int first = 0, second = 0;
    // A second flick started while the first runs is dropped. Its completion never runs, the first
    // one's runs once, and the tilt returns to 0.
    card->flickXWithCompletion([&](CardView*) { ++first; });
    advance(50);
    // 50 ms into the flick the card is turned about its X axis.
    EXPECT_NE(card->layerTransform().rotationX, 0);
    card->flickXWithCompletion([&](CardView*) { ++second; });
    kit::Clock::shared().runUntilIdle();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_NEAR(card->layerTransform().rotationX, 0, 1e-3);

    int done = 0;
    // flopDownX turns the card to the given angle and flopUpX back to 0, each completion running
    // once.
    card->flopDownX(1.3962634, [&](CardView*) { ++done; });
    kit::Clock::shared().runUntilIdle();
    EXPECT_NEAR(card->layerTransform().rotationX, 1.3962634, 1e-3);
    card->flopUpXWithCompletion([&](CardView*) { ++done; });
    kit::Clock::shared().runUntilIdle();
    EXPECT_NEAR(card->layerTransform().rotationX, 0, 1e-3);
    EXPECT_EQ(done, 2);
}

TEST_F(Cards, SelectionRaisesOnceAndBobs)
{
    CardView* card = make<CardView>(1);
    card->setSelected(true);
    // The repeated select does not raise the card twice: after 520 ms it is 8 points up at 192,
    // not 16.
    card->setSelected(true);
    advance(520);
    EXPECT_NEAR(card->center().y(), 192, 0.01);
    // The bob runs as a reverse move under kSelectMoveReverse, keeping the card between 192 and
    // 194.
    EXPECT_NE(card->animationForKey(CardView::kSelectMoveReverse), nullptr);
    advance(250);
    EXPECT_GT(card->center().y(), 192);
    EXPECT_LT(card->center().y(), 194);
    EXPECT_GT(card->shadowColor().alpha(), 0);
    card->setSelected(false);
    // Deselecting puts the card straight back at 200, drops every animation keyed with "select"
    // and clears the shadow.
    EXPECT_DOUBLE_EQ(card->center().y(), 200);
    EXPECT_TRUE(card->animationKeys().filter(QStringLiteral("select")).isEmpty());
    EXPECT_EQ(card->shadowColor().alpha(), 0);

    // Deselected within the first half second: back in place, no bobbing.
    card->setSelected(true);
    advance(200);
    // Deselected at 200 ms, before the rise has finished; the rise must not carry on later.
    card->setSelected(false);
    advance(1000);
    EXPECT_DOUBLE_EQ(card->center().y(), 200);
    // Deselecting an unselected card leaves it where it is.
    card->setCenter(QPointF(100, 150));
    card->setSelected(false);
    EXPECT_DOUBLE_EQ(card->center().y(), 150);
}

TEST_F(Cards, CurlStepsOpenTheCard)
{
    FlopCardView* card = make<FlopCardView>(2);
    int calls = 0;
    auto count = [&calls](CardView*) { ++calls; };
    // Levels 4 and -1 are outside the steps the curl takes, so no curl view is made and the
    // completion is not counted.
    card->curlUp(4, count);
    card->curlUp(-1, count);
    EXPECT_EQ(card->curlView(), nullptr);

    // Step 1 adds an animating curl view on the card and hides front and back within 120 ms, so
    // only the curl shows.
    card->curlUp(1, count);
    ASSERT_NE(card->curlView(), nullptr);
    EXPECT_EQ(card->curlLevel(), 1);
    EXPECT_TRUE(card->isCurl());
    EXPECT_EQ(card->curlView()->superview(), card);
    EXPECT_TRUE(card->curlView()->isAnimating());
    advance(120);
    EXPECT_EQ(card->cardBack()->alpha(), 0);
    EXPECT_EQ(card->cardFront()->alpha(), 0);
    advance(450);
    // By 570 ms the completion has run once. The cylinder rests at the right edge, 6% of the
    // height down, with the step radius and a curl angle of π, and the card is still closed.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(card->curlView()->isAnimating());
    EXPECT_EQ(card->curlView()->cylinderPosition(), QPointF(card->width(), 0.06 * card->height()));
    EXPECT_EQ(card->curlView()->cylinderRadius(), FlopCardView::kStepRadius);
    EXPECT_DOUBLE_EQ(card->curlAngle(), M_PI);
    EXPECT_DOUBLE_EQ(card->curlRadius(), 5);
    EXPECT_FALSE(card->isOpen());

    // Step 3 turns the page away in 0.2 s; the face fades in over 0.5 s.
    card->curlUp(3, count);
    advance(220);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(card->isOpen());
    EXPECT_EQ(card->curlView(), nullptr);
    EXPECT_LT(card->cardFront()->alpha(), 1);
    advance(520);
    EXPECT_DOUBLE_EQ(card->cardFront()->alpha(), 1);

    // Curling an open card does nothing, and its completion is never called.
    card->curlUp(3, count); // open: refused
    advance(600);
    EXPECT_EQ(calls, 2);

    // flop() with no duration resets at once: closed, no curl, level 0, back fully shown.
    card->flop();
    EXPECT_FALSE(card->isOpen());
    EXPECT_FALSE(card->isCurl());
    EXPECT_EQ(card->curlLevel(), 0);
    EXPECT_DOUBLE_EQ(card->cardBack()->alpha(), 1);
}

TEST_F(Cards, FadeFlopTogglesOpen)
{
    FlopCardView* card = make<FlopCardView>(2);
    // flop(0.3) switches the open state at once, while the back fades over about 0.3 s; a second
    // call turns it back.
    card->flop(0.3);
    EXPECT_TRUE(card->isOpen());
    advance(320);
    EXPECT_DOUBLE_EQ(card->cardBack()->alpha(), 0);
    card->flop(0.3);
    advance(320);
    EXPECT_FALSE(card->isOpen());
    EXPECT_DOUBLE_EQ(card->cardBack()->alpha(), 1);
    EXPECT_FALSE(card->isCurl());
    EXPECT_EQ(card->curlLevel(), 0);
}

TEST_F(Cards, SwipesDriveTheCurl)
{
    FlopCardView* card = make<FlopCardView>(2);
    // Enabling twice still leaves exactly two recognizers.
    card->setSwpieControl(true);
    card->setSwpieControl(true);
    EXPECT_EQ(card->gestureRecognizers().size(), 2);
    bool allowUp = false;
    card->swipeUpBlock = [&allowUp](CardView*) { return allowUp; };
    card->swipeDownBlock = [](CardView*) { return true; };
    // The card's centre in window coordinates, where the simulated finger starts.
    const QPointF at = card->convertPoint(card->boundsCenter(), nullptr);
    auto swipe = [&](qreal dy) {
        // The drag runs in 6 steps, then 600 ms pass so any curl step finishes before the next
        // check.
        m_window->drag(at, at + QPointF(0, dy), 6);
        advance(600);
    };
    swipe(80); // down from level 0: refused by the curl
    EXPECT_EQ(card->curlView(), nullptr);
    swipe(-80); // up, but the closure says no
    EXPECT_EQ(card->curlView(), nullptr);
    allowUp = true;
    // With the up closure allowing it, an upward swipe curls to level 1.
    swipe(-80);
    EXPECT_EQ(card->curlLevel(), 1);
    // The down closure always allows, so a downward swipe takes the curl back to level 0.
    swipe(80);
    EXPECT_EQ(card->curlLevel(), 0);
    card->setSwpieControl(false);
    // Disabling the swipe control removes both recognizers.
    EXPECT_TRUE(card->gestureRecognizers().isEmpty());
}

TEST_F(Cards, PokerFacesFromIds)
{
    struct Case {
        int id;
        bool red;
        const char* big;
        double bigScale;
    };
    // For 0 and 39 the big picture is the suit picture at scale 1. For 51, a king, it is the court
    // picture at 0.8.
    for (const Case& c : {Case{0, true, "poker_diamond.png", 1.0}, Case{51, false, "poker_spade_k.png", 0.8},
                          Case{39, false, "poker_spade.png", 1.0}}) {
        SCOPED_TRACE(c.id);
        PokerView* card = make<PokerView>(c.id);
        EXPECT_TRUE(card->needVerticalFlipOnBack);
        EXPECT_FALSE(card->needBlurOnBack);
        kit::View* front = card->viewWithTag(CardView::kFrontTag);
        auto* rank = qobject_cast<kit::ImageView*>(front->viewWithTag(PokerView::kNumberTag));
        auto* small = qobject_cast<kit::ImageView*>(front->viewWithTag(PokerView::kSmallTypeTag));
        auto* big = qobject_cast<kit::ImageView*>(front->viewWithTag(PokerView::kBigTypeTag));
        ASSERT_TRUE(rank && small && big);
        EXPECT_EQ(rank->center(), QPointF(12, 12));
        EXPECT_EQ(small->center(), QPointF(12, 28));
        EXPECT_EQ(big->center(), QPointF(30, 40));
        EXPECT_DOUBLE_EQ(small->layerTransform().scaleX, 0.35);
        EXPECT_DOUBLE_EQ(big->layerTransform().scaleX, c.bigScale);
        EXPECT_EQ(big->image().cacheKey(), named(QLatin1String(c.big)).cacheKey());
        EXPECT_EQ(small->image().cacheKey(), named(CardView::suitImageName(c.id)).cacheKey());
        // The rank picture is tinted: every visible pixel in the suit's ink.
        const QColor ink = c.red ? PokerView::redInk() : PokerView::blackInk();
        const QImage tinted = rank->image().convertToFormat(QImage::Format_ARGB32);
        int inked = 0;
        for (int y = 0; y < tinted.height(); ++y) {
            for (int x = 0; x < tinted.width(); ++x) {
                const QColor p = tinted.pixelColor(x, y);
                // Only fully opaque pixels are checked, so anti-aliased edges that blend with
                // transparency do not fail the test.
                if (p.alpha() == 255) {
                    ++inked;
                    EXPECT_EQ(p.rgb(), ink.rgb());
                }
            }
        }
        EXPECT_GT(inked, 0);
        // Built once: a flop does not add a second face.
        card->flop();
        // The front keeps its three pictures (rank, small suit, big picture) after a flop; the
        // face is not built again.
        EXPECT_EQ(front->subviews().size(), 3);
    }
}

TEST_F(Cards, GamePokerFaceFollowsTheCardSize)
{
    GamePokerView* card = make<GamePokerView>(45);
    card->setFrame(QRectF(0, 0, 80, 110));
    card->layoutIfNeeded();
    EXPECT_EQ(card->cardBack()->frame(), QRectF(0, 0, 80, 110));
    EXPECT_EQ(card->cardFront()->frame(), QRectF(0, 0, 80, 110));
    // At 80x110 the pictures follow the card size. Rank is at 5,5 and 20 wide, the small suit 2
    // points below it at y 27, and the big 48x48 picture sits 5 points from the bottom-right
    // corner: 80 - 5 - 48 = 27 and 110 - 5 - 48 = 57.
    EXPECT_EQ(card->numberImageView()->frame(), QRectF(5, 5, 20, 20));
    EXPECT_EQ(card->smallTypeImageView()->frame(), QRectF(5, 27, 20, 20));
    EXPECT_EQ(card->bigTypeImageView()->frame(), QRectF(27, 57, 48, 48));
    EXPECT_TRUE(card->bigTypeImageView()->layerTransform().isIdentity());
}

} // namespace CardViewTestCases
