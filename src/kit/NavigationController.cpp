/*
 * Keeps an ordered stack of view controllers in one content view under a navigation bar, and moves
 * screens on and off with sliding animations. Push, pop, popTo and setViewControllers first
 * complete any pending transition, then change m_stack and the bar's items, then call transition.
 * transition places the views, starts appearance callbacks and stores the end-of-transition work
 * in m_finishTransition. completeTransition runs that stored work once, either from the
 * animation's completion or at once. Screens that leave are detached and passed to releaseLater,
 * which deletes them on a later event-loop turn unless something has taken them back.
 */
#include "kit/NavigationController.h"

#include "kit/GestureRecognizer.h"
#include "kit/Log.h"
#include "kit/NavigationBar.h"
#include "kit/TabBar.h"
#include "kit/TabBarController.h"

#include <QCoreApplication>

namespace kit {

namespace NavigationControllerDetail {

// Fraction of the width the screen underneath moves. On a 320-wide push, the old top slides 96
// points left while the new one enters a full 320 from the right.
constexpr qreal kParallax = 0.3;
// A back swipe must start within this many points of the left edge.
constexpr qreal kEdgeWidth = 20;

// Screens that left a stack go once the event loop turns, unless they were taken back in meanwhile.
void releaseLater(ViewController* vc)
{
    // The guarded pointer lets the queued lambda see null if the screen was already deleted by
    // then.
    QPointer<ViewController> p(vc);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [p] {
            // Deletes only a screen that is still orphaned. Pushing it again re-adopts it and
            // gives it a parent controller, so it survives.
            if (p && !p->parentViewController() && !p->presentingViewController() && !p->parent())
                delete p.data();
        },
        Qt::QueuedConnection);
}

} // namespace NavigationControllerDetail

// The root is adopted and stacked without a transition, and didMoveToParentViewController is
// called here because no view exists yet.
NavigationController::NavigationController(ViewController* rootViewController, QObject* parent)
    : ViewController(parent)
{
    if (rootViewController) {
        adopt(rootViewController);
        m_stack.append(rootViewController);
        rootViewController->didMoveToParentViewController(this);
    }
}

NavigationController::~NavigationController()
{
    // Drops any pending end-of-transition work without running it.
    m_finishTransition = nullptr;
}

void NavigationController::loadView()
{
    ViewController::loadView();
    View* root = view();
    root->setBackgroundColor(Qt::white);
    m_content = new View(root->bounds());
    root->addSubview(m_content);
    // The bar sits below the 20-point status bar, at y = 20.
    m_bar = new NavigationBar(QRectF(0, NavigationBar::kStatusBarHeight, root->width(), NavigationBar::kHeight));
    root->addSubview(m_bar);
    // The bar and gesture lambdas hold a guarded pointer, so they do nothing once the controller
    // is gone.
    QPointer<NavigationController> self(this);
    m_bar->onBack = [self] {
        if (self)
            self->popViewController(true);
    };

    auto* swipe = new PanGestureRecognizer();
    // The start point is the current location minus the translation. A swipe begins only if it
    // started at x ≤ 20 and moves right more than vertically: from x = 12, a move of (30, 10)
    // begins, but (5, -8) does not.
    swipe->shouldBegin = [self, swipe](GestureRecognizer*) {
        if (!self || !self->m_swipeBack || self->m_stack.size() < 2 || self->m_transitioning)
            return false;
        const QPointF t = swipe->translationInView(nullptr);
        const QPointF at = swipe->locationInView(self->view()) - t;
        return at.x() <= NavigationControllerDetail::kEdgeWidth && t.x() > std::abs(t.y());
    };
    // The view does not follow the finger. On release it pops if the drag passed a third of the
    // width (over 125 on a 375-wide view) or the rightward velocity exceeds 500.
    swipe->addTarget([self, swipe](GestureRecognizer*) {
        if (!self || swipe->state() != GestureRecognizer::State::Ended)
            return;
        const qreal w = self->view()->width();
        if (swipe->translationInView(nullptr).x() > w / 3 || swipe->velocityInView(nullptr).x() > 500)
            self->popViewController(true);
    });
    swipe->cancelsTouchesInView = true;
    root->addGestureRecognizer(swipe);

    // Only the top screen's view is loaded and installed. Lower screens load when revealed.
    updateBar();
    if (ViewController* top = topViewController()) {
        View* v = top->view();
        m_content->addSubview(v);
        v->setFrame(frameFor(top));
    }
}

