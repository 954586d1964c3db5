/*
 * NavigationItem holds one screen's title or title view, its left and right BarButtonItems and
 * back-button settings, and emits changed from every setter (setTitle and setTitleView only when
 * the value differs). NavigationBar keeps a stack of items through guarded pointers and answers
 * each item's changed and destroyed signals with rebuild. rebuild drops the views made for the
 * previous top item, shows the new top's title or title view, decides on the back button, creates
 * one view per bar button item and lays out at once. layoutSubviews packs items in from both edges
 * and centres the title in the space left between them.
 */
#include "kit/NavigationBar.h"

#include "kit/BarButtonItem.h"
#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/Label.h"

#include <QPainter>

namespace kit {

// ---- NavigationItem ----------------------------------------------------------------------------------------

void NavigationItem::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT changed();
}

void NavigationItem::setTitleView(View* view)
{
    if (m_titleView == view)
        return;
    // A title view nobody owns goes with the item (its screen): a bar shows it only while its screen is on
    // top and gives it back without an owner when another screen comes over it.
    if (view && !view->parent())
        view->setParent(this);
    m_titleView = view;
    Q_EMIT changed();
}

// Takes ownership only of items that have no parent, and forwards each item's changed signal;
// UniqueConnection keeps an item that is passed again from being connected twice.
void NavigationItem::adopt(const QList<BarButtonItem*>& items)
{
    for (BarButtonItem* item : items) {
        if (!item)
            continue;
        if (!item->parent())
            item->setParent(this);
        connect(item, &BarButtonItem::changed, this, &NavigationItem::changed, Qt::UniqueConnection);
    }
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem* item)
{
    setLeftBarButtonItems(item ? QList<BarButtonItem*> {item} : QList<BarButtonItem*> {});
}

void NavigationItem::setLeftBarButtonItems(const QList<BarButtonItem*>& items)
{
    // Nulls are dropped before adoption, so the stored list, and the views later built from it,
    // never hold null.
    m_left = items;
    m_left.removeAll(nullptr);
    adopt(m_left);
    Q_EMIT changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem* item)
{
    setRightBarButtonItems(item ? QList<BarButtonItem*> {item} : QList<BarButtonItem*> {});
}

void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem*>& items)
{
    m_right = items;
    m_right.removeAll(nullptr);
    adopt(m_right);
    Q_EMIT changed();
}

void NavigationItem::setBackButtonTitle(const QString& title)
{
    // Unlike the title, this setter and the two below emit changed even when the value is the
    // same, so each call rebuilds any bar showing this item.
    m_backButtonTitle = title;
    Q_EMIT changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBackButton = hides;
    Q_EMIT changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool on)
{
    m_leftSupplements = on;
    Q_EMIT changed();
}

// ---- NavigationBar -----------------------------------------------------------------------------------------

namespace NavigationBarDetail {

// The back button sits close to the left edge; other items keep the phone's layout margin from the edges
// (wider on the widest screen).
constexpr qreal kBackEdge = 8;
constexpr qreal kItemGap = 8;

// Example: a 375-point bar gets 16-point margins; a bar 414 points or wider gets 20.
qreal itemMargin(qreal barWidth)
{
    return barWidth >= 414 ? 20 : 16;
}
constexpr qreal kMinItemWidth = 30;

// The image is 26 by 42 pixels at device pixel ratio 2, so drawing happens in 13 by 21 logical
// points: a left-pointing chevron with a 3-point round-capped stroke.
QImage chevron(const QColor& color)
{
    QImage img(QSize(26, 42), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(10, 2), QPointF(2, 10.5), QPointF(10, 19)}));
    return img;
}

} // namespace NavigationBarDetail

NavigationBar::Appearance& NavigationBar::appearance()
{
    // One appearance is shared by every bar. The constructor copies its colours, so later changes
    // reach only bars made afterwards, while backButtonTitleOffset is read again on each rebuild.
    static Appearance a;
    return a;
}

