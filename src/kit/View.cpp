// kit::View: construction, appearance properties, tags and the view hierarchy. The other concerns of the
// class are in ViewGeometry.cpp, ViewLayout.cpp, ViewHitTest.cpp, ViewAnimations.cpp, ViewShadow.cpp and
// ViewPainting.cpp.
#include "kit/View.h"

#include "kit/BlockAnimations.h"
#include "kit/ContentCache.h"
#include "kit/GestureRecognizer.h"
#include "kit/NotificationCenter.h"
#include "kit/ViewPresentation.h"
#include "kit/Window.h"

#include <QGraphicsScene>

namespace kit {

// ---- construction ------------------------------------------------------------------------------------

View::View(const QRectF& frame, View* superview)
{
    // The item itself takes no mouse buttons or hover events from Graphics View.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, false);
    // Negative sizes are clamped to zero, and the bounds origin starts at zero. Example: frame
    // (10, 20, 100, 50) gives bounds (0, 0, 100, 50) and centre (60, 45).
    m_bounds = QRectF(QPointF(0, 0), frame.size().expandedTo(QSizeF(0, 0)));
    m_center = frame.center();
    applyGeometry();
    // The flag starts true; it is cleared so that setNeedsLayout() starts from a state where no
    // layout is pending.
    m_needsLayout = false;
    setNeedsLayout();
    // The view is added only once its geometry is set.
    if (superview)
        superview->addSubview(this);
}

View::~View()
{
    // A subclass's part is gone; the subviews that go below must not call back into it.
    NotificationCenter::defaultCenter().removeObserver(this);
    ViewDetail::BlockAnimations::instance().removeForView(this, false);
    // Copied and cleared first. Disconnecting means no signal from a recogniser being deleted
    // reaches this half-destroyed view.
    const auto recognizers = m_recognizers;
    m_recognizers.clear();
    for (GestureRecognizer* r : recognizers) {
        disconnect(r, nullptr, this, nullptr);
        delete r;
    }
    // Subviews go first, while this view is still whole.
    while (!m_subviews.isEmpty()) {
        // Each child's superview pointer is cleared before deletion, so its destructor does not
        // also remove it from this list while the list is being emptied.
        View* v = m_subviews.takeLast();
        v->m_superview = nullptr;
        delete v;
    }
    // A view deleted while still attached takes itself out of its superview's list.
    if (m_superview) {
        m_superview->m_subviews.removeOne(this);
        m_superview = nullptr;
    }
}

// ---- appearance --------------------------------------------------------------------------------------

void View::setAlpha(qreal alpha)
{
    auto& blocks = ViewDetail::BlockAnimations::instance();
    alpha = qBound<qreal>(0, alpha, 1);
    // The block records the view before the equality check, so setting an unchanged value still
    // registers it.
    if (blocks.isRecording())
        blocks.record(this, ViewDetail::PAlpha, presentationAlpha());
    if (alpha == m_alpha)
        return;
    m_alpha = alpha;
    // The opacity follows the presentation value, so a running block animation keeps what is drawn
    // on screen.
    setOpacity(presentationAlpha());
}

void View::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    setVisible(!hidden);
}

void View::setBackgroundColor(const QColor& color)
{
    auto& blocks = ViewDetail::BlockAnimations::instance();
    if (blocks.isRecording())
        blocks.record(this, ViewDetail::PBackground, presentationBackgroundColor());
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    // The shadow of a view with a background follows its rounded bounds, so the shadow must be
    // rebuilt.
    m_shadowDirty = true;
    update();
}

void View::setCornerRadius(qreal radius)
{
    radius = qMax<qreal>(0, radius);
    if (radius == m_cornerRadius)
        return;
    // Qt needs this before the shape or bounding rect changes.
    prepareGeometryChange();
    m_cornerRadius = radius;
    invalidateShapes();
}

void View::setBorderWidth(qreal width)
{
    width = qMax<qreal>(0, width);
    if (width == m_borderWidth)
        return;
    m_borderWidth = width;
    updateBorderItem();
}

void View::setBorderColor(const QColor& color)
{
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    updateBorderItem();
}

void View::setClipsToBounds(bool clips)
{
    if (clips == m_clipsToBounds)
        return;
    prepareGeometryChange();
    m_clipsToBounds = clips;
    // Children stay clipped while either the bounds clip or a mask is in force.
    setFlag(QGraphicsItem::ItemClipsChildrenToShape, clips || !m_maskPath.isEmpty());
    update();
}

void View::setMaskPath(const QPainterPath& path)
{
    if (path == m_maskPath)
        return;
    prepareGeometryChange();
    m_maskPath = path;
    setFlag(QGraphicsItem::ItemClipsChildrenToShape, m_clipsToBounds || !m_maskPath.isEmpty());
    update();
}

void View::setNeedsDisplay()
{
    m_shadowDirty = true;
    update();
}

// ---- interaction -------------------------------------------------------------------------------------

void View::setUserInteractionEnabled(bool enabled)
{
    m_userInteractionEnabled = enabled;
}

View* View::viewWithTag(int tag) const
{
    // The view itself is checked first. Because tags default to 0, viewWithTag(0) on an untagged
    // view returns the view itself.
    if (m_tag == tag)
        return const_cast<View*>(this);
    for (View* v : m_subviews)
        if (View* found = v->viewWithTag(tag))
            return found;
    return nullptr;
}

View* View::viewWithStringTag(const QString& tag) const
{
    // Each child is checked before its own subtree, and the view itself is never checked.
    for (View* v : m_subviews) {
        if (v->m_stringTag == tag)
            return v;
        if (View* found = v->viewWithStringTag(tag))
            return found;
    }
    return nullptr;
}

// ---- hierarchy ---------------------------------------------------------------------------------------