NavigationBar* NavigationController::navigationBar()
{
    // Calling view() forces loadView, so m_bar exists before it is returned.
    view();
    return m_bar;
}

bool NavigationController::isOnScreen() const
{
    // Appearing counts as on screen, so transitions started while appearing still forward
    // appearance calls.
    return appearanceState() == Appearance::Appeared || appearanceState() == Appearance::Appearing;
}

ViewController* NavigationController::visibleViewController() const
{
    ViewController* top = topViewController();
    if (!top)
        return nullptr;
    ViewController* p = top->presentedViewController();
    return p ? p : top;
}

QList<ViewController*> NavigationController::appearanceChildren() const
{
    // Only the top screen receives the appearance calls this controller forwards.
    if (ViewController* top = topViewController())
        return {top};
    return {};
}

bool NavigationController::hidesBottomBarFor(ViewController* vc) const
{
    if (!vc)
        return false;
    if (vc->hidesBottomBarWhenPushed)
        return true;
    // A screen inherits the hidden tab bar from any screen below it. For a screen not in the
    // stack, indexOf is -1 and only its own flag counts.
    const qsizetype at = m_stack.indexOf(vc);
    for (qsizetype i = 0; i < at; ++i)
        if (m_stack.at(i)->hidesBottomBarWhenPushed)
            return true;
    return false;
}

QRectF NavigationController::frameFor(ViewController* vc) const
{
    const QRectF b = m_content ? m_content->bounds() : QRectF();
    // The top inset is 64 (20 + 44) unless the bar is hidden. The bottom inset applies only inside
    // a tab bar controller, and contentFrame applies both with the translucency flags.
    const qreal topBar = m_barHidden ? 0 : NavigationBar::kStatusBarHeight + NavigationBar::kHeight;
    qreal bottomBar = 0;
    bool bottomTranslucent = false;
    if (TabBarController* tab = tabBarController()) {
        if (!hidesBottomBarFor(vc)) {
            bottomBar = TabBar::kHeight;
            bottomTranslucent = tab->tabBar()->isTranslucent();
        }
    }
    return contentFrame(vc, b, topBar, m_bar ? m_bar->isTranslucent() : true, bottomBar, bottomTranslucent);
}

void NavigationController::layoutContent()
{
    if (!m_content)
        return;
    m_content->setFrame(view()->bounds());
    const qreal w = view()->width();
    // A hidden bar is parked at y = -44, fully above the view.
    m_bar->setFrame(QRectF(0, m_barHidden ? -NavigationBar::kHeight : NavigationBar::kStatusBarHeight, w,
                           NavigationBar::kHeight));
    // Resizes the top view only if it is already installed, so layout never forces a view to load.
    if (ViewController* top = topViewController())
        if (top->isViewLoaded() && top->view()->superview() == m_content)
            top->view()->setFrame(frameFor(top));
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    if (m_barHidden == hidden)
        return;
    // The flag is stored even before the view loads. layoutContent applies it later.
    m_barHidden = hidden;
    if (!m_bar)
        return;
    const qreal w = view()->width();
    const QRectF shown(0, NavigationBar::kStatusBarHeight, w, NavigationBar::kHeight);
    const QRectF gone(0, -NavigationBar::kHeight, w, NavigationBar::kHeight);
    QPointer<NavigationBar> bar(m_bar);
    QPointer<NavigationController> self(this);
    auto apply = [self, bar, hidden, shown, gone] {
        if (!self || !bar)
            return;
        bar->setFrame(hidden ? gone : shown);
        self->layoutContent();
    };
    // Unhidden before animating so the bar is visible while it slides down.
    if (!hidden)
        m_bar->setHidden(false);
    if (animated && isOnScreen()) {
        // The completion rechecks m_barHidden because a later call may have shown the bar again
        // before the slide ended.
        View::animate(kBarAnimationSeconds, apply, [self, bar](bool) {
            if (self && bar && self->m_barHidden)
                bar->setHidden(true);
        });
    } else {
        View::performWithoutAnimation(apply);
        if (hidden)
            m_bar->setHidden(true);
    }
}

void NavigationController::setInteractivePopEnabled(bool enabled)
{
    m_swipeBack = enabled;
}

ViewController* NavigationController::findByClassName(const char* className) const
{
    // Searches bottom first and returns the first match.
    for (ViewController* vc : m_stack)
        if (vc->inherits(className))
            return vc;
    return nullptr;
}

