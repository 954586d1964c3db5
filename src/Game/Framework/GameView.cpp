/*
 * Makes the parts a game shares on first use, places them in layout, routes every tip through the
 * room's GameTipHistory, and shows the round's results. A tip goes from showTipWithTipName to
 * showTip, which asks tipShowing (the history's willShow with the phase's seconds left) and then
 * drops the banner, leaves it, or springs it in. While the history resumes, showTip only records
 * the last tip in m_heldTip, and finishResume shows that tip when resumeEnding arrives. Layout
 * puts a viewer's default tip in place again on each pass and reports the tip's top edge through
 * noteShownAbove. A win pop-up asked for before the view has a superview waits in m_heldResult
 * until didMoveToSuperview.
 */
#include "Game/Framework/GameView.h"

#include "App/AlertContainerView.h"
#include "App/DataCenter.h"
#include "App/SceneMap.h"
#include "Game/Framework/BigWinResultView.h"
#include "Game/Framework/CoinAnimator.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Framework/GameClearBetButton.h"
#include "Game/Framework/GameControlBar.h"
#include "Game/Framework/GameHistoryButton.h"
#include "Game/Framework/GameTimer.h"
#include "Game/Framework/GameResult.h"
#include "Game/Framework/GameTipView.h"
#include "Game/Framework/GameWinResultView.h"
#include "Utils/AppColor.h"
#include "kit/Animation.h"
#include "kit/Application.h"
#include "kit/Clock.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/NavigationController.h"
#include "kit/NotificationCenter.h"
#include "kit/Window.h"

#include <utility>

GameView::GameView(const QRectF& frame, bool isAnchor) : kit::View(frame), m_isAnchor(isAnchor)
{
}

GameView::~GameView()
{
    // The state lambda captures this, so it is cut first and cannot run while the members are torn
    // down.
    disconnect(m_stateConnection);
    // A pop-up the user closed is no longer anyone's subview: it goes with the view that holds it.
    if (m_resultView && !m_resultView->superview())
        delete m_resultView;
    // Parts made on first use that this view never placed (a board with chips of its own asks for the bet
    // bar's balance label, say) have no other owner.
    const QList<kit::View*> parts{m_tipView, m_overlayView, m_gameControlBar, m_gameBetBar,
                                  m_btnHistory, m_btnClearBet, m_gameTimer};
    // A part placed inside another part (the anchor's history button and countdown in the control
    // bar) has a superview and goes with that part.
    for (kit::View* part : parts) {
        if (part && !part->superview())
            delete part;
    }
}

void GameView::initWithFrame()
{
    // Only the base steps run. createWithFrame passes false for isAnchor, so addTopView adds no
    // strip unless a subclass overrides isAnchor.
    addObservers();
    setBackgroundColor(AppColor::mainBlackBackgroundColor());
    addTopView();
}

void GameView::initWithFrameIsAnchor()
{
    addObservers();
    setBackgroundColor(AppColor::mainBlackBackgroundColor());
    addTopView();
    // The tip banner is added here, before the bottom bar; showTip brings it to the front when it
    // shows.
    addMiddleView();
    addBottomView();
    configViews();
}

// ---- application state ----------------------------------------------------------------------------------

void GameView::addObservers()
{
    // The view counts as active from the start; only a later state change turns this off.
    m_isActive = true;
    // Disconnecting first keeps a second call from connecting the lambda twice.
    disconnect(m_stateConnection);
    m_stateConnection = connect(&kit::Application::shared(), &kit::Application::stateChanged, this,
                                [this](kit::Application::State state, kit::Application::State previous) {
                                    // A change between two states that are not Active calls
                                    // neither handler.
                                    if (state == kit::Application::State::Active)
                                        applicationDidBecomeActiveNotification();
                                    else if (previous == kit::Application::State::Active)
                                        applicationWillResignActiveNotification();
                                });
}

void GameView::applicationWillResignActiveNotification()
{
    m_isActive = false;
}

void GameView::applicationDidBecomeActiveNotification()
{
    m_isActive = true;
}

