/*
 * Manages screens: lazily creates each controller's root view, keeps a tree of child controllers
 * and a chain of modally presented ones, and drives the will/did appear and disappear callbacks
 * through begin/endAppearanceTransition. The default root view hands its layoutSubviews to
 * runLayoutPass, which updates constraints only when they are flagged, then runs the layout hooks.
 * presentViewController stacks the new screen on the top-most screen presented from the root,
 * slides or fades its view in above the host's view, and hides the host when done.
 * dismissPresented reverses this for every screen above it, then deletes them later. Parent,
 * child, presented and presenting links are plain pointers that the destructor and dismissal clear
 * on both sides.
 */
#include "kit/ViewController.h"

#include "kit/Log.h"
#include "kit/NavigationBar.h"
#include "kit/NavigationController.h"
#include "kit/NotificationCenter.h"
#include "kit/ScrollView.h"
#include "kit/TabBar.h"
#include "kit/TabBarController.h"
#include "kit/Window.h"

namespace kit {

namespace ViewControllerDetail {

// Root view made by the default loadView: hands its layout passes to its screen.
class RootView : public View {
public:
    // The owner is held by QPointer, so once the controller is deleted a layout pass on this view
    // does nothing.
    RootView(ViewController* owner, const QRectF& frame) : View(frame), m_owner(owner) {}
    void layoutSubviews() override
    {
        if (m_owner)
            m_owner->runLayoutPass();
    }

private:
    QPointer<ViewController> m_owner;
};

// Used by both presentation and dismissal.
constexpr qreal kPresentSeconds = 0.4;

QSizeF screenSize()
{
    // Without a key window, views are sized to the fixed default screen.
    if (Window* w = Window::keyWindow())
        return w->screenSize();
    return Window::kScreen375x667;
}

} // namespace ViewControllerDetail

ViewController::ViewController(QObject* parent) : QObject(parent) {}

ViewController::~ViewController()
{
    // What a subclass observes reaches it no more: its part of the object is already gone, though a
    // QPointer to it still reads as set until this destructor ends (a focused field in the view below
    // announces the keyboard going away as it goes).
    NotificationCenter::defaultCenter().removeObserver(this);
    // Children and presented screens go first, while this object is still whole.
    if (m_presented) {
        // The link is cut on both sides before deletion, so the presented screen's destructor does
        // not write back into this object.
        ViewController* presented = m_presented;
        m_presented = nullptr;
        presented->m_presenting = nullptr;
        delete presented;
    }
    // The list is copied and cleared, and each child's parent is reset first, so a child's
    // destructor does not edit the list being walked.
    const QList<ViewController*> children = m_children;
    m_children.clear();
    for (ViewController* c : children) {
        c->m_parent = nullptr;
        delete c;
    }
    if (m_parent)
        m_parent->m_children.removeOne(this);
    if (m_presenting && m_presenting->m_presented == this)
        m_presenting->m_presented = nullptr;
    // The root view is deleted last. It is held by a guard, so a view already destroyed elsewhere
    // is not deleted twice.
    delete m_view.data();
}

View* ViewController::view()
{
    // On first access, loadView runs; if it left no view, a screen-sized root view is made.
    // viewDidLoad follows once a view exists, and it runs again if the view is later cleared and
    // reloaded.
    if (!m_view) {
        loadView();
        if (!m_view)
            setView(new ViewControllerDetail::RootView(this, QRectF(QPointF(0, 0), ViewControllerDetail::screenSize())));
        viewDidLoad();
    }
    return m_view;
}

void ViewController::loadView()
{
    auto* v = new ViewControllerDetail::RootView(this, QRectF(QPointF(0, 0), ViewControllerDetail::screenSize()));
    setView(v);
}

void ViewController::setView(View* view)
{
    // Taking a new view deletes the old one; passing the current view again does nothing.
    if (m_view == view)
        return;
    delete m_view.data();
    m_view = view;
}

void ViewController::setTitle(const QString& title)
{
    // Copies the title to the navigation and tab bar items, creating them if needed.
    m_title = title;
    navigationItem()->setTitle(title);
    tabBarItem()->setTitle(title);
    Q_EMIT titleChanged(title);
}

NavigationItem* ViewController::navigationItem()
{
    if (!m_navigationItem)
        m_navigationItem = new NavigationItem(this);
    return m_navigationItem;
}

TabBarItem* ViewController::tabBarItem()
{
    if (!m_tabBarItem)
        m_tabBarItem = new TabBarItem(this);
    return m_tabBarItem;
}

NavigationController* ViewController::navigationController() const
{
    // Looks only up the parent chain, not at this controller or at presenting links, and returns
    // the nearest match.
    for (ViewController* p = m_parent; p; p = p->m_parent)
        if (auto* nav = qobject_cast<NavigationController*>(p))
            return nav;
    return nullptr;
}

TabBarController* ViewController::tabBarController() const
{
    for (ViewController* p = m_parent; p; p = p->m_parent)
        if (auto* tab = qobject_cast<TabBarController*>(p))
            return tab;
    return nullptr;
}

void ViewController::setParentInternal(ViewController* parent)
{
    // The child list and the QObject parent follow the new parent. Clearing the parent leaves the
    // QObject parent as it is; removeFromParentViewController clears that separately.
    if (m_parent == parent)
        return;
    if (m_parent)
        m_parent->m_children.removeOne(this);
    m_parent = parent;
    if (parent) {
        parent->m_children.append(this);
        setParent(parent);
    }
}

void ViewController::addChildViewController(ViewController* child)
{
    // Null, this controller, or a controller that is already a child is ignored. A child of
    // another parent is detached from it first, which calls its
    // didMoveToParentViewController(nullptr).
    if (!child || child == this || child->m_parent == this)
        return;
    if (child->m_parent)
        child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    child->setParentInternal(this);
}

void ViewController::removeFromParentViewController()
{
    if (!m_parent)
        return;
    ViewController* old = m_parent;
    setParentInternal(nullptr);
    setParent(nullptr);
    Q_UNUSED(old);
    didMoveToParentViewController(nullptr);
}

ViewController* ViewController::rootAncestor() const
{
    const ViewController* v = this;
    while (v->m_parent)
        v = v->m_parent;
    return const_cast<ViewController*>(v);
}

ViewController* ViewController::presentedViewController() const
{
    // Checks this controller, then its parents, so a child inside a presenting container reports
    // the container's presented screen.
    for (const ViewController* v = this; v; v = v->m_parent)
        if (v->m_presented)
            return v->m_presented;
    return nullptr;
}

ViewController* ViewController::presentingViewController() const
{
    for (const ViewController* v = this; v; v = v->m_parent)
        if (v->m_presenting)
            return v->m_presenting;
    return nullptr;
}

QList<ViewController*> ViewController::appearanceChildren() const
{
    // Only children whose view is loaded, not hidden and inside this controller's view tree get
    // the appearance callbacks.
    QList<ViewController*> out;
    if (!m_view)
        return out;
    for (ViewController* c : m_children) {
        if (c->m_view && !c->m_view->isHidden() && c->m_view->isDescendantOfView(m_view))
            out.append(c);
    }
    return out;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        // A repeated appear is ignored. view() makes sure the view is loaded before
        // viewWillAppear.
        if (m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared)
            return;
        view();
        m_appearance = Appearance::Appearing;
        m_appearanceAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (m_appearance == Appearance::Disappearing || m_appearance == Appearance::Disappeared) {
            // A root screen covered by what it presents leaves the window: the screen on top goes with it.
            if (!m_parent && m_presented && !m_presented->m_beingDismissed) {
                ViewController* top = m_presented;
                while (top->m_presented)
                    top = top->m_presented;
                m_presentedLeaving = top;
                top->beginAppearanceTransition(false, animated);
            }
            return;
        }
        m_appearance = Appearance::Disappearing;
        m_appearanceAnimated = animated;
        viewWillDisappear(animated);
    }
    // Children follow their parent, so the parent's callback comes first.
    for (ViewController* c : appearanceChildren())
        c->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition()
{
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_appearanceAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_appearanceAnimated);
    } else {
        // With no transition of its own, this only finishes a pending leave of a covering screen.
        // It then removes the views of the whole presented chain, and the early return skips the
        // children.
        if (m_presentedLeaving) {
            ViewController* top = m_presentedLeaving;
            m_presentedLeaving = nullptr;
            top->endAppearanceTransition();
            for (ViewController* v = m_presented; v; v = v->m_presented)
                if (v->m_view)
                    v->m_view->removeFromSuperview();
        }
        return;
    }
    for (ViewController* c : appearanceChildren())
        c->endAppearanceTransition();
}

