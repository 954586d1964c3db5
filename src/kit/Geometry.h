#pragma once
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <QtMath>

namespace kit {

// Insets of a rectangle's four edges, in points (positive values shrink the rectangle).
struct EdgeInsets {
    qreal top = 0, left = 0, bottom = 0, right = 0;

    constexpr EdgeInsets() = default;
    constexpr EdgeInsets(qreal t, qreal l, qreal b, qreal r) : top(t), left(l), bottom(b), right(r) {}
    bool isZero() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
    bool operator==(const EdgeInsets&) const = default;
};

inline QRectF insetRect(const QRectF& r, const EdgeInsets& i)
{
    return QRectF(r.x() + i.left, r.y() + i.top, r.width() - i.left - i.right, r.height() - i.top - i.bottom);
}

// How a view's content (an image) is placed in its bounds.
enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// Where content of the given size is drawn inside bounds for a content mode (may extend past bounds).
inline QRectF contentRect(ContentMode mode, const QSizeF& content, const QRectF& bounds)
{
    const qreal cw = content.width(), ch = content.height();
    const qreal bw = bounds.width(), bh = bounds.height();
    if (cw <= 0 || ch <= 0)
        return QRectF(bounds.topLeft(), QSizeF(0, 0));
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        const qreal sx = bw / cw, sy = bh / ch;
        const qreal s = mode == ContentMode::ScaleAspectFit ? qMin(sx, sy) : qMax(sx, sy);
        const QSizeF sz(cw * s, ch * s);
        return QRectF(bounds.center() - QPointF(sz.width() / 2, sz.height() / 2), sz);
    }
    default:
        break;
    }
    qreal x = bounds.x() + (bw - cw) / 2, y = bounds.y() + (bh - ch) / 2;
    switch (mode) {
    case ContentMode::Top: y = bounds.y(); break;
    case ContentMode::Bottom: y = bounds.bottom() - ch; break;
    case ContentMode::Left: x = bounds.x(); break;
    case ContentMode::Right: x = bounds.right() - cw; break;
    case ContentMode::TopLeft: x = bounds.x(); y = bounds.y(); break;
    case ContentMode::TopRight: x = bounds.right() - cw; y = bounds.y(); break;
    case ContentMode::BottomLeft: x = bounds.x(); y = bounds.bottom() - ch; break;
    case ContentMode::BottomRight: x = bounds.right() - cw; y = bounds.bottom() - ch; break;
    default: break;
    }
    return QRectF(x, y, cw, ch);
}

enum class TextAlignment { Left, Center, Right, Justified, Natural };

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// Corners of a rectangle (bit flags) for partially rounded shapes.
enum RectCorner { CornerTopLeft = 1, CornerTopRight = 2, CornerBottomLeft = 4, CornerBottomRight = 8, AllCorners = 15 };

// A rounded rectangle path rounding only the given corners (radius clamped to half the shorter side).
inline QPainterPath roundedRectPath(const QRectF& r, int corners, qreal radius)
{
    QPainterPath p;
    const qreal rad = qMax<qreal>(0, qMin(radius, qMin(r.width(), r.height()) / 2));
    if (rad <= 0 || corners == 0) {
        p.addRect(r);
        return p;
    }
    if (corners == AllCorners) {
        p.addRoundedRect(r, rad, rad);
        return p;
    }
    const qreal d = rad * 2;
    auto rTL = (corners & CornerTopLeft) ? rad : 0;
    auto rTR = (corners & CornerTopRight) ? rad : 0;
    auto rBL = (corners & CornerBottomLeft) ? rad : 0;
    auto rBR = (corners & CornerBottomRight) ? rad : 0;
    p.moveTo(r.left() + rTL, r.top());
    p.lineTo(r.right() - rTR, r.top());
    if (rTR > 0)
        p.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    p.lineTo(r.right(), r.bottom() - rBR);
    if (rBR > 0)
        p.arcTo(QRectF(r.right() - d, r.bottom() - d, d, d), 0, -90);
    p.lineTo(r.left() + rBL, r.bottom());
    if (rBL > 0)
        p.arcTo(QRectF(r.left(), r.bottom() - d, d, d), 270, -90);
    p.lineTo(r.left(), r.top() + rTL);
    if (rTL > 0)
        p.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
    p.closeSubpath();
    return p;
}

// A view's layer transform, applied about the view's centre: scale, then rotation about z, then rotation about
// x and y seen with perspective, then translation (in the superview's units). Angles in radians; a positive
// z rotation turns clockwise on screen. perspective is the eye's distance in points (0: the view's own
// setting is ignored and the superview's sublayer perspective, if any, applies; none at all gives a flat
// projection).
struct ViewTransform {
    qreal scaleX = 1, scaleY = 1;
    qreal rotation = 0;
    qreal rotationX = 0, rotationY = 0;
    qreal translateX = 0, translateY = 0;
    qreal perspective = 0;

    static ViewTransform identity() { return {}; }
    static ViewTransform makeScale(qreal sx, qreal sy)
    {
        ViewTransform t;
        t.scaleX = sx;
        t.scaleY = sy;
        return t;
    }
    static ViewTransform makeRotation(qreal radians)
    {
        ViewTransform t;
        t.rotation = radians;
        return t;
    }
    static ViewTransform makeTranslation(qreal tx, qreal ty)
    {
        ViewTransform t;
        t.translateX = tx;
        t.translateY = ty;
        return t;
    }
    bool isIdentity() const { return *this == ViewTransform(); }
    bool operator==(const ViewTransform&) const = default;

    // Component-wise blend (progress 0 gives a, 1 gives b; springs may pass beyond).
    static ViewTransform interpolate(const ViewTransform& a, const ViewTransform& b, qreal t)
    {
        auto mix = [t](qreal x, qreal y) { return x + (y - x) * t; };
        ViewTransform r;
        r.scaleX = mix(a.scaleX, b.scaleX);
        r.scaleY = mix(a.scaleY, b.scaleY);
        r.rotation = mix(a.rotation, b.rotation);
        r.rotationX = mix(a.rotationX, b.rotationX);
        r.rotationY = mix(a.rotationY, b.rotationY);
        r.translateX = mix(a.translateX, b.translateX);
        r.translateY = mix(a.translateY, b.translateY);
        r.perspective = t < 1 ? (a.perspective != 0 ? a.perspective : b.perspective) : b.perspective;
        return r;
    }

    // The 2D (projective) matrix about the origin; inheritedPerspective applies when perspective is 0.
    QTransform toMatrix(qreal inheritedPerspective = 0) const;
};

} // namespace kit
