// kit::View: painting (background, content, border above the subviews), shapes and snapshots.
#include "kit/View.h"

#include "kit/ContentCache.h"
#include "kit/Window.h"

#include <QGraphicsItem>
#include <QHash>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace kit {

namespace ViewPaintingDetail {

// High enough that the border stacks above any subview.
constexpr qreal kBorderZ = 1e9;

// The border strokes above the subviews, as the border of a layer does.
class BorderItem : public QGraphicsItem {
public:
    explicit BorderItem(View* owner) : QGraphicsItem(owner), m_owner(owner)
    {
        setZValue(kBorderZ);
        setAcceptedMouseButtons(Qt::NoButton);
    }
    void changed()
    {
        prepareGeometryChange();
        update();
    }
    // Follows the bounds on screen so the border moves with animated bounds.
    QRectF boundingRect() const override { return m_owner->presentationBounds(); }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const qreal w = m_owner->borderWidth();
        const QRectF bounds = m_owner->presentationBounds();
        // A stroke is centred on its path, so it is inset by half the width to stay inside the
        // bounds. Example: bounds 100×40 with width 4 give (2,2,96,36). A width larger than the
        // bounds draws nothing.
        const QRectF r = bounds.adjusted(w / 2, w / 2, -w / 2, -w / 2);
        if (r.width() < 0 || r.height() < 0)
            return;
        const QColor color = m_owner->borderColor();
        // The radius is reduced by half the width so the stroke's outer edge follows the view's
        // corner radius. Example: corner radius 10 with width 4 gives 8.
        const qreal radius = qMax<qreal>(0, m_owner->cornerRadius() - w / 2);
        // Kept as a picture, as a rounded fill is: a stroke of many device lines is otherwise handed to the
        // raster engine's worker threads on every frame.
        const quint64 version = qHashMulti(0, color.rgba(), w, radius);
        m_drawn.draw(
            p, bounds, version,
            [&](QPainter* cp) {
                cp->setRenderHint(QPainter::Antialiasing, true);
                cp->setPen(QPen(color, w));
                cp->setBrush(Qt::NoBrush);
                if (radius > 0)
                    cp->drawRoundedRect(r, radius, radius);
                else
                    cp->drawRect(r);
            },
            ContentCache::Mode::Sliding);
    }

private:
    View* m_owner;
    ContentCache m_drawn;
};

// Renders an item and its children with the painter set to the item's parent coordinates.
void renderTree(QPainter* painter, QGraphicsItem* item, bool isRoot)
{
    // Hidden items are skipped together with their children.
    if (!item->isVisible())
        return;
    painter->save();
    // The root draws in its own coordinates, since the caller has set scale and offset. Children
    // get transform then position, matching `applyGeometry`'s split.
    if (!isRoot) {
        painter->setTransform(item->transform() * QTransform::fromTranslate(item->x(), item->y()), true);
        painter->setOpacity(painter->opacity() * item->opacity());
    }
    // Items with no contents are not painted, but their children are.
    if (!(item->flags() & QGraphicsItem::ItemHasNoContents)) {
        QStyleOptionGraphicsItem opt;
        opt.exposedRect = item->boundingRect();
        item->paint(painter, &opt, nullptr);
    }
    // The clip is set after the item's own paint, so it limits only the children.
    if (item->flags() & QGraphicsItem::ItemClipsChildrenToShape)
        painter->setClipPath(item->shape(), Qt::IntersectClip);
    const auto children = item->childItems();
    for (QGraphicsItem* child : children)
        renderTree(painter, child, false);
    painter->restore();
}

} // namespace ViewPaintingDetail

void View::invalidateShapes()
{
    // Marks the shadow for recomputation, refreshes the border item's geometry, and repaints.
    m_shadowDirty = true;
    if (m_borderItem)
        static_cast<ViewPaintingDetail::BorderItem*>(m_borderItem)->changed();
    update();
}

void View::updateBorderItem()
{
    // A border item exists only for a positive width with a valid, non-transparent colour. It is
    // created on demand as a child item and deleted otherwise.
    const bool want = m_borderWidth > 0 && m_borderColor.isValid() && m_borderColor.alpha() > 0;
    if (!want) {
        delete m_borderItem;
        m_borderItem = nullptr;
        return;
    }
    if (!m_borderItem)
        m_borderItem = new ViewPaintingDetail::BorderItem(this);
    static_cast<ViewPaintingDetail::BorderItem*>(m_borderItem)->changed();
}