Window* View::window() const
{
    const View* v = this;
    while (v->m_superview)
        v = v->m_superview;
    // This is the topmost ancestor, or nullptr when that ancestor is not a Window.
    return qobject_cast<Window*>(const_cast<View*>(v));
}

bool View::isDescendantOfView(const View* view) const
{
    // The view counts as its own descendant.
    for (const View* v = this; v; v = v->m_superview)
        if (v == view)
            return true;
    return false;
}

void View::addSubview(View* view)
{
    attach(view, int(m_subviews.size()));
}

void View::insertSubview(View* view, int index)
{
    attach(view, index);
}

void View::insertSubviewAbove(View* view, View* sibling)
{
    const int i = m_subviews.indexOf(sibling);
    // When the sibling is not a subview, or is the view itself, the view is appended on top.
    if (i < 0 || view == sibling) {
        addSubview(view);
        return;
    }
    const int own = m_subviews.indexOf(view);
    // A view that already sits below the sibling shifts it down by one when it is moved. Example:
    // [A, V, B, S] gives target 3, and the result is [A, B, S, V].
    attach(view, own >= 0 && own < i ? i : i + 1);
}

void View::insertSubviewBelow(View* view, View* sibling)
{
    const int i = m_subviews.indexOf(sibling);
    if (i < 0 || view == sibling) {
        addSubview(view);
        return;
    }
    const int own = m_subviews.indexOf(view);
    // Example: [V, A, S] gives target 1, and the result is [A, V, S].
    attach(view, own >= 0 && own < i ? i - 1 : i);
}

void View::bringSubviewToFront(View* view)
{
    if (view && view->m_superview == this)
        attach(view, int(m_subviews.size()));
}

void View::sendSubviewToBack(View* view)
{
    if (view && view->m_superview == this)
        attach(view, 0);
}

void View::exchangeSubviews(int index1, int index2)
{
    // Out-of-range indices are ignored.
    if (index1 < 0 || index2 < 0 || index1 >= m_subviews.size() || index2 >= m_subviews.size())
        return;
    // Views of different levels keep their levels' order.
    if (m_subviews[index1]->m_zPosition != m_subviews[index2]->m_zPosition)
        return;
    m_subviews.swapItemsAt(index1, index2);
    restack();
}

void View::attach(View* view, int index)
{
    // isDescendantOfView(view) is true when view is an ancestor of this view.
    if (!view || view == this || isDescendantOfView(view))
        return; // a view cannot hold itself or an ancestor
    if (view->m_superview == this) {
        const int from = m_subviews.indexOf(view);
        // The view stays in the list, so the last valid index is size - 1.
        index = indexWithinLevel(view, qBound(0, index, int(m_subviews.size()) - 1));
        if (from != index) {
            m_subviews.move(from, index);
            restack();
        }
        return;
    }
    // The old window is captured before the move, so a change of window can be detected
    // afterwards.
    Window* oldWindow = view->window();
    view->willMoveToSuperview(this);
    if (view->m_superview) {
        view->m_superview->m_subviews.removeOne(view);
        view->m_superview = nullptr;
    }
    // A new view may go one past the end.
    index = indexWithinLevel(view, qBound(0, index, int(m_subviews.size())));
    m_subviews.insert(index, view);
    view->m_superview = this;
    view->setParentItem(this);
    // Appending on top needs only the new view's z value; an insertion anywhere else renumbers
    // every sibling.
    if (index == m_subviews.size() - 1)
        view->setZValue(index);
    else
        restack();
    view->applyGeometry();
    view->didMoveToSuperview();
    if (view->window() != oldWindow)
        view->notifyMovedToWindow();
}

// Example: with levels [0, 0, 1, 1] and a level-0 view not in the list, below is 0 and upTo is 2,
// so index 4 becomes 2.
int View::indexWithinLevel(const View* view, int index) const
{
    // The subviews are in level order: those below view's level come first, then its own level's.
    int below = 0, upTo = 0;
    for (const View* v : m_subviews) {
        if (v == view)
            continue;
        if (v->m_zPosition < view->m_zPosition)
            ++below;
        if (v->m_zPosition <= view->m_zPosition)
            ++upTo;
    }
    return qBound(below, index, upTo);
}

void View::setZPosition(qreal level)
{
    if (level == m_zPosition)
        return;
    const bool raised = level > m_zPosition;
    m_zPosition = level;
    // Into the new level's run: at its bottom when lowered, at its top when raised.
    if (m_superview)
        m_superview->attach(this, raised ? int(m_superview->m_subviews.size()) : 0);
}

void View::restack()
{
    // The z value equals the list index, so Graphics View draws in list order.
    for (int i = 0; i < m_subviews.size(); ++i)
        m_subviews[i]->setZValue(i);
}

void View::removeFromSuperview()
{
    if (!m_superview)
        return;
    Window* oldWindow = window();
    willMoveToSuperview(nullptr);
    detachFromSuperview();
    didMoveToSuperview();
    // The notification goes out only when the view was in a window.
    if (oldWindow)
        notifyMovedToWindow();
}

void View::removeFromSuperviewAndDelete()
{
    removeFromSuperview();
    deleteLater();
}

void View::detachFromSuperview()
{
    m_superview->m_subviews.removeOne(this);
    m_superview = nullptr;
    setParentItem(nullptr);
    // setParentItem(nullptr) leaves the item top-level in the scene, so it is also removed from
    // the scene.
    if (QGraphicsScene* s = scene())
        s->removeItem(this);
    applyGeometry();
}

void View::notifyMovedToWindow()
{
    didMoveToWindow();
    // A parent is told before its subviews, depth first.
    for (View* v : std::as_const(m_subviews))
        v->notifyMovedToWindow();
}

} // namespace kit
