/*
 * Implements the switch's state, taps and drawing. setOn changes m_on at once. The drawn thumb
 * follows m_position, which setOn either sets directly or animates under the "thumb" key through
 * the Animator. The animation's getter and setter reach the switch through a QPointer, so a
 * destroyed switch is not touched. draw blends the track between the two tints by that same
 * position.
 */
#include "kit/Switch.h"

#include "kit/Animation.h"

#include <QPainter>

namespace kit {

Switch::Switch(const QPointF& origin, View* superview) : View(QRectF(origin, kSize), superview) {}

void Switch::setPosition(qreal p)
{
    m_position = p;
    setNeedsDisplay();
}

void Switch::setOn(bool on, bool animated)
{
    m_on = on;
    const qreal target = on ? 1 : 0;
    if (!animated) {
        // Removing a running animation keeps it from pulling the thumb back after the jump.
        Animator::remove(this, QStringLiteral("thumb"));
        setPosition(target);
        return;
    }
    auto* anim = new BasicAnimation();
    anim->keyPath = QStringLiteral("thumb");
    anim->to = target;
    anim->duration = kAnimationSeconds;
    // Once the switch is gone, the getter reports 0 and the setter does nothing.
    QPointer<Switch> self(this);
    Animator::add(
        this, QStringLiteral("thumb"), anim, [self] { return QVariant(self ? self->m_position : 0.0); },
        [self](const QVariant& v) {
            if (self)
                self->setPosition(v.toDouble());
        });
}

void Switch::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Half alpha only shows the state. Taps are refused through m_enabled.
    setAlpha(enabled ? 1 : 0.5);
}

void Switch::setOnTintColor(const QColor& color)
{
    m_onTint = color;
    setNeedsDisplay();
}

void Switch::setTintColor(const QColor& color)
{
    m_tint = color;
    setNeedsDisplay();
}

void Switch::setThumbTintColor(const QColor& color)
{
    m_thumbTint = color;
    setNeedsDisplay();
}

void Switch::touchesEnded(const Touch& touch)
{
    // Toggles only when the touch ends inside the switch.
    if (!m_enabled || !pointInside(touch.locationInView(this)))
        return;
    setOn(!m_on, true);
    if (onValueChanged)
        onValueChanged(m_on);
}

void Switch::draw(QPainter* painter, const QRectF& rect)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF track = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = track.height() / 2;
    // Track: the border colour blends into the on colour as the thumb moves.
    QColor fill;
    // At position 0.5 the colour lies halfway from (229,229,229) to (76,217,100), which is about
    // (152,223,164).
    fill.setRgbF(m_tint.redF() + (m_onTint.redF() - m_tint.redF()) * m_position,
                 m_tint.greenF() + (m_onTint.greenF() - m_tint.greenF()) * m_position,
                 m_tint.blueF() + (m_onTint.blueF() - m_tint.blueF()) * m_position);
    painter->setPen(QPen(fill, 1));
    // At exactly 0 the track is white, with only the tint as its border.
    painter->setBrush(m_position > 0 ? fill : QColor(Qt::white));
    painter->drawRoundedRect(track, r, r);
    const qreal d = track.height() - 2;
    // For the 51 x 31 size the track is 50 x 30 and d is 28, so x runs from 1.5 to 21.5 as the
    // position goes from 0 to 1.
    const qreal x = track.left() + 1 + (track.width() - 2 - d) * m_position;
    painter->setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter->setBrush(m_thumbTint);
    painter->drawEllipse(QRectF(x, track.top() + 1, d, d));
    painter->restore();
}

} // namespace kit
