/*
 * Keeps a list of child screens and shows the selected one's view below a TabBar inside its root
 * view. setViewControllers adopts the new screens, deletes the dropped ones and then picks a
 * selection. select moves views in and out and sends appearance transitions only while this
 * controller is Appearing or Appeared. Taps on the bar come back through onTap into userTapped,
 * which consults shouldSelectViewController before it selects. layoutContent puts the bar along
 * the bottom of the root bounds and fits the selected view above it, and updateTabBarVisibility
 * re-reads whether the selected navigation stack wants the bar hidden.
 */
#include "kit/TabBarController.h"

#include "kit/NavigationController.h"
#include "kit/TabBar.h"

#include <QCoreApplication>

namespace kit {

TabBarController::TabBarController(QObject* parent) : ViewController(parent) {}

TabBarController::~TabBarController() = default;

void TabBarController::loadView()
{
    ViewController::loadView();
    View* root = view();
    root->setBackgroundColor(Qt::white);
    // The bar is created before any content view is inserted, so insertSubviewBelow always has it
    // as an anchor. Its frame starts kHeight (49) above the bottom of the root view.
    m_tabBar = new TabBar(QRectF(0, root->height() - TabBar::kHeight, root->width(), TabBar::kHeight));
    root->addSubview(m_tabBar);
    // The lambda is stored on the bar. The QPointer turns a tap that arrives after this controller
    // is destroyed into a no-op.
    QPointer<TabBarController> self(this);
    m_tabBar->onTap = [self](int index) {
        if (self)
            self->userTapped(index);
    };
    // Screens set before the view loaded get their bar items and their selection here.
    refreshItems();
    if (ViewController* vc = selectedViewController()) {
        root->insertSubviewBelow(vc->view(), m_tabBar);
        layoutContent();
    }
}

TabBar* TabBarController::tabBar()
{
    // Called for its effect: the bar is only created in loadView, so the view is requested before
    // m_tabBar is returned.
    view();
    return m_tabBar;
}

QList<ViewController*> TabBarController::appearanceChildren() const
{
    // Only the selected screen is passed on for appearance calls. The others are off screen.
    if (ViewController* vc = selectedViewController())
        return {vc};
    return {};
}

void TabBarController::setViewControllers(const QList<ViewController*>& controllers)
{
    // Nulls and repeats are dropped while order is kept. For example, {A, null, A, B} becomes {A,
    // B}.
    QList<ViewController*> list;
    for (ViewController* vc : controllers)
        if (vc && !list.contains(vc))
            list.append(vc);
    ViewController* oldSelected = selectedViewController();
    // Read before anything changes, so every transition below reflects whether the old selection
    // was actually visible.
    const bool onScreen = appearanceState() == Appearance::Appeared || appearanceState() == Appearance::Appearing;

    // A dropped screen gets a disappear transition if it was the one showing, and then it is
    // detached, unparented and deleted later.
    for (ViewController* vc : m_controllers) {
        if (list.contains(vc))
            continue;
        if (vc == oldSelected && onScreen) {
            vc->beginAppearanceTransition(false, false);
            vc->endAppearanceTransition();
        }
        if (vc->isViewLoaded())
            vc->view()->removeFromSuperview();
        vc->removeFromParentViewController();
        vc->deleteLater();
    }
    // A screen owned by another parent is taken from it first, then given the will and did move
    // callbacks around the reparenting.
    for (ViewController* vc : list) {
        if (vc->parentViewController() != this) {
            if (vc->parentViewController())
                vc->removeFromParentViewController();
            vc->willMoveToParentViewController(this);
            vc->setParentInternal(this);
            vc->didMoveToParentViewController(this);
        }
    }
    m_controllers = list;
    // The old index is kept when it still fits, and otherwise the first tab is used, or -1 for an
    // empty list. For example, index 3 with a new list of 2 screens becomes 0.
    int index = m_selected < 0 ? 0 : m_selected;
    if (index >= list.size())
        index = list.isEmpty() ? -1 : 0;
    // The reset makes select() treat the index as a change instead of returning early, and
    // refreshItems shows no selection in the meantime.
    m_selected = -1;
    refreshItems();
    if (index >= 0) {
        // Show the new selection without telling the screen that stayed selected again.
        if (list.value(index) == oldSelected) {
            // The same screen stays at the chosen index, so it gets no transitions, only a bar
            // update and a relayout.
            m_selected = index;
            if (m_tabBar)
                m_tabBar->setSelectedIndex(index);
            layoutContent();
        } else {
            // select() sees no old screen because m_selected is -1. So a kept screen that moves
            // away from the selected index is sent its disappear transition and detached here.
            if (oldSelected && list.contains(oldSelected) && oldSelected->isViewLoaded()) {
                if (onScreen) {
                    oldSelected->beginAppearanceTransition(false, false);
                    oldSelected->endAppearanceTransition();
                }
                oldSelected->view()->removeFromSuperview();
            }
            select(index, false);
        }
    }
    updateTabBarVisibility();
}

void TabBarController::setSelectedIndex(int index)
{
    // Out-of-range indexes are ignored, so the current selection stays.
    if (index < 0 || index >= m_controllers.size())
        return;
    select(index, false);
}

void TabBarController::setSelectedViewController(ViewController* vc)
{
    // An unknown controller gives indexOf -1, which setSelectedIndex ignores.
    setSelectedIndex(int(m_controllers.indexOf(vc)));
}

void TabBarController::userTapped(int index)
{
    ViewController* vc = m_controllers.value(index);
    if (!vc)
        return;
    // The veto applies only to taps. didSelectViewController is still called when the tab was
    // already selected, because select() returns early but this method does not.
    if (shouldSelectViewController && !shouldSelectViewController(vc))
        return;
    select(index, true);
    if (didSelectViewController)
        didSelectViewController(vc);
}

void TabBarController::select(int index, bool fromUser)
{
    Q_UNUSED(fromUser);
    if (index == m_selected)
        return;
    ViewController* from = selectedViewController();
    ViewController* to = m_controllers.value(index);
    // The selection is stored and shown on the bar even when the view is not loaded. loadView
    // picks it up later.
    m_selected = index;
    if (m_tabBar)
        m_tabBar->setSelectedIndex(index);
    if (!isViewLoaded())
        return;
    const bool onScreen = appearanceState() == Appearance::Appeared || appearanceState() == Appearance::Appearing;
    if (to) {
        // The new view goes in below the bar before the old one is removed, so the content area is
        // never left empty.
        view()->insertSubviewBelow(to->view(), m_tabBar);
        to->view()->setHidden(false);
    }
    updateTabBarVisibility();
    layoutContent();
    // The begin calls for both screens come first, then the old view is removed, then the end
    // calls are made.
    if (onScreen) {
        if (from)
            from->beginAppearanceTransition(false, false);
        if (to)
            to->beginAppearanceTransition(true, false);
    }
    if (from && from->isViewLoaded())
        from->view()->removeFromSuperview();
    if (onScreen) {
        if (from)
            from->endAppearanceTransition();
        // While this controller is still Appearing, the new screen's transition is only begun
        // here, not ended.
        if (to && appearanceState() == Appearance::Appeared)
            to->endAppearanceTransition();
    }
}

void TabBarController::refreshItems()
{
    if (!m_tabBar)
        return;
    QList<TabBarItem*> items;
    for (ViewController* vc : m_controllers)
        items.append(vc->tabBarItem());
    m_tabBar->setItems(items);
    // The bar's highlighted item follows the stored selection, including -1 for none.
    m_tabBar->setSelectedIndex(m_selected);
}

bool TabBarController::wantsBarHidden() const
{
    // Only a selected navigation controller can hide the bar, based on its current top screen.
    if (auto* nav = qobject_cast<NavigationController*>(selectedViewController()))
        return nav->hidesBottomBarFor(nav->topViewController());
    return false;
}

void TabBarController::updateTabBarVisibility()
{
    const bool hidden = wantsBarHidden();
    // An unchanged value returns early, so repeated calls from navigation stacks cause no
    // relayout.
    if (hidden == m_barHidden)
        return;
    m_barHidden = hidden;
    if (m_tabBar)
        m_tabBar->setHidden(hidden);
    layoutContent();
}

void TabBarController::layoutContent()
{
    if (!m_tabBar)
        return;
    View* root = view();
    const QRectF b = root->bounds();
    m_tabBar->setFrame(QRectF(0, b.height() - TabBar::kHeight, b.width(), TabBar::kHeight));
    ViewController* vc = selectedViewController();
    // A selected view that is not yet under the root view is left unsized until it has been
    // inserted.
    if (!vc || !vc->isViewLoaded() || vc->view()->superview() != root)
        return;
    QRectF frame = b;
    // A navigation controller fills the whole bounds. Other screens get the frame contentFrame
    // computes for a bottom bar of 49 points (0 while the bar is hidden) and the bar's
    // translucency.
    if (!qobject_cast<NavigationController*>(vc))
        frame = contentFrame(vc, b, 0, false, m_barHidden ? 0 : TabBar::kHeight, m_tabBar->isTranslucent());
    vc->view()->setFrame(frame);
    vc->view()->setNeedsLayout();
}

} // namespace kit