NavigationBar::NavigationBar(const QRectF& frame, View* superview) : View(frame, superview)
{
    const Appearance& a = appearance();
    m_tintColor = a.tintColor;
    m_titleTextColor = a.titleTextColor;
    m_barTintColor = a.barTintColor;
    m_translucent = a.translucent;
    m_titleFont = Font::boldSystemFont(17);

    // The background reaches kStatusBarHeight above the bar, so the bar colour also runs under the
    // status bar. The hairline sits just below the bar.
    m_background = new View(QRectF(0, -kStatusBarHeight, frame.width(), kHeight + kStatusBarHeight));
    m_background->setUserInteractionEnabled(false);
    addSubview(m_background);
    m_hairline = new View(QRectF(0, kHeight, frame.width(), 0.5));
    m_hairline->setBackgroundColor(QColor(0, 0, 0, 77));
    m_hairline->setUserInteractionEnabled(false);
    addSubview(m_hairline);
    m_titleLabel = new Label();
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    addSubview(m_titleLabel);
    m_backButton = new Button();
    m_backButton->setHidden(true);
    m_backButton->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    // The target holds a guarded pointer, so a touch that arrives after the bar is destroyed does
    // nothing. onBack may also be unset.
    QPointer<NavigationBar> self(this);
    m_backButton->addTarget(ControlEventTouchUpInside, [self](Button*) {
        if (self && self->onBack)
            self->onBack();
    });
    addSubview(m_backButton);
    applyColors();
}

NavigationBar::~NavigationBar()
{
    // Item connections are cut first, so an item's signal cannot start a rebuild on a bar being
    // torn down. Generated item views are released after that.
    for (const QMetaObject::Connection& c : m_connections)
        disconnect(c);
    clearItemViews();
}

void NavigationBar::setTintColor(const QColor& color)
{
    // The tint is baked into the generated buttons and the chevron images, so it needs a full
    // rebuild. The colour and translucency setters below only restyle the background and the
    // title.
    m_tintColor = color;
    rebuild();
}

void NavigationBar::setTitleTextColor(const QColor& color)
{
    m_titleTextColor = color;
    applyColors();
}

void NavigationBar::setBarTintColor(const QColor& color)
{
    m_barTintColor = color;
    applyColors();
}

void NavigationBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    applyColors();
}

void NavigationBar::setTitleFont(const QFont& font)
{
    m_titleFont = font;
    applyColors();
    setNeedsLayout();
}

void NavigationBar::applyColors()
{
    QColor bg = m_barTintColor;
    // Example: an opaque tint becomes alpha 0.94, while a tint already at 0.5 stays at 0.5.
    if (m_translucent)
        bg.setAlphaF(qMin<qreal>(bg.alphaF(), 0.94));
    m_background->setBackgroundColor(bg);
    m_titleLabel->setTextColor(m_titleTextColor);
    m_titleLabel->setFont(m_titleFont);
}

QList<NavigationItem*> NavigationBar::items() const
{
    QList<NavigationItem*> out;
    // Items destroyed since setItems leave null guards behind. They are skipped here and in
    // topItem.
    for (const QPointer<NavigationItem>& i : m_items)
        if (i)
            out.append(i);
    return out;
}