void NavigationController::adopt(ViewController* vc)
{
    // Does nothing for a screen that is already a child. Otherwise it detaches the screen from its
    // previous parent first.
    if (vc->parentViewController() == this)
        return;
    if (vc->parentViewController())
        vc->removeFromParentViewController();
    vc->willMoveToParentViewController(this);
    vc->setParentInternal(this);
}

void NavigationController::updateBar()
{
    if (!m_bar)
        return;
    QList<NavigationItem*> items;
    for (ViewController* vc : m_stack)
        items.append(vc->navigationItem());
    m_bar->setItems(items);
}

void NavigationController::updateTabBarVisibility()
{
    if (TabBarController* tab = tabBarController())
        tab->updateTabBarVisibility();
}

void NavigationController::pushViewController(ViewController* vc, bool animated)
{
    if (!vc || m_stack.contains(vc)) {
        logWarning(QStringLiteral("NavigationController | push | screen is already in the stack"));
        return;
    }
    if (vc->presentingViewController() || qobject_cast<NavigationController*>(vc)
        || qobject_cast<TabBarController*>(vc)) {
        logWarning(QStringLiteral("NavigationController | push | screen cannot be pushed"));
        return;
    }
    // Settling a running transition first makes `from` the real current top.
    completeTransition();
    ViewController* from = topViewController();
    adopt(vc);
    m_stack.append(vc);
    updateBar();
    transition(from, vc, Kind::Push, animated, {});
}

ViewController* NavigationController::popViewController(bool animated)
{
    completeTransition();
    if (m_stack.size() < 2)
        return nullptr;
    // The popped screen is removed before updateBar, so the bar shows the new top. It is then
    // passed as the leaving list.
    ViewController* from = m_stack.takeLast();
    updateBar();
    transition(from, topViewController(), Kind::Pop, animated, {from});
    return from;
}

QList<ViewController*> NavigationController::popToViewController(ViewController* vc, bool animated)
{
    completeTransition();
    const int index = int(m_stack.indexOf(vc));
    // Returns empty when vc is not in the stack or is already the top.
    if (index < 0 || index == m_stack.size() - 1)
        return {};
    ViewController* from = topViewController();
    const QList<ViewController*> popped = m_stack.mid(index + 1);
    m_stack = m_stack.mid(0, index + 1);
    updateBar();
    transition(from, vc, Kind::Pop, animated, popped);
    return popped;
}

QList<ViewController*> NavigationController::popToRootViewController(bool animated)
{
    if (m_stack.isEmpty())
        return {};
    return popToViewController(m_stack.first(), animated);
}

void NavigationController::setViewControllers(const QList<ViewController*>& controllers, bool animated)
{
    completeTransition();
    QList<ViewController*> list;
    // Drops nulls and duplicates, keeping the first occurrence's order.
    for (ViewController* vc : controllers)
        if (vc && !list.contains(vc))
            list.append(vc);
    ViewController* oldTop = topViewController();
    QList<ViewController*> leaving;
    for (ViewController* vc : m_stack)
        if (!list.contains(vc))
            leaving.append(vc);
    const bool oldTopStays = oldTop && list.contains(oldTop);
    for (ViewController* vc : list)
        adopt(vc);
    m_stack = list;
    updateBar();
    ViewController* newTop = topViewController();
    if (newTop != oldTop) {
        // It is a push if the old top is still in the list or there was none, and a pop otherwise.
        // For example, [A,B]→[A,B,C] pushes, while [A,B]→[A,C] pops B.
        transition(oldTop, newTop, oldTopStays || !oldTop ? Kind::Push : Kind::Pop, animated, leaving);
        return;
    }
    // With the top unchanged there is nothing to animate, so leaving screens are detached
    // immediately.
    for (ViewController* vc : leaving) {
        if (vc->isViewLoaded())
            vc->view()->removeFromSuperview();
        vc->setParentInternal(nullptr);
        vc->setParent(nullptr);
        vc->didMoveToParentViewController(nullptr);
        NavigationControllerDetail::releaseLater(vc);
    }
}