void GameView::cleanup()
{
    // From here on, tips show anew with no history. Any tip held for a resume is dropped, and a
    // later resumeEnding no longer reaches finishResume.
    disconnect(m_stateConnection);
    // What this view does from now on is no longer the room's game.
    if (m_tipHistory)
        disconnect(m_tipHistory, &GameTipHistory::resumeEnding, this, nullptr);
    m_tipHistory = nullptr;
    m_phaseSecondsLeft = nullptr;
    m_holdingTips = false;
    m_heldTip.reset();
}

// ---- parts ----------------------------------------------------------------------------------------------

GameTipView* GameView::tipView()
{
    if (!m_tipView) {
        // The banner has no superview yet; addMiddleView places it. If it is never placed, the
        // destructor deletes it.
        m_tipView = new GameTipView(QRectF(QPointF(0, 0), kTipSize));
        // It stays hidden until showTip unhides it.
        m_tipView->setHidden(true);
    }
    return m_tipView;
}

kit::View* GameView::overlayView()
{
    if (!m_overlayView) {
        m_overlayView = new kit::View(bounds());
        // 255 × 0.4 = 102, so the overlay is black at alpha 102.
        m_overlayView->setBackgroundColor(QColor(0, 0, 0, qRound(255 * kOverlayAlpha)));
        // It takes no touches, so taps pass through to the board it dims.
        m_overlayView->setUserInteractionEnabled(false);
        m_overlayView->setHidden(true);
    }
    return m_overlayView;
}

GameControlBar* GameView::gameControlBar()
{
    // Made with no superview; addBottomView places it for an anchor.
    if (!m_gameControlBar)
        m_gameControlBar = GameControlBar::loadFromNib();
    return m_gameControlBar;
}

GameBetBar* GameView::gameBetBar()
{
    if (!m_gameBetBar) {
        m_gameBetBar = GameBetBar::loadFromNib();
        m_gameBetBar->buyBtn()->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button*) {
            presentChargeScene();
        }, this);
    }
    return m_gameBetBar;
}

GameHistoryButton* GameView::btnHistory()
{
    if (!m_btnHistory)
        m_btnHistory = GameHistoryButton::button();
    return m_btnHistory;
}

GameClearBetButton* GameView::btnClearBet()
{
    if (!m_btnClearBet)
        m_btnClearBet = GameClearBetButton::button();
    return m_btnClearBet;
}

GameTimer* GameView::gameTimer()
{
    if (!m_gameTimer) {
        m_gameTimer = GameTimer::button();
        // It stays hidden until showTimerWithTime unhides it.
        m_gameTimer->setHidden(true);
    }
    return m_gameTimer;
}

void GameView::presentChargeScene()
{
    kit::Window* window = kit::Window::keyWindow();
    // Without a key window or its root screen, nothing is presented.
    kit::ViewController* root = window ? window->rootViewController() : nullptr;
    if (!root)
        return;
    if (kit::ViewController* charge = SceneMap::chargeScene())
        root->presentViewController(new kit::NavigationController(charge), true);
}

// ---- construction steps ---------------------------------------------------------------------------------

void GameView::addTopView()
{
    if (!isAnchor())
        return;
    // The strip lies above the view's own top edge (y from -40 to 0). The anchor's default tip is
    // centred at y = -20 in it.
    m_topView = new kit::View(QRectF(0, -kTopViewHeight, width(), kTopViewHeight), this);
    m_topView->setBackgroundColor(backgroundColor());
}

void GameView::addMiddleView()
{
    if (!isAnchor()) {
        // An anchor gets the countdown and history button inside its control bar in addBottomView;
        // a viewer gets them here, straight on the view, with the overlay.
        addSubview(gameTimer());
        addSubview(btnHistory());
        addSubview(overlayView());
    }
    // Added after the overlay, so the banner stacks above it.
    addSubview(tipView());
}

void GameView::addBottomView()
{
    if (isAnchor()) {
        GameControlBar* bar = gameControlBar();
        addSubview(bar);
        // Set after the bar is added, so layoutSubviews pins it to the bottom from now on.
        m_bottomPinned = true;
        bar->addSubview(btnHistory());
        bar->addSubview(gameTimer());
    } else {
        addSubview(gameBetBar());
        m_bottomPinned = true;
    }
    // Laid out at once, so the bar has its place before configViews and any subclass step runs.
    setNeedsLayout();
    layoutIfNeeded();
}

