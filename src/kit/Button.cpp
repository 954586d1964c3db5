/*
 * Implements a tappable view whose title, title colour, image and background image are stored per
 * control-state bit set, falling back to the Normal entry. state() combines the highlighted,
 * disabled and selected flags. Each change to them, or to a per-state value, goes through refresh,
 * which updates the child label and image view and asks for layout only when their size may
 * change. The touch handlers follow one touch, keep the highlight while it stays within the slop
 * margin, and send control events to the registered targets.
 */
#include "kit/Button.h"

#include "kit/Font.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

#include <QPainter>
#include <cmath>

namespace kit {

Button::Button(const QRectF& frame, View* superview) : View(frame, superview)
{
    m_imageView = new ImageView(QRectF(), this);
    m_imageView->setContentMode(ContentMode::Center);
    m_titleLabel = new Label(QRectF(), this);
    m_titleLabel->setFont(Font::systemFont(15));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setLineBreakMode(LineBreakMode::TruncateMiddle);
    // Without this entry, titleColorForState would still fall back to white.
    m_titleColors.insert(ControlStateNormal, Qt::white);
    refresh();
}

Button::~Button() = default;

unsigned Button::state() const
{
    // Lookups match the combined bit set exactly. For example, with Highlighted|Selected set and
    // only a Highlighted title stored, the Normal title is used.
    unsigned s = ControlStateNormal;
    if (m_highlighted)
        s |= ControlStateHighlighted;
    if (!m_enabled)
        s |= ControlStateDisabled;
    if (m_selected)
        s |= ControlStateSelected;
    return s;
}

void Button::setTitle(const QString& title, unsigned state)
{
    // A null title removes the entry. An empty non-null title is stored and hides the label.
    if (title.isNull())
        m_titles.remove(state);
    else
        m_titles.insert(state, title);
    refresh();
}

QString Button::titleForState(unsigned state) const
{
    auto it = m_titles.find(state);
    return it != m_titles.end() ? *it : m_titles.value(ControlStateNormal);
}

void Button::setTitleColor(const QColor& color, unsigned state)
{
    if (color.isValid())
        m_titleColors.insert(state, color);
    else
        m_titleColors.remove(state);
    refresh();
}

QColor Button::titleColorForState(unsigned state) const
{
    auto it = m_titleColors.find(state);
    return it != m_titleColors.end() ? *it : m_titleColors.value(ControlStateNormal, Qt::white);
}

void Button::setImage(const QImage& image, unsigned state)
{
    if (image.isNull())
        m_images.remove(state);
    else
        m_images.insert(state, image);
    refresh();
}

QImage Button::imageForState(unsigned state) const
{
    auto it = m_images.find(state);
    return it != m_images.end() ? *it : m_images.value(ControlStateNormal);
}

void Button::setBackgroundImage(const QImage& image, unsigned state)
{
    if (image.isNull())
        m_backgrounds.remove(state);
    else
        m_backgrounds.insert(state, image);
    refresh();
}

QImage Button::backgroundImageForState(unsigned state) const
{
    auto it = m_backgrounds.find(state);
    return it != m_backgrounds.end() ? *it : m_backgrounds.value(ControlStateNormal);
}

void Button::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Disabling ends any touch in progress. Later events of that touch send no actions, and
    // touches on a disabled button go to View's handlers.
    if (!enabled) {
        m_highlighted = false;
        m_tracking = false;
    }
    refresh();
    stateDidChange();
}

void Button::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    refresh();
    stateDidChange();
}

void Button::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    refresh();
    stateDidChange();
}

void Button::setContentEdgeInsets(const EdgeInsets& insets)
{
    m_contentInsets = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets)
{
    m_titleInsets = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets)
{
    m_imageInsets = insets;
    setNeedsLayout();
}

void Button::setContentHorizontalAlignment(ContentHorizontalAlignment a)
{
    m_hAlign = a;
    setNeedsLayout();
}