// ---- rendering ---------------------------------------------------------------------------------------

QImage View::snapshotImage(qreal scale, bool opaque)
{
    // Pending layout runs first so the image shows current positions.
    layoutPendingViews();
    const QSizeF s = m_bounds.size() * scale;
    // Each side is rounded and at least one pixel. Example: a width of 0.3 at scale 2 gives 0.6,
    // which becomes 1.
    QImage img(qMax(1, qRound(s.width())), qMax(1, qRound(s.height())),
               opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    img.fill(opaque ? Qt::black : Qt::transparent);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    p.scale(scale, scale);
    // Puts the bounds' top-left at the image origin.
    p.translate(-m_bounds.topLeft());
    ViewPaintingDetail::renderTree(&p, this, true);
    return img;
}

QRectF View::drawRect() const
{
    return presentationBounds();
}

QRectF View::boundingRect() const
{
    const QRectF r = drawRect();
    // A shadow widens the painted area unless the view clips to its bounds.
    if (m_shadowOpacity > 0 && m_shadowColor.alpha() > 0 && !m_clipsToBounds)
        return r.united(shadowRect(r));
    return r;
}

QPainterPath View::shape() const
{
    // A mask path takes precedence. Otherwise the rounded rectangle is rebuilt only when the rect
    // or radius changes. The radius is capped at half the shorter side: 40×20 with radius 15 gives
    // 10.
    if (!m_maskPath.isEmpty())
        return m_maskPath;
    const QRectF r = drawRect();
    if (m_roundedPathRect != r || m_roundedPathRadius != m_cornerRadius) {
        m_roundedPath = QPainterPath();
        const qreal rad = qMin(m_cornerRadius, qMin(r.width(), r.height()) / 2);
        if (rad > 0)
            m_roundedPath.addRoundedRect(r, rad, rad);
        else
            m_roundedPath.addRect(r);
        m_roundedPathRect = r;
        m_roundedPathRadius = m_cornerRadius;
    }
    return m_roundedPath;
}

void View::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // Views beneath a first frame's cover draw nothing, matching the layout queue that postpones
    // them.
    if (Window::anyFirstFrameCover()) {
        if (const Window* w = window(); w && w->isBeneathFirstFrameCover(this))
            return;
    }
    const QRectF r = drawRect();
    if (m_shadowOpacity > 0 && m_shadowColor.alpha() > 0 && !m_clipsToBounds)
        paintShadow(painter, r);
    const QColor bg = presentationBackgroundColor();
    if (bg.isValid() && bg.alpha() > 0) {
        if (!m_maskPath.isEmpty()) {
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->fillPath(m_maskPath, bg);
        } else if (m_cornerRadius > 0) {
            // A rounded fill is kept as a picture: the same colour, radius and size draw the same, also
            // while the view slides (a chat line scrolling, a banner sliding in).
            if (!m_backgroundCache)
                m_backgroundCache = std::make_unique<ContentCache>();
            // The picture version puts the colour's ARGB in the high 32 bits and the radius in
            // 1/256 units in the low bits; a radius of 8 gives 2048.
            const quint64 version = (quint64(bg.rgba()) << 32) | quint32(qRound(m_cornerRadius * 256));
            m_backgroundCache->draw(
                painter, r, version,
                [this, &bg](QPainter* p) {
                    p->setRenderHint(QPainter::Antialiasing, true);
                    p->fillPath(shape(), bg);
                },
                ContentCache::Mode::Sliding);
        } else {
            fillRectInBands(painter, r, bg);
        }
    }
    // Content is clipped when the view clips to its bounds or has a mask, except when the view
    // clips its own content and has no mask. The clip uses the shape for rounded or masked views
    // and the rect otherwise.
    if ((m_clipsToBounds || !m_maskPath.isEmpty()) && !(clipsContentItself() && m_maskPath.isEmpty())) {
        painter->save();
        if (m_cornerRadius > 0 || !m_maskPath.isEmpty())
            painter->setClipPath(shape(), Qt::IntersectClip);
        else
            painter->setClipRect(r, Qt::IntersectClip);
        draw(painter, r);
        painter->restore();
    } else {
        draw(painter, r);
    }
}

QVariant View::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Passes every change to the base class unchanged.
    return QGraphicsObject::itemChange(change, value);
}

} // namespace kit