void GameView::configViews()
{
    if (!isAnchor()) {
        // From now on layout keeps the overlay over everything above the bet bar.
        m_overlayPinned = true;
        setNeedsLayout();
        layoutIfNeeded();
    }
}

qreal GameView::bottomHeight()
{
    // Either call makes the bar on first use if the construction steps did not.
    return isAnchor() ? gameControlBar()->height() : gameBetBar()->height();
}

void GameView::layoutSubviews()
{
    if (m_bottomPinned) {
        // The cast gives both arms of the conditional one type.
        kit::View* bar = isAnchor() ? static_cast<kit::View*>(m_gameControlBar) : m_gameBetBar;
        if (bar && bar->superview() == this) {
            // Both kinds of bar get GameBetBar::kHeight and sit flush with the bottom edge.
            bar->setFrame(QRectF(0, height() - GameBetBar::kHeight, width(), GameBetBar::kHeight));
            if (isAnchor() && m_btnHistory && m_gameTimer) {
                // Each is centred vertically in the bar. For example, a history button 30 wide
                // gets centre x 25 and right edge 40; a countdown 50 wide then gets centre x 40 +
                // 10 + 25 = 75.
                m_btnHistory->setCenter(QPointF(10 + m_btnHistory->width() / 2, bar->height() / 2));
                m_gameTimer->setCenter(
                    QPointF(m_btnHistory->frame().right() + 10 + m_gameTimer->width() / 2, bar->height() / 2));
            }
        }
    }
    if (m_overlayPinned && m_overlayView)
        m_overlayView->setFrame(QRectF(0, 0, width(), qMax<qreal>(0, height() - GameBetBar::kHeight)));
    if (m_tipAtDefault && m_tipView) {
        // viewerTipPlace is taken again on each pass, so a tip moves off cards added since it
        // showed. Only a dimming place shows the overlay.
        const TipPlace place = viewerTipPlace();
        m_tipView->setCenter(place.center);
        overlayView()->setHidden(!place.dim);
    }
    if (m_topView)
        m_topView->setFrame(QRectF(0, -kTopViewHeight, width(), kTopViewHeight));
    // Layout may have moved the tip, so its top edge is taken again.
    noteShownAbove();
}

void GameView::addSubviewAboveGame(kit::View* view, qreal level)
{
    if (!view)
        return;
    // hitTest treats any subview with a zPosition above 0 as lying above the game.
    view->setZPosition(level);
    addSubview(view);
}

namespace GameViewDetail {

// The deepest view under the point (in v's coordinates) that takes touches, looking into subviews also
// where they lie outside v's bounds.
kit::View* hitAnywhere(kit::View* v, const QPointF& point)
{
    // An alpha of 0.01 or less counts as not drawn.
    if (v->isHidden() || !v->isUserInteractionEnabled() || v->alpha() <= 0.01)
        return nullptr;
    // A hit inside v's own bounds wins. Only after that are subviews outside the bounds searched.
    if (kit::View* hit = v->hitTest(point))
        return hit;
    // What a view clips away is not on screen.
    if (v->clipsToBounds())
        return nullptr;
    const QList<kit::View*>& subs = v->subviews();
    // The last subview is searched first, as the one drawn on top.
    for (auto it = subs.crbegin(); it != subs.crend(); ++it) {
        if (kit::View* hit = hitAnywhere(*it, v->convertPoint(point, *it)))
            return hit;
    }
    return nullptr;
}

} // namespace GameViewDetail

kit::View* GameView::hitTest(const QPointF& point)
{
    if (isHidden() || !isUserInteractionEnabled() || alpha() <= 0.01)
        return nullptr;
    const QList<kit::View*>& subs = subviews();
    // The walk from the back stops at the first subview at level 0 or below. It therefore covers
    // only the run of raised views at the end of the list; any other view is reached only through
    // kit::View::hitTest.
    for (auto it = subs.crbegin(); it != subs.crend() && (*it)->zPosition() > 0; ++it) {
        if (kit::View* hit = GameViewDetail::hitAnywhere(*it, convertPoint(point, *it)))
            return hit;
    }
    // Everything else is hit only inside the view's bounds.
    return kit::View::hitTest(point);
}

