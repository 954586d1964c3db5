/*
 * Tests of GameView, each built through GameViewsFixture::makeGameView for an anchor or a viewer
 * session and laid out before use. They check the layout of the control bar, bet bar and top
 * strip, and the tip banner's spring and shrink animations. They also cover the countdown,
 * independent chip flights, the active state tracking the application state, an unknown game id,
 * the recharge and HUD container, and the auto-start checkbox. Time only moves when a test calls
 * advance or runs the shared kit::Clock, so animation states are checked at exact millisecond
 * offsets.
 */
#include "Game/Framework/GameViewsFixture.h"

#include "Game/Framework/GameAutoStartButton.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Framework/GameControlBar.h"
#include "Game/Framework/GameHistoryButton.h"
#include "Game/Framework/GameTimer.h"
#include "Game/Framework/GameTipView.h"
#include "Game/Framework/GameView.h"
#include "kit/Application.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/NavigationController.h"
#include "kit/ViewController.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace GameViewTestCases {

class GameViewFrame : public GameViewsFixture {
protected:
    // Counts the view's direct subviews that are image views holding the chip picture; a test uses
    // this count to see how many chip flights are live.
    static int flyingChips(const GameView* view)
    {
        int n = 0;
        for (const kit::View* sub : view->subviews()) {
            const auto* image = qobject_cast<const kit::ImageView*>(sub);
            // QImage cache keys match only when the image shares data with the one ImageCache
            // returns for kChipImage, so other image subviews with pictures are not counted.
            if (image && !image->image().isNull() && image->image().cacheKey() == chipImage().cacheKey())
                ++n;
        }
        return n;
    }
    static QImage chipImage() { return kit::ImageCache::imageNamed(GameView::kChipImage); }
};

TEST_F(GameViewFrame, AnchorHasTheControlBarAndTheTopStrip)
{
    GameView* view = makeGameView(true);
    GameControlBar* bar = view->gameControlBar();
    EXPECT_EQ(bar->superview(), view);
    // The view is 375 x 200, so the 40-point bar starts at y 160 (200 - 40).
    EXPECT_EQ(bar->frame(), QRectF(0, 160, 375, 40));
    EXPECT_EQ(view->bottomHeight(), 40);
    // The top strip sits just above the view, from y -40 to 0.
    EXPECT_EQ(view->topView()->frame(), QRectF(0, -40, 375, 40));

    // History button and countdown inside the bar, vertically centred, 10 points apart.
    EXPECT_EQ(view->btnHistory()->superview(), bar);
    EXPECT_EQ(view->gameTimer()->superview(), bar);
    EXPECT_DOUBLE_EQ(view->btnHistory()->frame().left(), 10);
    EXPECT_DOUBLE_EQ(view->gameTimer()->frame().left(), view->btnHistory()->frame().right() + 10);
    // A centre y of 20 is half the bar's 40-point height.
    EXPECT_DOUBLE_EQ(view->btnHistory()->center().y(), 20);
    EXPECT_DOUBLE_EQ(view->gameTimer()->center().y(), 20);

    // Tips sit in the strip above the view and dim nothing; chips do not fly; no bet bar was made.
    view->showTipWithTipName(QStringLiteral("game_tip_dealer_startGame"));
    EXPECT_FALSE(view->tipView()->isHidden());
    // 187.5 is half of 375, and -20 is the middle of the strip that runs from -40 to 0.
    EXPECT_EQ(view->tipView()->center(), QPointF(187.5, -20));
    // The anchor has no bet bar, checked both as a direct subview and as a descendant.
    for (const kit::View* sub : view->subviews()) {
        EXPECT_EQ(sub->findChild<GameBetBar*>(), nullptr);
        EXPECT_FALSE(qobject_cast<const GameBetBar*>(sub));
    }
    view->flyCoinToPoint(QPointF(100, 50));
    // For an anchor, a chip flight adds no chip image.
    EXPECT_EQ(flyingChips(view), 0);
}