void ViewController::setNeedsUpdateConstraints()
{
    // The flag is consumed at the next runLayoutPass; only a loaded view is marked for layout.
    m_needsConstraints = true;
    if (m_view)
        m_view->setNeedsLayout();
}

void ViewController::runLayoutPass()
{
    if (m_needsConstraints) {
        m_needsConstraints = false;
        updateViewConstraints();
    }
    viewWillLayoutSubviews();
    layoutContent();
    viewDidLayoutSubviews();
}

// Example: bounds (0, 0, 375, 667), an opaque 64-point top bar, a translucent 49-point bottom bar,
// both edges extended and opaque bars not included. The content then starts below the top bar but
// runs under the bottom one, giving (0, 64, 375, 603), and a scroll view gets insets top 0 and
// bottom 49.
QRectF ViewController::contentFrame(ViewController* content, const QRectF& bounds, double topBar, bool topTranslucent,
                                    double bottomBar, bool bottomTranslucent)
{
    const bool underTop = topBar > 0 && (content->edgesForExtendedLayout & RectEdgeTop)
        && (topTranslucent || content->extendedLayoutIncludesOpaqueBars);
    const bool underBottom = bottomBar > 0 && (content->edgesForExtendedLayout & RectEdgeBottom)
        && (bottomTranslucent || content->extendedLayoutIncludesOpaqueBars);
    const qreal top = underTop || topBar <= 0 ? 0 : topBar;
    const qreal bottom = underBottom || bottomBar <= 0 ? 0 : bottomBar;
    QRectF r(bounds.x(), bounds.y() + top, bounds.width(), bounds.height() - top - bottom);

    // Insets are adjusted only for plain content screens, not containers. The scroll view is the
    // content view itself or else its first direct subview that is one.
    if (content->automaticallyAdjustsScrollViewInsets && content->m_view
        && !qobject_cast<NavigationController*>(content) && !qobject_cast<TabBarController*>(content)) {
        ScrollView* scroll = qobject_cast<ScrollView*>(content->m_view);
        if (!scroll) {
            for (View* sub : content->m_view->subviews())
                if ((scroll = qobject_cast<ScrollView*>(sub)))
                    break;
        }
        if (scroll) {
            EdgeInsets insets = scroll->contentInset();
            const qreal wantTop = underTop ? topBar : 0;
            const qreal wantBottom = underBottom ? bottomBar : 0;
            if (insets.top != wantTop || insets.bottom != wantBottom) {
                // A scroll view resting exactly at its top edge is moved to the new top inset, so
                // its content stays pinned below the bar.
                const bool atTop = scroll->contentOffset().y() == -insets.top;
                insets.top = wantTop;
                insets.bottom = wantBottom;
                scroll->setContentInset(insets);
                if (atTop)
                    scroll->setContentOffset(QPointF(scroll->contentOffset().x(), -wantTop));
            }
        }
    }
    return r;
}

