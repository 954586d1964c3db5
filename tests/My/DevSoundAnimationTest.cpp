// The sound and animation developer screens: every sound row has its file, the animation menu's six cards
// and flights, the card test's actions over its whole grid, and the bounce.
#include "MyTabFixture.h"

#include "Game/Framework/FlopCardView.h"
#include "My/Test/TestAnimationViewController.h"
#include "My/Test/TestCardAnimationViewController.h"
#include "My/Test/TestGameSoundViewController.h"
#include "My/Test/TestMovingAnimationViewController.h"
#include "Utils/RPSoundPlayer.h"

#include "kit/Animation.h"
#include "kit/Button.h"

namespace DevSoundAnimationTestCases {

using mytabtest::MyTabFixture;

using DevSoundAnimation = MyTabFixture;

TEST_F(DevSoundAnimation, EverySoundRowPlaysAFileOfTheResources)
{
    // The sound menu carries its Chinese title and exactly these eight rows in this order.
    auto* menu = show(new TestGameSoundViewController);
    EXPECT_EQ(menu->navigationItem()->title(), QStringLiteral("游戏音效测试"));
    EXPECT_EQ(menu->rowTitles(), QStringList({"猜中的音效", "飞金币的音效", "开始竞猜的音效", "跑车音效",
                                              "送爱心和玫瑰的音效", "送红包的音效", "送项链和戒指的音效",
                                              "未猜中的音效"}));
    // For each pair of row title and file name, the file must resolve to a non-empty full path and
    // the row must accept a tap.
    for (const auto& [row, file] : TestGameSoundViewController::sounds()) {
        EXPECT_FALSE(RPSoundPlayer::soundFileFullPath(file, QString()).isEmpty()) << file.toStdString();
        EXPECT_TRUE(menu->tapRow(row));
    }
}

TEST_F(DevSoundAnimation, AnimationMenuShowsTheCardTestFirstAndKeepsSixHiddenCards)
{
    // Showing the animation menu puts the card test on top of it within 100 ms, so that screen has
    // to be popped to reach the menu.
    auto* menu = show(new TestAnimationViewController);
    step(100);
    EXPECT_TRUE(qobject_cast<TestCardAnimationViewController*>(topScreen()));
    navigation()->popViewController(false);
    step(100);
    ASSERT_EQ(topScreen(), menu);
    EXPECT_EQ(menu->navigationItem()->title(), QStringLiteral("动画效果测试"));
    EXPECT_EQ(menu->rowTitles(), QStringList({"飞出牌", "飞金币", "飞回牌", "洗牌", "翻牌"}));

    // The menu's six cards carry ids 1 to 6 and a bet of 100 each.
    ASSERT_EQ(menu->cards().size(), 6);
    for (int i = 0; i < 6; ++i) {
        FlopCardView* card = menu->cards().at(i);
        EXPECT_EQ(card->cardID(), i + 1);
        EXPECT_EQ(card->myBets(), 100);
        // A 3-by-2 grid 100 points apart from (100, 300): i = 4 gives (200, 400), and i = 5 gives
        // (300, 400).
        EXPECT_EQ(card->center(), QPointF(100 + 100 * (i % 3), 300 + 100 * (i / 3)));
        EXPECT_TRUE(card->isHidden());
    }

    // Flights add three new cards each and leave the six hidden; the flown-out ones land open and scaled.
    const int before = int(subviewsOf<FlopCardView>(menu->view()).size());
    menu->tapRow(QStringLiteral("飞出牌"));
    menu->tapRow(QStringLiteral("飞回牌"));
    // Four seconds of manual time let both flights finish.
    step(4000);
    const QList<FlopCardView*> all = subviewsOf<FlopCardView>(menu->view());
    ASSERT_EQ(int(all.size()), before + 6);
    for (int i = 0; i < 3; ++i) {
        // Appended cards follow the existing ones: first the three flown out, then the three flown
        // back.
        FlopCardView* out = all.at(before + i);
        EXPECT_TRUE(out->isOpen());
        // The flown-out cards land at x 80, 180 and 280 on y 500, while all three returned cards
        // share x 30.
        EXPECT_NEAR(out->center().x(), 80 + 100 * i, 0.5);
        EXPECT_NEAR(out->center().y(), 500, 0.5);
        FlopCardView* back = all.at(before + 3 + i);
        EXPECT_TRUE(back->isOpen());
        EXPECT_NEAR(back->center().x(), 30, 0.5);
    }
    for (FlopCardView* card : menu->cards())
        EXPECT_TRUE(card->isHidden());

    // Shuffling shows the six cards at once, and after the animation they are back at their grid
    // positions.
    menu->tapRow(QStringLiteral("洗牌"));
    for (FlopCardView* card : menu->cards())
        EXPECT_FALSE(card->isHidden());
    step(4000);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(menu->cards().at(i)->center(), QPointF(100 + 100 * (i % 3), 300 + 100 * (i / 3)));

    // The flip row opens the card test again.
    menu->tapRow(QStringLiteral("翻牌"));
    step(100);
    EXPECT_TRUE(qobject_cast<TestCardAnimationViewController*>(topScreen()));
}

// The card test's grid: at (50, 200) ... (250, 300) on a screen 320 points wide, and on a wider one the same
// grid moved by half the width it adds, so it lies as it does there; the screen is titled by the row that opens it.
TEST_F(DevSoundAnimation, CardTestLaysItsGridOutForTheWidth)
{
    auto* screen = show(new TestCardAnimationViewController);
    // The card test is titled after the menu row that opens it.
    EXPECT_EQ(screen->title(), QStringLiteral("翻牌"));
    ASSERT_EQ(screen->views().size(), 6);
    for (const qreal width : {375.0, 414.0, 320.0}) {
        SCOPED_TRACE(width);
        // Only the width changes and the height is kept; layoutPendingViews then applies the
        // layout at once.
        screen->view()->setSize(QSizeF(width, screen->view()->height()));
        kit::View::layoutPendingViews();
        // For example, width 375 gives a shift of 27.5, so the first card sits at (77.5, 200); 320
        // comes last and brings the grid back with no shift.
        const qreal shift = (width - 320) / 2;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(screen->views().at(i)->center(), QPointF(50 + 100 * (i % 3) + shift, 200 + 100 * (i / 3)));
    }
}

TEST_F(DevSoundAnimation, CardTestActsOnEveryCardWithinTheCurlLevels)
{
    auto* screen = show(new TestCardAnimationViewController);
    ASSERT_EQ(screen->views().size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(screen->views().at(i)->swpieControl());
    const auto levels = [&] {
        QList<qint64> out;
        for (FlopCardView* card : screen->views())
            out.append(card->curlLevel());
        return out;
    };
    // Six zeros and six threes, used to compare all the curl levels in one check.
    const QList<qint64> zero(6, 0), three(6, 3);

    // Level 0 goes no lower, level 3 (the card open) no higher.
    tap(screen->buttonTitled(QStringLiteral("下翻")));
    step(1000);
    EXPECT_EQ(levels(), zero);
    screen->flipDownFromLeft();
    step(1000);
    EXPECT_EQ(levels(), zero);
    // Four flips from level 0 would overshoot, so they check that level 3 is a cap.
    for (int i = 0; i < 4; ++i) {
        screen->flipCard();
        step(1000);
    }
    EXPECT_EQ(levels(), three);
    screen->flipUpFromLeft();
    step(1000);
    EXPECT_EQ(levels(), three);

    // Selection reaches every card; disselect follows, and flipCardInstant is then expected to
    // have cleared it.
    screen->selectCard();
    step(500);
    for (FlopCardView* card : screen->views())
        EXPECT_TRUE(card->isSelected());
    screen->disselect();
    // Open states are recorded first, so the instant flip can be checked to invert each card's
    // state.
    QList<bool> open;
    for (FlopCardView* card : screen->views())
        open.append(card->isOpen());
    screen->flipCardInstant();
    step(500);
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(screen->views().at(i)->isSelected());
        EXPECT_NE(screen->views().at(i)->isOpen(), open.at(i));
    }

    // Cleared, the actions find nothing; adding builds a fresh grid, twice a second set over the first.
    tap(screen->buttonTitled(QStringLiteral("清除")));
    step(100);
    EXPECT_TRUE(screen->views().isEmpty());
    EXPECT_TRUE(subviewsOf<FlopCardView>(screen->view()).isEmpty());
    // Called with no cards left, so it must have nothing to act on.
    screen->flipCardEasyOut();
    screen->addCards();
    screen->addCards();
    // Each addCards adds six more cards over the previous set: 6 + 6 = 12, all closed.
    EXPECT_EQ(screen->views().size(), 12);
    for (FlopCardView* card : screen->views())
        EXPECT_FALSE(card->isOpen());
}

TEST_F(DevSoundAnimation, BounceShrinksThenSpringsBackUnderOneKey)
{
    auto* screen = show(new TestMovingAnimationViewController);
    ASSERT_FALSE(screen->views().isEmpty());
    // The bounce starts with a shrink stored as a BasicAnimation under kScaleAnimation.
    tap(screen->showButton());
    for (kit::View* view : screen->views())
        EXPECT_TRUE(qobject_cast<kit::BasicAnimation*>(
            kit::Animator::animationForKey(view, TestMovingAnimationViewController::kScaleAnimation)));
    // After 250 ms the same key holds a SpringAnimation, and after 3 s more every scale is back to
    // 1.0.
    step(250);
    for (kit::View* view : screen->views())
        EXPECT_TRUE(qobject_cast<kit::SpringAnimation*>(
            kit::Animator::animationForKey(view, TestMovingAnimationViewController::kScaleAnimation)));
    step(3000);
    for (kit::View* view : screen->views())
        EXPECT_DOUBLE_EQ(view->valueForKeyPath(QStringLiteral("transform.scale")).toDouble(), 1.0);

    // A shrink taken off before its end springs nothing back.
    kit::View* first = screen->views().first();
    TestMovingAnimationViewController::bounce(first);
    // Removing the shrink before it ends must leave no spring under the key.
    kit::Animator::remove(first, TestMovingAnimationViewController::kScaleAnimation);
    step(500);
    EXPECT_EQ(kit::Animator::animationForKey(first, TestMovingAnimationViewController::kScaleAnimation), nullptr);
}

} // namespace DevSoundAnimationTestCases