// ---- game id --------------------------------------------------------------------------------------------

void GameView::setGameId(qint64 gameId)
{
    m_gameId = gameId;
    // An anchor has no bet bar, so it gets no chips.
    if (isAnchor())
        return;
    const GameConfig* config = DataCenter::sharedInstance()->gameConfigForId(gameId);
    if (!config)
        return;
    // Chip values come from the configuration's comma-separated bet_option: for example,
    // "10,100,1000" gives three chips.
    gameBetBar()->addCoinView(config->bet_option.split(QLatin1Char(',')));
}

// ---- modal container ------------------------------------------------------------------------------------

void GameView::showHUD(kit::View* view)
{
    m_hud = AlertContainerView::showView(view, this);
    // Level 1 keeps the container above the game but under the win pop-up and the winners' list at
    // level 2.
    if (m_hud)
        m_hud->setZPosition(kPopupLevel);
}

void GameView::dismissHUD()
{
    if (!m_hud)
        return;
    AlertContainerView::dismiss(m_hud);
    m_hud = nullptr;
}

// ---- tips and countdown ---------------------------------------------------------------------------------

void GameView::showTipWithTipName(const QString& tipName)
{
    if (isAnchor()) {
        // For example, a view 375 wide puts the tip at (187.5, -20), the middle of the top strip.
        showTipWithTipName(tipName, QPointF(width() / 2, -kTopViewHeight / 2));
        return;
    }
    showTip(tipName, viewerTipPlace());
    if (m_holdingTips) {
        // showTip held the tip with atDefault false; marking it lets finishResume keep it at the
        // default place after the resume.
        if (m_heldTip)
            m_heldTip->atDefault = true;
        return;
    }
    // Layout follows the default place only while a tip stands. If showTip showed nothing and none
    // was standing, this stays false.
    m_tipAtDefault = m_tipShown;
    setNeedsLayout();
}

void GameView::answerWithTip(const QString& tipName)
{
    // tipShowing reads the flag during this synchronous call. It is reset afterwards so that later
    // tips do not count as taps.
    m_answering = true;
    showTipWithTipName(tipName);
    m_answering = false;
}

void GameView::showTipWithTipName(const QString& tipName, const QPointF& postion)
{
    // An explicit position stops layout from moving the tip. Only a viewer's tip dims the board.
    m_tipAtDefault = false;
    showTip(tipName, {postion, !isAnchor()});
}

GameView::TipPlace GameView::viewerTipPlace()
{
    // For example, in a 375 × 300 view the middle is (187.5, 140), and the tip's area spans x
    // 68.5–306.5 and y 121–159.
    const QPointF middle(width() / 2, height() / 2 - 10);
    const QRectF area(middle - QPointF(kTipSize.width() / 2, kTipSize.height() / 2), kTipSize);
    for (const QRectF& kept : tipKeepsClear()) {
        // Any overlap with a frame to keep clear raises the tip and turns off the dimming.
        if (area.intersects(kept))
            return {raisedCenter(kTipSize.height()), false};
    }
    return {middle};
}

QPointF GameView::raisedCenter(qreal bandHeight) const
{
    // With the tip's height of 38: y = -(44 + 4 + 19) = -67, which puts the tip's top edge at -86.
    return QPointF(width() / 2, -(kRoomBandAbove + kRaisedTipGap + bandHeight / 2));
}