void NavigationBar::setItems(const QList<NavigationItem*>& items)
{
    // Old connections are dropped first, so an item that is no longer in the stack stops
    // triggering rebuilds.
    for (const QMetaObject::Connection& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_items.clear();
    for (NavigationItem* item : items) {
        if (!item)
            continue;
        m_items.append(item);
        m_connections.append(connect(item, &NavigationItem::changed, this, &NavigationBar::rebuild));
        m_connections.append(connect(item, &QObject::destroyed, this, &NavigationBar::rebuild));
    }
    rebuild();
}

NavigationItem* NavigationBar::topItem() const
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

NavigationItem* NavigationBar::backItem() const
{
    const QList<NavigationItem*> list = items();
    // Takes the live item just under the top one. Example: [A, destroyed, B] gives A. The result
    // is null when fewer than two items are alive.
    return list.size() >= 2 ? list.at(list.size() - 2) : nullptr;
}

Button* NavigationBar::backButton() const
{
    return m_backButton->isHidden() ? nullptr : m_backButton;
}

QString NavigationBar::backButtonTitle() const
{
    NavigationItem* back = backItem();
    if (!back)
        return QString();
    // The back item's own back-button title wins; when that is empty, its title is used.
    return back->backButtonTitle().isEmpty() ? back->title() : back->backButtonTitle();
}

void NavigationBar::clearItemViews()
{
    // m_viewItems runs parallel to the left views followed by the right views, the order in which
    // rebuild appends them, so index i pairs each view with its item.
    const QList<View*> views = m_leftViews + m_rightViews;
    for (int i = 0; i < views.size(); ++i) {
        View* v = views[i];
        BarButtonItem* item = m_viewItems.value(i);
        const bool custom = item && item->customView() == v;
        v->removeFromSuperview();
        // A custom view belongs to its item and is only detached. Generated buttons are deleted
        // later, which keeps a button alive until the event loop if this runs from inside that
        // button's own handler.
        if (!custom)
            v->deleteLater();
    }
    m_leftViews.clear();
    m_rightViews.clear();
    m_viewItems.clear();
}

View* NavigationBar::makeItemView(BarButtonItem* item)
{
    // A custom view is used as it is: the bar gives it no tint, enabled state or touch target.
    if (View* custom = item->customView())
        return custom;
    auto* button = new Button();
    // The item's own tint wins over the bar's. An image replaces the title entirely. Title states
    // use the tint at alpha 0.35 when disabled and 0.3 when pressed.
    const QColor tint = item->tintColor().isValid() ? item->tintColor() : m_tintColor;
    if (!item->image().isNull()) {
        button->setImage(item->image());
    } else {
        button->setTitle(item->title());
        button->setTitleColor(tint);
        QColor disabled = tint;
        disabled.setAlphaF(0.35);
        button->setTitleColor(disabled, ControlStateDisabled);
        QColor pressed = tint;
        pressed.setAlphaF(0.3);
        button->setTitleColor(pressed, ControlStateHighlighted);
        button->titleLabel()->setFont(item->style() == BarButtonItem::Style::Done ? Font::boldSystemFont(17)
                                                                                 : Font::systemFont(17));
    }
    button->setEnabled(item->isEnabled());
    QPointer<BarButtonItem> p(item);
    button->addTarget(ControlEventTouchUpInside, [p](Button*) {
        if (p)
            p->trigger();
    });
    return button;
}

void NavigationBar::rebuild()
{
    clearItemViews();
    NavigationItem* top = topItem();
    NavigationItem* back = backItem();

    // A previous title view that the top item no longer shows is detached only if it is still this
    // bar's subview. This code never deletes it.
    if (m_titleView && (!top || top->titleView() != m_titleView)) {
        if (m_titleView->superview() == this)
            m_titleView->removeFromSuperview();
        m_titleView = nullptr;
    }
    if (top && top->titleView()) {
        m_titleView = top->titleView();
        if (m_titleView->superview() != this)
            addSubview(m_titleView);
        m_titleLabel->setHidden(true);
    } else {
        m_titleLabel->setText(top ? top->title() : QString());
        m_titleLabel->setHidden(false);
    }

    // Example: a top item with one left item and leftItemsSupplementBackButton off gets no back
    // button, even when an item lies below it.
    const bool showBack = top && back && !top->hidesBackButton()
        && (top->leftBarButtonItems().isEmpty() || top->leftItemsSupplementBackButton());
    m_backButton->setHidden(!showBack);
    if (showBack) {
        m_backButton->setImage(NavigationBarDetail::chevron(m_tintColor));
        QColor pressed = m_tintColor;
        pressed.setAlphaF(0.3);
        m_backButton->setImage(NavigationBarDetail::chevron(pressed), ControlStateHighlighted);
        m_backButton->setTitle(backButtonTitle());
        m_backButton->setTitleColor(m_tintColor);
        m_backButton->setTitleColor(pressed, ControlStateHighlighted);
        m_backButton->titleLabel()->setFont(Font::systemFont(17));
        const QPointF off = appearance().backButtonTitleOffset;
        // Each pair of insets is equal and opposite, so the title is shifted rather than narrowed:
        // 6 points clear of the chevron, plus the appearance offset.
        m_backButton->setTitleEdgeInsets(EdgeInsets(off.y(), 6 + off.x(), -off.y(), -6 - off.x()));
    }

    if (top) {
        for (BarButtonItem* item : top->leftBarButtonItems()) {
            View* v = makeItemView(item);
            addSubview(v);
            m_leftViews.append(v);
            m_viewItems.append(item);
        }
        for (BarButtonItem* item : top->rightBarButtonItems()) {
            View* v = makeItemView(item);
            addSubview(v);
            m_rightViews.append(v);
            m_viewItems.append(item);
        }
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void NavigationBar::layoutSubviews()
{
    using namespace NavigationBarDetail;
    const QRectF b = bounds();
    m_background->setFrame(QRectF(0, -kStatusBarHeight, b.width(), kHeight + kStatusBarHeight));
    m_hairline->setFrame(QRectF(0, b.height(), b.width(), 0.5));

    // Custom views keep their own width, with their height capped at the bar's. Generated buttons
    // are measured within a third of the bar, padded by 4, made at least 30 wide and as tall as
    // the bar.
    auto itemSize = [&](View* v, BarButtonItem* item) {
        if (item && item->customView() == v)
            return QSizeF(v->width(), qMin(v->height(), b.height()));
        const QSizeF s = v->sizeThatFits(QSizeF(b.width() / 3, b.height()));
        return QSizeF(qMax(kMinItemWidth, s.width() + 4), b.height());
    };
    const qreal margin = itemMargin(b.width());
    qreal left = margin;
    if (!m_backButton->isHidden()) {
        left = kBackEdge;
        const QSizeF s = m_backButton->sizeThatFits(QSizeF(b.width() / 3, b.height()));
        // Example: on a 375-point bar, a back button that fits in 60 points gets 72 (clamped to
        // 30..125), so the left items start at 8 + 72 + 8 = 88.
        const qreal w = qBound<qreal>(kMinItemWidth, s.width() + 12, b.width() / 3);
        m_backButton->setFrame(QRectF(left, 0, w, b.height()));
        left += w + kItemGap;
    }
    int index = 0;
    for (View* v : m_leftViews) {
        const QSizeF s = itemSize(v, m_viewItems.value(index++));
        v->setFrame(QRectF(left, (b.height() - s.height()) / 2, s.width(), s.height()));
        left += s.width() + kItemGap;
    }
    qreal right = b.width() - margin;
    // Right items are placed from the right margin leftward, and index carries on from the left
    // views, so the first right item is the rightmost.
    for (View* v : m_rightViews) {
        const QSizeF s = itemSize(v, m_viewItems.value(index++));
        v->setFrame(QRectF(right - s.width(), (b.height() - s.height()) / 2, s.width(), s.height()));
        right -= s.width() + kItemGap;
    }
    // The title is centred on the bar, narrowed to stay clear of the items.
    const qreal half = qMax<qreal>(0, qMin(b.width() / 2 - left, right - b.width() / 2));
    if (m_titleView) {
        // A title view wider than the bar is cut to the bar's width, whatever the items. Otherwise
        // it is held to the free centred width and never grown beyond its own width.
        const qreal w = qMin(m_titleView->width(), m_titleView->width() >= b.width() ? b.width() : 2 * half);
        const qreal h = qMin(m_titleView->height(), b.height());
        m_titleView->setFrame(QRectF((b.width() - w) / 2, (b.height() - h) / 2, w, h));
    } else {
        m_titleLabel->setFrame(QRectF(b.width() / 2 - half, 0, 2 * half, b.height()));
    }
}

} // namespace kit
