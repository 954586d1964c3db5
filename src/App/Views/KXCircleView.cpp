/*
 * Draws a partial ring from m_strokeEnd on each paint and exposes that value under the strokeEnd
 * key path, so a kit BasicAnimation can drive it frame by frame through setValueForKeyPath.
 * setStrokeEnd stores its target in m_progress, then either writes the end at once or queues a
 * keyed tween. applyStrokeEnd is the one writer of m_strokeEnd and repaints only when the value
 * changes.
 */
#include "App/Views/KXCircleView.h"

#include "kit/Animation.h"

#include <QPainter>
#include <QPen>

KXCircleView::KXCircleView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview) {}

QPainterPath KXCircleView::circlePath() const
{
    // A rounded square whose corner radius is half its side: a circle starting at the top, clockwise.
    const qreal side = width() - 2 * kInset;
    QPainterPath path;
    // The side comes from the width alone, so a view under 8 points wide gives an empty path. In a
    // taller view the extra height is left below the circle.
    if (side <= 0)
        return path;
    const QRectF square(kInset, kInset, side, side);
    path.arcMoveTo(square, 90);
    // In Qt, positive angles run counter-clockwise with 90 at the top, so -360 traces a full
    // clockwise turn from the top.
    path.arcTo(square, 90, -360);
    return path;
}

void KXCircleView::setStrokeEnd(double value, bool animated)
{
    m_progress = value;
    if (!animated) {
        // Removing the tween first stops it overwriting the jumped value on its next frame.
        removeAnimationForKey(kStrokeAnimationKey);
        applyStrokeEnd(value);
        return;
    }
    auto* anim = new kit::BasicAnimation;
    anim->keyPath = kStrokeEndKeyPath;
    anim->to = value;
    anim->duration = kAnimationSeconds;
    anim->timing = kit::TimingFunction::EaseIn;
    addAnimation(anim, kStrokeAnimationKey);
}

void KXCircleView::setStrokeColor(const QColor& color)
{
    m_strokeColor = color;
    setNeedsDisplay();
}

void KXCircleView::applyStrokeEnd(double value)
{
    // Exact equality skips redundant repaints, including during tween frames that repeat a value.
    if (value == m_strokeEnd)
        return;
    m_strokeEnd = value;
    setNeedsDisplay();
}

QVariant KXCircleView::valueForKeyPath(const QString& keyPath) const
{
    if (keyPath == kStrokeEndKeyPath)
        return m_strokeEnd;
    return kit::View::valueForKeyPath(keyPath);
}

bool KXCircleView::setValueForKeyPath(const QString& keyPath, const QVariant& value)
{
    if (keyPath == kStrokeEndKeyPath) {
        applyStrokeEnd(value.toDouble());
        return true;
    }
    return kit::View::setValueForKeyPath(keyPath, value);
}

void KXCircleView::draw(QPainter* painter, const QRectF& rect)
{
    Q_UNUSED(rect);
    // Clamped, so out-of-range ends draw as nothing or as the full ring: 1.5 draws the whole
    // circle.
    const double end = qBound(0.0, m_strokeEnd, 1.0);
    const qreal side = width() - 2 * kInset;
    if (end <= 0 || side <= 0 || !m_strokeColor.isValid())
        return;
    const QRectF square(kInset, kInset, side, side);
    QPainterPath path;
    path.arcMoveTo(square, 90);
    // End 0.25 sweeps -90 degrees, from the top round to the right side.
    path.arcTo(square, 90, -360 * end);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(m_strokeColor, kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPath(path);
}