void GameView::setTipHistory(GameTipHistory* history, std::function<qint64()> phaseSecondsLeft)
{
    // Changing history drops the old one's resume link and any tip held for it.
    if (m_tipHistory)
        disconnect(m_tipHistory, &GameTipHistory::resumeEnding, this, nullptr);
    m_tipHistory = history;
    m_phaseSecondsLeft = std::move(phaseSecondsLeft);
    m_holdingTips = false;
    m_heldTip.reset();
    if (history && history->isResuming()) {
        // The tips of the steps that resume the round are held until the resume ends: a tip the view put
        // up as it was made is one of them, taken off the view (which is on no screen yet) until then.
        m_holdingTips = true;
        if (m_tipShown && !m_tipName.isEmpty() && m_tipView) {
            // Whether the overlay is visible now is recorded as the held tip's dimming.
            m_heldTip = HeldTip{m_tipName, {m_tipView->center(), m_overlayView && !m_overlayView->isHidden()}, m_tipAtDefault};
            // The tip comes off without telling the history, which still counts it as standing for
            // the resume to compare with.
            dropTip();
        }
        connect(history, &GameTipHistory::resumeEnding, this, &GameView::finishResume);
        return;
    }
    // A tip the view put up as it was made is told now.
    if (!m_tipShown || m_tipName.isEmpty() || !m_tipView)
        return;
    const GameTipHistory::Showing showing = tipShowing(m_tipName);
    // Not: the tip was told in this phase and has gone since. AsItStands: it goes to full size
    // without a spring. Anew: the spring already started runs on.
    if (showing == GameTipHistory::Showing::Not)
        dropTip();
    else if (showing == GameTipHistory::Showing::AsItStands)
        m_tipView->showTip(m_tipName, false);
}

GameTipHistory::Showing GameView::tipShowing(const QString& tipName)
{
    // Without a history, every tip shows anew.
    if (!m_tipHistory)
        return GameTipHistory::Showing::Anew;
    // Without a seconds function the game counts as having no countdown (0).
    return m_tipHistory->willShow(tipName, m_phaseSecondsLeft ? m_phaseSecondsLeft() : 0, m_answering);
}

void GameView::finishResume()
{
    // The link serves one resume only.
    if (m_tipHistory)
        disconnect(m_tipHistory, &GameTipHistory::resumeEnding, this, nullptr);
    // Nothing is held once the resume has been finished or the history replaced.
    if (!m_holdingTips)
        return;
    m_holdingTips = false;
    // The held tip is taken out first, so showTip, with holding now off, shows it instead of
    // holding it again.
    const std::optional<HeldTip> held = std::exchange(m_heldTip, std::nullopt);
    if (!held) {
        // The rebuilt game shows no tip: none stands any more.
        if (m_tipHistory)
            m_tipHistory->hidden();
        return;
    }
    // This runs while the history still reports resuming (resumeEnding is posted before the resume
    // ends), so willShow compares the tip with the one that stood when the link went.
    showTip(held->name, held->place);
    if (held->atDefault) {
        // The default place is followed only if the tip actually showed.
        m_tipAtDefault = m_tipShown;
        setNeedsLayout();
    }
}

void GameView::dropTip()
{
    m_tipAtDefault = false;
    if (m_overlayView && !isAnchor())
        m_overlayView->setHidden(true);
    if (m_tipView) {
        // The spring is removed so it cannot scale the banner back up. The banner stays unhidden
        // at scale 0, as it does after hide().
        m_tipView->removeAnimationForKey(GameTipView::kShowAnimation);
        m_tipView->setTransformScale(0, 0);
    }
    m_tipShown = false;
    m_tipName.clear();
    noteShownAbove();
}

void GameView::showTip(const QString& tipName, const TipPlace& place)
{
    if (m_holdingTips) {
        // Each request replaces the last, so only the final tip asked for shows when the resume
        // ends.
        m_heldTip = HeldTip{tipName, place, false};
        return;
    }
    const bool resuming = m_tipHistory && m_tipHistory->isResuming();
    const GameTipHistory::Showing showing = tipShowing(tipName);
    if (showing == GameTipHistory::Showing::Not) {
        // Told already: a resumed game shows no tip; a game that goes on keeps the one it shows.
        if (resuming)
            dropTip();
        return;
    }
    GameTipView* tip = tipView();
    tip->setHidden(false);
    // The overlay is raised before the tip, so the tip ends up above it.
    if (m_overlayView && m_overlayView->superview() == this)
        bringSubviewToFront(m_overlayView);
    // A tip this view shows already stays as it is (a spring under way runs on); a rebuilt view puts the one
    // that stood up at full size at once.
    const bool shownHere = m_tipShown && m_tipName == tipName && tip->imgTip();
    // AsItStands with the same tip already here changes nothing, and a spring under way runs on.
    // AsItStands in a rebuilt view puts the tip up at full size without a spring.
    if (showing == GameTipHistory::Showing::Anew || !shownHere)
        tip->showTip(tipName, showing == GameTipHistory::Showing::Anew);
    tip->setCenter(place.center);
    // A banner a subclass placed elsewhere is not raised here.
    if (tip->superview() == this)
        bringSubviewToFront(tip);
    // An anchor's tip uses no overlay.
    if (!isAnchor())
        overlayView()->setHidden(!place.dim);
    m_tipShown = true;
    m_tipName = tipName;
    noteShownAbove();
}