void NavigationController::transition(ViewController* from, ViewController* to, Kind kind, bool animated,
                                      const QList<ViewController*>& leaving)
{
    // Only bookkeeping happens here; no views are touched.
    if (!isViewLoaded()) {
        // Nothing on screen yet: only the bookkeeping.
        for (ViewController* vc : leaving) {
            vc->setParentInternal(nullptr);
            vc->setParent(nullptr);
            vc->didMoveToParentViewController(nullptr);
            NavigationControllerDetail::releaseLater(vc);
        }
        if (kind == Kind::Push && to)
            to->didMoveToParentViewController(this);
        return;
    }
    const bool onScreen = isOnScreen();
    // Animation needs both ends, so pushing onto an empty stack or popping to nothing is instant.
    const bool doAnimate = animated && onScreen && from && to;
    // On push, the tab bar visibility updates before the slide. On pop, it updates in the finish
    // step.
    if (kind == Kind::Push)
        updateTabBarVisibility();

    View* toView = to ? to->view() : nullptr;
    View* fromView = from && from->isViewLoaded() ? from->view() : nullptr;
    if (toView) {
        if (toView->superview() != m_content) {
            // On pop, the revealed view goes below the departing one so the outgoing screen slides
            // off over it.
            if (kind == Kind::Pop && fromView && fromView->superview() == m_content)
                m_content->insertSubviewBelow(toView, fromView);
            else
                m_content->addSubview(toView);
        } else if (kind != Kind::Pop) {
            m_content->bringSubviewToFront(toView);
        }
        toView->setHidden(false);
        // The final frame is set without animation so the view does not animate from a stale
        // frame.
        View::performWithoutAnimation([&] { toView->setFrame(frameFor(to)); });
    }
    if (onScreen) {
        if (from)
            from->beginAppearanceTransition(false, doAnimate);
        if (to)
            to->beginAppearanceTransition(true, doAnimate);
    }

    m_transitioning = true;
    QPointer<NavigationController> self(this);
    QPointer<ViewController> fromP(from), toP(to);
    QList<QPointer<ViewController>> leavingP;
    for (ViewController* vc : leaving)
        leavingP.append(vc);
    m_finishTransition = [self, fromP, toP, leavingP, kind, onScreen] {
        if (!self)
            return;
        // The old top's view is removed unless it became the top again. Its frame is reset to the
        // content bounds to undo the parallax offset.
        if (fromP && fromP != self->topViewController() && fromP->isViewLoaded()) {
            View* fv = fromP->view();
            fv->removeFromSuperview();
            fv->setFrame(self->m_content->bounds());
        }
        for (const QPointer<ViewController>& vc : leavingP)
            if (vc && vc->isViewLoaded() && vc->view()->superview() == self->m_content)
                vc->view()->removeFromSuperview();
        if (onScreen) {
            if (fromP)
                fromP->endAppearanceTransition();
            if (toP && self->appearanceState() == Appearance::Appeared)
                toP->endAppearanceTransition();
        }
        for (const QPointer<ViewController>& vc : leavingP) {
            // Skips leaving screens that were put back into the stack before the finish ran.
            if (!vc || self->m_stack.contains(vc))
                continue;
            vc->setParentInternal(nullptr);
            vc->setParent(nullptr);
            vc->didMoveToParentViewController(nullptr);
            NavigationControllerDetail::releaseLater(vc);
        }
        if (kind == Kind::Push && toP)
            toP->didMoveToParentViewController(self);
        self->m_transitioning = false;
        self->updateTabBarVisibility();
    };

    // Without animation, the stored work runs right away.
    if (!doAnimate) {
        completeTransition();
        return;
    }
    const qreal w = m_content->width();
    const QRectF toFinal = toView->frame();
    const QRectF fromFinal = fromView ? fromView->frame() : QRectF();
    View::performWithoutAnimation([&] {
        // Start positions: a push starts a full width to the right, and a pop starts 30% of the
        // width to the left.
        toView->setFrame(toFinal.translated(kind == Kind::Pop ? -w * NavigationControllerDetail::kParallax : w, 0));
    });
    // Recorded so completeTransition can stop animations still in flight.
    m_animatingViews = {toView, fromView};
    View::animate(
        kTransitionSeconds,
        [&] {
            toView->setFrame(toFinal);
            if (fromView)
                fromView->setFrame(
                    fromFinal.translated(kind == Kind::Pop ? w : -w * NavigationControllerDetail::kParallax, 0));
        },
        [self](bool) {
            if (self)
                self->completeTransition();
        },
        0, View::AnimationOptionCurveEaseOut);
}

void NavigationController::completeTransition()
{
    if (!m_finishTransition)
        return;
    // The work is moved out and cleared before it runs, so a nested completeTransition returns
    // early and the work runs only once.
    std::function<void()> finish = std::move(m_finishTransition);
    m_finishTransition = nullptr;
    const QList<QPointer<View>> views = m_animatingViews;
    m_animatingViews.clear();
    // In-flight animations are cancelled before the finish step changes the view hierarchy.
    for (const QPointer<View>& v : views)
        if (v)
            v->removeAllAnimations();
    finish();
}

} // namespace kit