TEST_F(GameViewFrame, ViewerTipDimsAllButTheBetBar)
{
    GameView* view = makeGameView(false);
    EXPECT_EQ(view->gameBetBar()->frame(), QRectF(0, 160, 375, 40));
    EXPECT_EQ(view->gameBetBar()->buttons().size(), 4);
    EXPECT_EQ(view->topView(), nullptr);

    kit::View* overlay = view->overlayView();
    EXPECT_TRUE(overlay->isHidden());
    view->showTipWithTipName(QStringLiteral("game_tip_user_waitStartGame"));
    EXPECT_FALSE(overlay->isHidden());
    // The overlay covers the whole view except the 40-point bet bar (200 - 40 = 160), so the bet
    // bar stays undimmed.
    EXPECT_EQ(overlay->frame(), QRectF(0, 0, 375, 160));
    EXPECT_FALSE(overlay->isUserInteractionEnabled());
    EXPECT_EQ(view->tipView()->center(), QPointF(187.5, 90));
    // The banner lies above the overlay, and both above the countdown and history button.
    const QList<kit::View*>& subs = view->subviews();
    // A higher index in subviews means drawn later, which gives the stacking described above.
    EXPECT_GT(subs.indexOf(view->tipView()), subs.indexOf(overlay));
    EXPECT_GT(subs.indexOf(overlay), subs.indexOf(view->gameTimer()));

    view->hideTip();
    EXPECT_TRUE(overlay->isHidden());
    // After 300 ms the shrink has finished: scale is 0, yet the banner is still not hidden.
    advance(300);
    EXPECT_DOUBLE_EQ(view->tipView()->layerTransform().scaleX, 0);
    EXPECT_FALSE(view->tipView()->isHidden());
}

TEST_F(GameViewFrame, TipsReplaceEachOtherAndShrinkAway)
{
    GameView* view = makeGameView(false);
    GameTipView* tip = view->tipView();
    view->showTipWithTipName(QStringLiteral("game_tip_user_waitDraw1"));
    advance(100);
    kit::ImageView* first = tip->imgTip();
    // The second tip arrives 100 ms into the first one's spring and carries an explicit centre.
    view->showTipWithTipName(QStringLiteral("game_tip_user_waitDraw2"), QPointF(100, 60));
    EXPECT_NE(tip->imgTip(), first);
    EXPECT_EQ(tip->center(), QPointF(100, 60));
    int tipImages = 0;
    for (const kit::View* sub : tip->subviews())
        tipImages += sub != tip->imgBackground() ? 1 : 0;
    EXPECT_EQ(tipImages, 1);
    EXPECT_DOUBLE_EQ(tip->layerTransform().scaleX, 0); // the spring restarted from 0
    advance(1500);
    // After 1500 ms the spring has settled to within 0.01 of full size.
    EXPECT_NEAR(tip->layerTransform().scaleX, 1, 0.01);

    // Hiding right after a show stops the spring and shrinks the banner.
    view->showTipWithTipName(QStringLiteral("game_tip_user_waitDraw1"));
    advance(50);
    // Hiding only 50 ms into the spring must still end at scale 0 after 250 ms more.
    view->hideTip();
    advance(250);
    EXPECT_DOUBLE_EQ(tip->layerTransform().scaleX, 0);

    // A name without a picture leaves the background alone.
    view->showTipWithTipName(QStringLiteral("no_such_tip"));
    EXPECT_TRUE(tip->imgTip()->image().isNull());
    EXPECT_FALSE(tip->imgBackground()->image().isNull());
}

TEST_F(GameViewFrame, Countdown)
{
    GameView* view = makeGameView(false);
    GameTimer* timer = view->gameTimer();
    // Before any time is shown, the timer is hidden and shows the "-" placeholder.
    EXPECT_TRUE(timer->isHidden());
    EXPECT_EQ(timer->currentTitle(), QStringLiteral("-"));
    view->showTimerWithTime(QStringLiteral("15"));
    EXPECT_FALSE(timer->isHidden());
    EXPECT_EQ(timer->currentTitle(), QStringLiteral("15"));
    EXPECT_EQ(timer->titleLabel()->text(), QStringLiteral("15"));
    EXPECT_EQ(timer->currentTitleColor(), QColor(254, 183, 59));
    EXPECT_FALSE(timer->isUserInteractionEnabled());
    view->hideTimer();
    EXPECT_TRUE(timer->isHidden());
}