void GameView::noteShownAbove()
{
    qreal top = 0;
    // Only a placed, visible banner counts.
    if (m_tipShown && m_tipView && m_tipView->superview() == this && !m_tipView->isHidden())
        top = qMin<qreal>(0, m_tipView->center().y() - kTipSize.height() / 2);
    // The signal fires only on a change.
    if (top == m_shownAboveTop)
        return;
    m_shownAboveTop = top;
    Q_EMIT shownAboveChanged();
}

QList<QRectF> GameView::tipKeepsClear()
{
    // A countdown not yet made is null and is skipped.
    return shownFrames({m_gameTimer.data()});
}

QList<QRectF> GameView::shownFrames(const QList<kit::View*>& views) const
{
    QList<QRectF> frames;
    for (kit::View* view : views) {
        // A view outside this view's tree is skipped.
        bool drawn = view && view->isDescendantOfView(this);
        // Any hidden or transparent view on the way up to this view keeps the frame out.
        for (kit::View* v = view; drawn && v && v != this; v = v->superview())
            drawn = !v->isHidden() && v->alpha() > 0.01;
        if (drawn)
            frames.append(view->convertRect(view->bounds(), this));
    }
    return frames;
}

void GameView::hideTip()
{
    if (m_holdingTips) {
        // Hiding during a resume cancels the held tip, and finishResume then tells the history
        // that none stands.
        m_heldTip.reset();
        return;
    }
    // The history records the tip as gone, so asking again in the same phase gives Showing::Not.
    if (m_tipHistory)
        m_tipHistory->hidden();
    m_tipAtDefault = false;
    if (!isAnchor() && m_overlayView)
        m_overlayView->setHidden(true);
    // The banner shrinks over 0.2 s but stays unhidden.
    tipView()->hide();
    m_tipShown = false;
    m_tipName.clear();
    noteShownAbove();
}

void GameView::showTimerWithTime(const QString& time)
{
    GameTimer* timer = gameTimer();
    if (timer->isHidden())
        timer->setHidden(false);
    timer->setTime(time);
}

void GameView::hideTimer()
{
    gameTimer()->setHidden(true);
}

void GameView::setSecondsLeft(qint64 seconds)
{
    // Negative counts are clamped to 0.
    m_secondsLeft = qMax<qint64>(0, seconds);
}

// ---- chip flight ----------------------------------------------------------------------------------------

void GameView::flyCoinToPoint(const QPointF& point)
{
    if (isAnchor())
        return;
    GameBetBar* bar = gameBetBar();
    // The selected chip's centre is converted from the bar's coordinates into this view's.
    flyCoinToPoint(point, bar->convertPoint(bar->selectCenter(), this));
}

void GameView::flyCoinToPoint(const QPointF& point, const QPointF& fromPoint)
{
    if (isAnchor())
        return;
    // The chip is added at level 0, under any view raised above the game.
    auto* chip = new kit::ImageView(kit::ImageCache::imageNamed(kChipImage), this);
    chip->sizeToFit();
    chip->setCenter(fromPoint);

    auto* move = new kit::SpringAnimation;
    move->keyPath = QStringLiteral("position");
    move->to = point;
    move->speed = 1;
    move->bounciness = 1;
    // The chip is held weakly, so a chip deleted with the view before its spring ends is not
    // touched.
    QPointer<kit::ImageView> weak(chip);
    move->completion = [weak](bool) {
        if (weak)
            CoinAnimator::vanish(weak, 1, kScaleAnimation, kFadeAnimation);
    };
    chip->addAnimation(move, kMoveAnimation);
}