void Button::setContentVerticalAlignment(ContentVerticalAlignment a)
{
    m_vAlign = a;
    setNeedsLayout();
}

void Button::refresh()
{
    const unsigned s = state();
    const QString title = titleForState(s);
    // Layout is requested only when the text changes; a colour change needs only a redraw.
    if (m_titleLabel->text() != title) {
        m_titleLabel->setText(title);
        setNeedsLayout();
    }
    m_titleLabel->setTextColor(titleColorForState(s));
    const QImage img = imageForState(s);
    // The image view is reset only for a different image, and layout is requested only when the
    // point size changes.
    if (img.cacheKey() != m_imageView->image().cacheKey() || img.isNull() != m_imageView->image().isNull()) {
        if (ImageView::pointSize(img) != ImageView::pointSize(m_imageView->image()))
            setNeedsLayout();
        m_imageView->setImage(img);
    }
    m_titleLabel->setHidden(title.isEmpty());
    m_imageView->setHidden(img.isNull());
    setNeedsDisplay();
}

QSizeF Button::contentSize() const
{
    const QSizeF img = ImageView::pointSize(imageForState(state()));
    const QSizeF title = m_titleLabel->text().isEmpty() ? QSizeF(0, 0) : m_titleLabel->sizeThatFits(QSizeF(0, 0));
    return {img.width() + title.width(), qMax(img.height(), title.height())};
}

QSizeF Button::sizeThatFits(const QSizeF&) const
{
    QSizeF s = contentSize();
    const QSizeF bg = ImageView::pointSize(backgroundImageForState(state()));
    s = QSizeF(s.width() + m_contentInsets.left + m_contentInsets.right,
               s.height() + m_contentInsets.top + m_contentInsets.bottom);
    // The result is content plus content insets, but never smaller than the background image's
    // point size.
    return s.expandedTo(bg);
}

void Button::layoutSubviews()
{
    const QRectF content = insetRect(bounds(), m_contentInsets);
    const QSizeF img = ImageView::pointSize(imageForState(state()));
    // For example, with a content width of 100, an image of 30 and a title that needs 90, the
    // title gets 70 and the total is 100.
    QSizeF title = m_titleLabel->text().isEmpty() ? QSizeF(0, 0) : m_titleLabel->sizeThatFits(QSizeF(0, 0));
    // A title that does not fit shares what is left beside the image.
    title.setWidth(qMin(title.width(), qMax<qreal>(0, content.width() - img.width())));
    const qreal total = img.width() + title.width();
    qreal x = content.x() + (content.width() - total) / 2;
    if (m_hAlign == ContentHorizontalAlignment::Left)
        x = content.x();
    else if (m_hAlign == ContentHorizontalAlignment::Right)
        x = content.right() - total;
    auto yFor = [&](qreal h) {
        switch (m_vAlign) {
        case ContentVerticalAlignment::Top: return content.y();
        case ContentVerticalAlignment::Bottom: return content.bottom() - h;
        default: return content.y() + (content.height() - h) / 2;
        }
    };
    QRectF imageRect(x, yFor(img.height()), img.width(), img.height());
    QRectF titleRect(x + img.width(), yFor(title.height()), title.width(), title.height());
    // Fill places the image at the left edge and gives the title all the width beside it.
    if (m_hAlign == ContentHorizontalAlignment::Fill) {
        imageRect = QRectF(content.x(), imageRect.y(), img.width(), img.height());
        titleRect = QRectF(content.x() + img.width(), titleRect.y(), qMax<qreal>(0, content.width() - img.width()), title.height());
    }
    if (m_vAlign == ContentVerticalAlignment::Fill) {
        imageRect.setY(content.y());
        imageRect.setHeight(content.height());
        titleRect.setY(content.y());
        titleRect.setHeight(content.height());
    }
    // The per-part insets are applied after placement, so they shrink each part inside its slot.
    m_imageView->setFrame(insetRect(imageRect, m_imageInsets));
    m_titleLabel->setFrame(insetRect(titleRect, m_titleInsets));
}