TEST_F(GameViewFrame, ChipFlightsRunIndependently)
{
    GameView* view = makeGameView(false);
    // The start point of a default flight is the selected chip's centre, converted into the view's
    // coordinates.
    const QPointF from = view->gameBetBar()->convertPoint(view->gameBetBar()->selectCenter(), view);
    view->flyCoinToPoint(QPointF(100, 50));
    // The 300 ms gap leaves the first chip mid-flight when the second one, with its own start
    // point, begins.
    advance(300);
    view->flyCoinToPoint(QPointF(200, 50), QPointF(300, 150));
    EXPECT_EQ(flyingChips(view), 2);
    const kit::View* first = nullptr;
    for (const kit::View* sub : view->subviews())
        if (qobject_cast<const kit::ImageView*>(sub) && sub->animationForKey(GameView::kMoveAnimation) && !first)
            first = sub;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->center(), from); // on its way
    // Running the clock until idle lets both flights end; the count falling back to 0 shows that
    // finished chips leave the view.
    kit::Clock::shared().runUntilIdle(20000);
    EXPECT_EQ(flyingChips(view), 0);
}

TEST_F(GameViewFrame, ActiveFollowsTheApplication)
{
    GameView* view = makeGameView(false);
    EXPECT_TRUE(view->isActive());
    kit::Application::shared().setApplicationState(kit::Application::State::Background);
    EXPECT_FALSE(view->isActive());
    kit::Application::shared().setApplicationState(kit::Application::State::Active);
    EXPECT_TRUE(view->isActive());
    // After cleanup the view no longer follows the application: Inactive leaves it active.
    view->cleanup();
    kit::Application::shared().setApplicationState(kit::Application::State::Inactive);
    EXPECT_TRUE(view->isActive());
    // Restores the Active state so later tests start from it.
    kit::Application::shared().setApplicationState(kit::Application::State::Active);
}

TEST_F(GameViewFrame, MissingConfigurationLeavesTheBarEmpty)
{
    GameView* view = makeGameView(false);
    // Game 1009 is not in the installed configuration, which holds only 1003.
    view->setGameId(1009);
    EXPECT_EQ(view->gameBetBar()->buttons().size(), 4); // nothing rebuilt for an unknown game
    GameView* other = GameView::create(QRectF(0, 0, 375, 200), false);
    m_root->addSubview(other);
    other->setGameId(1009);
    // A view whose first game id is unknown gets an empty bar with current coin 0.
    EXPECT_TRUE(other->gameBetBar()->buttons().isEmpty());
    EXPECT_EQ(other->gameBetBar()->currentCoin(), 0);
}

TEST_F(GameViewFrame, RechargeAndModalContainer)
{
    // A real view controller is the root here, so the buy button has a controller to present the
    // recharge navigation controller from.
    auto* screen = new kit::ViewController();
    m_window->setRootViewController(screen);
    GameView* view = GameView::create(QRectF(0, 467, 375, 200), false);
    screen->view()->addSubview(view);
    view->setGameId(1003);
    tapOn(view->gameBetBar()->buyBtn());
    EXPECT_TRUE(qobject_cast<kit::NavigationController*>(screen->presentedViewController()));

    auto* panel = new kit::View(QRectF(20, 20, 100, 100));
    view->showHUD(panel);
    QPointer<AlertContainerView> hud = view->hud();
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->superview(), view);
    EXPECT_EQ(panel->superview(), hud.data());
    view->dismissHUD();
    EXPECT_EQ(view->hud(), nullptr);
    // After 600 ms the dismissal has run; flushing deferred deletes then destroys the container,
    // which the QPointer observes.
    advance(600);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(hud.isNull());
    view->dismissHUD(); // nothing held: nothing happens
}

TEST_F(GameViewFrame, AutoStartCheckBoxFollowsTheConfiguration)
{
    // Only setting 1 shows the checkbox and starts it selected; 0 and 2 hide it and leave it
    // unselected.
    for (int setting : {1, 0, 2}) {
        SCOPED_TRACE(setting);
        installConfig(QStringLiteral("10"), setting);
        GameView* view = makeGameView(true);
        GameAutoStartButton* box = view->gameControlBar()->btnAutoStart();
        EXPECT_EQ(box->isHidden(), setting != 1);
        EXPECT_EQ(box->isSelected(), setting == 1);
        if (setting == 1) {
            tapOn(box);
            EXPECT_FALSE(box->isSelected());
            tapOn(box);
            EXPECT_TRUE(box->isSelected());
        }
        // Each round's view is removed so the next round's view is built against its own
        // configuration.
        view->removeFromSuperviewAndDelete();
    }
}

} // namespace GameViewTestCases