// ---- results --------------------------------------------------------------------------------------------

void GameView::showBigWinResultView(const QList<UserRank*>& leaderboardList)
{
    // An empty list shows nothing.
    if (leaderboardList.isEmpty())
        return;
    auto* list = KXView::create<BigWinResultView>(QRectF(0, 0, width(), height()), leaderboardList);
    list->setTag(kBigWinResultTag);
    QPointer<GameView> self(this);
    // The close block holds the view weakly, so closing after the view is gone does nothing.
    list->closeBlock = [self] {
        if (self)
            self->removeBigWinResultView();
    };
    addSubviewAboveGame(list, kResultLevel);
}

void GameView::removeBigWinResultView()
{
    // Each call removes the first subview with the tag, so each call clears one list.
    for (kit::View* sub : subviews()) {
        if (sub->tag() == kBigWinResultTag) {
            sub->removeFromSuperviewAndDelete();
            return;
        }
    }
}

void GameView::showResultView(GameResult* result, const QString& winResultText)
{
    if (!result)
        return;
    // A later call before placement replaces the held pop-up.
    if (!m_resultView && !superview()) {
        // A game rebuilt in a settled round shows its pop-up once the room has placed it.
        m_heldResult = HeldResult{result->gift_ids, result->win_chips, winResultText};
        return;
    }
    // If a pop-up is already here it is kept, and the new result's gifts and chips are not shown;
    // the coins still fly again.
    if (!m_resultView) {
        // It covers the game view where the room shows it and stays above whatever the game draws or raises
        // afterwards; it goes with the view.
        auto* popup = KXView::create<GameWinResultView>(bounds(), result->gift_ids, winResultText,
                                                        quint64(qMax<qint64>(0, result->win_chips)));
        m_resultView = popup;
        addWinResultView(popup);
    }
    QPointer<GameView> self(this);
    kit::Clock::shared().afterDelay(this, kResultCoinDelayMs, [self] {
        // The delayed step does nothing if the view or its pop-up is gone by then
        // (removeResultView clears m_resultView).
        if (!self || !self->m_resultView)
            return;
        GameBetBar* bar = self->gameBetBar();
        // The balance label's centre is converted into the pop-up's coordinates for the flight.
        const QPointF balance = bar->convertPoint(bar->myCoinLabel()->center(), self->m_resultView);
        self->m_resultView->flyCoinToPositon(balance);
    });
}

void GameView::addWinResultView(GameWinResultView* popup)
{
    addSubviewAboveGame(popup, kResultLevel);
    QPointer<GameWinResultView> weakPopup(popup);
    popup->tipButton()->addTarget(kit::ControlEventTouchUpInside, [weakPopup](kit::Button*) {
        // A gift id of 0 or less sends nothing; the id is sent as the notification's object.
        if (weakPopup && weakPopup->selectedGiftID() > 0)
            kit::NotificationCenter::defaultCenter().post(kSendGiftNotification, QVariant(weakPopup->selectedGiftID()));
    }, popup);
}

void GameView::didMoveToSuperview()
{
    kit::View::didMoveToSuperview();
    if (!superview() || !m_heldResult)
        return;
    // The held pop-up is taken out first; the view has a superview now, so showResultView shows it
    // instead of holding it again.
    const HeldResult held = *std::exchange(m_heldResult, std::nullopt);
    // A local result is enough because showResultView copies the fields it needs and its delayed
    // step does not use the result.
    GameResult result;
    result.gift_ids = held.giftIds;
    result.win_chips = held.winChips;
    showResultView(&result, held.text);
}

void GameView::removeResultView()
{
    // A held pop-up is dropped too, so it does not appear once the view is placed.
    m_heldResult.reset();
    if (!m_resultView)
        return;
    m_resultView->removeFromSuperviewAndDelete();
    m_resultView = nullptr;
}
