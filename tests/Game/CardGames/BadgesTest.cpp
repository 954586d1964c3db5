/*
 * Tests the small badge views of the card games. Each test builds a badge, adds it under the
 * fixture's root view `m_root`, and drives it only through its public calls. `advance` steps
 * animation time, so fades and timed steps can be checked partway through. The badges covered are
 * the stake coin badge, the card-type badge, the bull avatar icon and the VS intro.
 */
#include "App/Views/UserView.h"
#include "Game/Bullfight/BullfightCoinView.h"
#include "Game/CardGames/BullfightBullIconView.h"
#include "Game/CardGames/GameCardTypeView.h"
#include "Game/CardGames/GameCoinView.h"
#include "Game/CardGames/GameVSAnimationView.h"
#include "Game/Framework/GameViewsFixture.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

#include <gtest/gtest.h>

#include <functional>

namespace BadgesTestCases {

class Badges : public GameViewsFixture {};

// Stakes add up: 100 + 250 shows "350". Adding -1000 would give -650, which is clamped to 0.
// 123456 is shown in units of 万 as 12.3456 cut to three decimals, "12.345", not rounded.
TEST_F(Badges, CoinBadgeTotalsStakesAndNeverGoesBelowZero)
{
    GameCoinView* badge = GameCoinView::coinView();
    m_root->addSubview(badge);
    EXPECT_EQ(badge->coinLabel()->text(), QStringLiteral("0"));
    badge->updateCoin(100);
    badge->updateCoin(250);
    EXPECT_EQ(badge->coinLabel()->text(), QStringLiteral("350"));
    badge->updateCoin(-1000);
    EXPECT_EQ(badge->betAmount(), 0u);
    EXPECT_EQ(badge->coinLabel()->text(), QStringLiteral("0"));
    badge->updateCoin(123456);
    EXPECT_EQ(badge->coinLabel()->text(), QStringLiteral("12.345万"));
    // `resetBets` zeroes the running total, so the next stake of 50 shows just "50".
    badge->resetBets();
    badge->updateCoin(50);
    EXPECT_EQ(badge->coinLabel()->text(), QStringLiteral("50"));
    badge->updateTimer(7);
    EXPECT_EQ(badge->timerLabel()->text(), QStringLiteral("7"));

    // A hide with `false` takes effect at once. The animated show is partway after 100 ms and
    // complete by 300 ms.
    badge->hide(false);
    EXPECT_DOUBLE_EQ(badge->alpha(), 0);
    badge->show(true);
    advance(100);
    EXPECT_GT(badge->presentationAlpha(), 0);
    EXPECT_LT(badge->presentationAlpha(), 1);
    advance(200);
    EXPECT_DOUBLE_EQ(badge->presentationAlpha(), 1);
}

// The three stake badges must fit their largest totals on one line without truncation. The
// viewer's largest total is one digit shorter than the others.
TEST_F(Badges, EveryStakeBadgeShowsALargeTotalWhole)
{
    struct Badge {
        const char* name;
        kit::View* view;
        std::function<void(qint64)> add;
        kit::Label* label;
        qint64 most; // a viewer's own stakes stay under the game's maximum bet
    };
    GameCoinView* cards = GameCoinView::coinView();
    BullfightCoinView* anchors = BullfightCoinView::coinView(true);
    BullfightCoinView* viewers = BullfightCoinView::coinView(false);
    const Badge badges[] = {
        {"card games", cards, [cards](qint64 v) { cards->updateCoin(v); }, cards->coinLabel(), 99999999},
        {"bullfight anchor", anchors, [anchors](qint64 v) { anchors->updateCoin(v); }, anchors->coinLabel(), 99999999},
        {"bullfight viewer", viewers, [viewers](qint64 v) { viewers->updateCoin(v); }, viewers->coinLabel(), 9999999},
    };
    for (const Badge& badge : badges) {
        m_root->addSubview(badge.view);
        qint64 shown = 0;
        // Totals rise through four-, five- and six-digit values up to the badge's own maximum.
        for (qint64 total : {9999LL, 77500LL, 123456LL, badge.most}) {
            // `updateCoin` adds to the total, so only the difference is passed: from 9999 to 77500
            // adds 67501.
            badge.add(total - shown);
            shown = total;
            // One visible line equal to the full text means the label neither wrapped nor cut the
            // number.
            const QStringList lines = badge.label->visibleLines();
            ASSERT_EQ(lines.size(), 1) << badge.name;
            EXPECT_EQ(lines.first(), badge.label->text()) << badge.name << ": " << total << " cut short";
        }
    }
}

// An empty type name gives no badge. Refreshing with an empty name keeps the current type and
// picture. A new name changes the picture.
TEST_F(Badges, CardTypeBadgeKeepsItsPictureForAnEmptyName)
{
    EXPECT_EQ(GameCardTypeView::viewWithType(QString()), nullptr);
    GameCardTypeView* badge = GameCardTypeView::viewWithType(QStringLiteral("bullfight_bull_3"));
    ASSERT_NE(badge, nullptr);
    m_root->addSubview(badge);
    // The badge takes the point size of its background picture, with the background below the type
    // image in subview order.
    EXPECT_EQ(badge->size(), kit::ImageView::pointSize(kit::ImageCache::imageNamed(GameCardTypeView::kBackgroundImage)));
    EXPECT_EQ(badge->subviews().first(), badge->backgroundView());
    EXPECT_EQ(badge->subviews().last(), badge->typeView());
    EXPECT_FALSE(badge->typeView()->image().isNull());
    const QImage before = badge->typeView()->image();
    badge->refreshType(QString());
    EXPECT_EQ(badge->typeName(), QStringLiteral("bullfight_bull_3"));
    EXPECT_EQ(badge->typeView()->image(), before);
    badge->refreshType(QStringLiteral("TCResult-2"));
    EXPECT_NE(badge->typeView()->image(), before);

    // With constraints installed, the background fills the 200×60 bounds and the type image sits
    // at the centre, (100, 30).
    badge->addConstraintForSubviews();
    badge->setFrame(QRectF(0, 0, 200, 60));
    badge->layoutIfNeeded();
    EXPECT_EQ(badge->backgroundView()->frame(), QRectF(0, 0, 200, 60));
    EXPECT_EQ(badge->typeView()->center(), QPointF(100, 30));
}

// The factory icon is sized by its frame picture. A directly constructed icon keeps its given
// origin and puts a 28×28 icon 1 point below its bounds centre.
TEST_F(Badges, AvatarIconTakesItsFramePicture)
{
    auto* horned = BullfightBullIconView::iconView(true);
    auto* plain = new BullfightBullIconView(QRectF(12, 8, 1, 1), false);
    m_root->addSubview(horned);
    m_root->addSubview(plain);
    EXPECT_EQ(horned->size(), kit::ImageView::pointSize(kit::ImageCache::imageNamed(BullfightBullIconView::kBullFrame)));
    EXPECT_EQ(plain->frame().topLeft(), QPointF(12, 8));
    EXPECT_EQ(plain->icon()->size(), QSizeF(28, 28));
    EXPECT_EQ(plain->icon()->center(), plain->boundsCenter() + QPointF(0, 1));
}

// Before `showWithCompletion`, the background and user views are hidden and the logo is centred
// horizontally (375 / 2 = 187.5).
TEST_F(Badges, VsIntroRunsItsStepsInOrderAndLeavesRemovalToTheCaller)
{
    auto* vs = new GameVSAnimationView(QRectF(0, 0, 375, 150), QStringLiteral("a.png"), QStringLiteral("b.png"), true);
    m_root->addSubview(vs);
    EXPECT_TRUE(vs->backgroundImageView()->isHidden());
    EXPECT_TRUE(vs->leftUserView()->isHidden());
    EXPECT_EQ(vs->vsLogo()->animationImages().size(), GameVSAnimationView::kLogoFrames);
    EXPECT_EQ(vs->vsLogo()->center(), QPointF(187.5, 69));

    int done = 0;
    GameVSAnimationView* reported = nullptr;
    // The completion counts its calls and records the view it is handed.
    vs->showWithCompletion([&](GameVSAnimationView* view) {
        ++done;
        reported = view;
    });
    // Starting the intro unhides the background and user views. The users start at alpha 0, and
    // the logo stays hidden until about 700 ms.
    EXPECT_FALSE(vs->backgroundImageView()->isHidden());
    EXPECT_FALSE(vs->leftUserView()->isHidden());
    EXPECT_DOUBLE_EQ(vs->leftUserView()->alpha(), 0);
    EXPECT_TRUE(vs->vsLogo()->isHidden());
    advance(700);
    EXPECT_FALSE(vs->vsLogo()->isHidden());
    EXPECT_TRUE(vs->vsLogo()->isAnimating());
    // By 1100 ms the users have settled 65 points either side of the centre, and the completion
    // has not yet run.
    advance(400); // arrived
    EXPECT_NEAR(vs->leftUserView()->center().x(), 187.5 - 65, 0.5);
    EXPECT_NEAR(vs->rightUserView()->center().x(), 187.5 + 65, 0.5);
    EXPECT_EQ(done, 0);
    // After the full run the completion fires exactly once with the intro itself. The intro ends
    // faded to alpha 0 but still in `m_root`, so removing it is the caller's job.
    advance(6000);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(reported, vs);
    EXPECT_DOUBLE_EQ(vs->alpha(), 0);
    EXPECT_EQ(vs->superview(), m_root);
}

} // namespace BadgesTestCases