void ViewController::presentViewController(ViewController* vc, bool animated, std::function<void()> completion)
{
    if (!vc || vc == this)
        return;
    // The host is the top of the root's presentation chain, so presenting from any screen in the
    // tree stacks on what is already shown.
    ViewController* host = rootAncestor();
    while (host->m_presented)
        host = host->m_presented;
    // A screen that is already a child or presented, or that is the host, is refused with a
    // warning.
    if (vc->m_parent || vc->m_presenting || vc == host) {
        logWarning(QStringLiteral("ViewController | present | screen is already shown elsewhere"));
        return;
    }
    View* hostView = host->view();
    View* container = hostView->superview();
    if (!container) {
        logWarning(QStringLiteral("ViewController | present | presenting screen is not on screen"));
        return;
    }

    // Links are set before the view loads, so the new screen's viewDidLoad already sees its
    // presenter. The host also becomes its QObject owner.
    host->m_presented = vc;
    vc->m_presenting = host;
    vc->setParent(host);
    vc->m_beingPresented = true;

    View* v = vc->view();
    container->insertSubviewAbove(v, hostView);
    // The container's bounds moved to the origin, e.g. (0, 20, 375, 667) gives (0, 0, 375, 667).
    const QRectF full = container->bounds().translated(-container->bounds().topLeft());
    v->setFrame(full);
    v->layoutIfNeeded();

    // Appearance callbacks run only if the host is on screen or coming onto it.
    const bool visible = host->m_appearance == Appearance::Appeared || host->m_appearance == Appearance::Appearing;
    if (visible) {
        host->beginAppearanceTransition(false, animated);
        vc->beginAppearanceTransition(true, animated);
    }

    QPointer<ViewController> hostP(host), vcP(vc);
    // Either controller may be deleted during the animation, so both are held by QPointer. The
    // host is hidden only if it still presents this screen and no dismissal has begun.
    auto finish = [hostP, vcP, visible, completion](bool) {
        if (vcP) {
            vcP->m_beingPresented = false;
            if (visible)
                vcP->endAppearanceTransition();
        }
        if (hostP) {
            if (visible)
                hostP->endAppearanceTransition();
            if (vcP && hostP->m_presented == vcP && hostP->m_view && !vcP->m_beingDismissed) {
                hostP->m_view->setHidden(true);
                hostP->m_hiddenByPresentation = true;
            }
        }
        if (completion)
            completion();
    };

    // Without animation everything finishes before this call returns.
    if (!animated) {
        finish(true);
        return;
    }
    if (vc->modalTransitionStyle == ModalTransitionStyle::CrossDissolve) {
        v->setAlpha(0);
        View::animate(ViewControllerDetail::kPresentSeconds, [v] { v->setAlpha(1); }, finish);
    } else {
        // Starts one full height below, e.g. at y 667 for a 667-point container, and slides up to
        // y 0.
        v->setFrame(full.translated(0, full.height()));
        View::animate(ViewControllerDetail::kPresentSeconds, [v, full] { v->setFrame(full); }, finish, 0,
                      View::AnimationOptionCurveEaseOut);
    }
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    // Works from the root of the parent chain: if it presents something, that is dismissed;
    // otherwise, if the root was itself presented, its presenter dismisses it.
    ViewController* root = rootAncestor();
    if (root->m_presented)
        root->dismissPresented(animated, std::move(completion));
    else if (root->m_presenting)
        root->m_presenting->dismissPresented(animated, std::move(completion));
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion)
{
    ViewController* target = m_presented;
    // Nothing presented, or a dismissal already running, makes this a no-op.
    if (!target || target->m_beingDismissed)
        return;
    // A presentation still running ends now.
    if (target->m_beingPresented && target->m_view)
        target->m_view->removeAllAnimations();

    // Everything above target goes with it; only the top-most one is on screen.
    QList<QPointer<ViewController>> chain;
    // Example: this presents A, which presents B; the chain is [A, B] and B is the top. Each
    // screen is marked as being dismissed, so an unfinished presentation's completion will not
    // hide its host.
    for (ViewController* v = target; v; v = v->m_presented) {
        v->m_beingDismissed = true;
        if (v->m_beingPresented && v->m_view)
            v->m_view->removeAllAnimations();
        chain.append(v);
    }
    ViewController* top = chain.last();

    // This view is shown again before the animation, so it is visible under the leaving screen.
    if (m_hiddenByPresentation && m_view) {
        m_view->setHidden(false);
        m_hiddenByPresentation = false;
    }
    const bool visible = top->m_appearance == Appearance::Appeared || top->m_appearance == Appearance::Appearing;
    if (visible) {
        top->beginAppearanceTransition(false, animated);
        beginAppearanceTransition(true, animated);
    }
    // Screens between target and the top were covered; their views leave at once.
    for (int i = 0; i < chain.size() - 1; ++i)
        if (chain[i] && chain[i]->m_view)
            chain[i]->m_view->removeFromSuperview();

    QPointer<ViewController> self(this);
    // Order: end appearances, clear the link from this screen, detach each view and its links,
    // call the completion, then deleteLater each screen so the completion can still touch them.
    auto finish = [self, chain, visible, completion](bool) {
        if (self && visible)
            self->endAppearanceTransition();
        ViewController* topVc = chain.last();
        if (topVc && visible)
            topVc->endAppearanceTransition();
        // The link is cleared only if it still points at the dismissed screen.
        if (self && self->m_presented == chain.first())
            self->m_presented = nullptr;
        for (const QPointer<ViewController>& v : chain) {
            if (!v)
                continue;
            if (v->m_view)
                v->m_view->removeFromSuperview();
            v->m_presenting = nullptr;
            v->m_presented = nullptr;
        }
        if (completion)
            completion();
        for (const QPointer<ViewController>& v : chain)
            if (v)
                v->deleteLater();
    };

    View* v = top->m_view;
    // Without animation, or without a view on the top screen, dismissal finishes before this call
    // returns.
    if (!animated || !v) {
        finish(true);
        return;
    }
    if (top->modalTransitionStyle == ModalTransitionStyle::CrossDissolve) {
        View::animate(ViewControllerDetail::kPresentSeconds, [v] { v->setAlpha(0); }, finish);
    } else {
        // Slides the top screen down by its own height with ease-in.
        const QRectF to = v->frame().translated(0, v->frame().height());
        View::animate(ViewControllerDetail::kPresentSeconds, [v, to] { v->setFrame(to); }, finish, 0,
                      View::AnimationOptionCurveEaseIn);
    }
}

} // namespace kit