bool Button::hasContent() const
{
    // Only a background image counts as drawn content; the label and image view draw themselves.
    return !backgroundImageForState(state()).isNull();
}

void Button::draw(QPainter* painter, const QRectF& rect)
{
    const QImage bg = backgroundImageForState(state());
    if (bg.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    ImageView::drawImage(painter, rect, bg);
}

// ---- actions -----------------------------------------------------------------------------------------

int Button::addTarget(unsigned events, Action action, QObject* context)
{
    Target t;
    // Ids start at 1 and only increase, so an id is not reused after removeTarget.
    t.id = ++m_lastTargetId;
    t.events = events;
    t.action = std::move(action);
    t.context = context;
    // A target added with a context is skipped once its context reads as null.
    t.hasContext = context != nullptr;
    m_targets.append(std::move(t));
    return m_lastTargetId;
}

void Button::removeTarget(int id)
{
    for (int i = 0; i < m_targets.size(); ++i) {
        if (m_targets[i].id == id) {
            m_targets.removeAt(i);
            return;
        }
    }
}

void Button::removeAllTargets()
{
    m_targets.clear();
}

void Button::sendActionsForControlEvents(unsigned events)
{
    // The targets are copied and the button is watched, because an action may change the targets
    // or delete the button. If the button is deleted, the loop stops.
    QPointer<Button> self(this);
    const QList<Target> targets = m_targets;
    for (const Target& t : targets) {
        if (!self)
            return;
        if (!(t.events & events) || !t.action || (t.hasContext && !t.context))
            continue;
        t.action(this);
    }
}

// ---- touches -----------------------------------------------------------------------------------------

bool Button::isInsideReach(const QPointF& p) const
{
    // A touch still counts as inside up to kTouchSlop beyond the bounds.
    return bounds().adjusted(-kTouchSlop, -kTouchSlop, kTouchSlop, kTouchSlop).contains(p);
}

void Button::touchesBegan(const Touch& touch)
{
    if (!m_enabled) {
        View::touchesBegan(touch);
        return;
    }
    m_tracking = true;
    m_touchInside = true;
    setHighlighted(true);
    unsigned events = ControlEventTouchDown;
    // A repeated tap sends TouchDownRepeat along with TouchDown.
    if (touch.tapCount > 1)
        events |= ControlEventTouchDownRepeat;
    sendActionsForControlEvents(events);
}

void Button::touchesMoved(const Touch& touch)
{
    // An untracked touch on an enabled button (for example, one that began while the button was
    // disabled) is swallowed.
    if (!m_tracking) {
        if (!m_enabled)
            View::touchesMoved(touch);
        return;
    }
    const bool inside = isInsideReach(touch.locationInView(this));
    unsigned events = inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
    // DragInside or DragOutside is sent on every move; Enter or Exit is added only when the side
    // changes.
    if (inside != m_touchInside) {
        m_touchInside = inside;
        setHighlighted(inside);
        events |= inside ? ControlEventTouchDragEnter : ControlEventTouchDragExit;
    }
    sendActionsForControlEvents(events);
}

void Button::touchesEnded(const Touch& touch)
{
    if (!m_tracking) {
        if (!m_enabled)
            View::touchesEnded(touch);
        return;
    }
    // The lift point decides between TouchUpInside (a tap) and TouchUpOutside. The highlight is
    // cleared before the actions run.
    const bool inside = isInsideReach(touch.locationInView(this));
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    sendActionsForControlEvents(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void Button::touchesCancelled(const Touch& touch)
{
    if (!m_tracking) {
        if (!m_enabled)
            View::touchesCancelled(touch);
        return;
    }
    // Cancelling resets the same state as a lift but sends only TouchCancel.
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

} // namespace kit
