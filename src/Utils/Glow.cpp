/*
 * Turns a view's shadow into a coloured glow shaped around the view, and pulses the shadow's
 * opacity with a repeating animation stored under one key. removeGlow undoes both the colour and
 * the animation through that same key.
 */
#include "Utils/Glow.h"

#include "kit/Animation.h"
#include "kit/View.h"

#include <QPainterPath>

void Glow::addGlow(kit::View* view, const QColor& color, bool isCircle, qreal cornerRadius)
{
    if (!view)
        return;
    view->setShadowOffset(QPointF(0, 0));
    view->setShadowColor(color);
    QPainterPath path;
    if (isCircle) {
        const qreal w = view->width();
        // For w = 40 the shape runs from -5 to 45, 50 wide and centred, with corner radius 20.
        path.addRoundedRect(QRectF(-w / 8, -w / 8, w * 1.25, w * 1.25), w / 2, w / 2);
    } else {
        const qreal r = cornerRadius;
        path.addRoundedRect(QRectF(-r / 2, -r / 2, view->width() + r, view->height() + r), r, r);
    }
    view->setShadowPath(path);
    view->setShadowRadius(5);
    view->setShadowOpacity(1);

    auto* pulse = new kit::BasicAnimation;
    pulse->keyPath = QStringLiteral("shadowOpacity");
    pulse->from = 1.0;
    pulse->to = 0.6;
    pulse->duration = 0.9;
    pulse->timing = kit::TimingFunction::Linear;
    pulse->autoreverses = true;
    pulse->repeatCount = kit::BasicAnimation::kForever;
    pulse->removedOnCompletion = false;
    // Storing the pulse under kAnimationKey is what lets removeGlow find and stop it.
    view->addAnimation(pulse, kAnimationKey);
}

void Glow::removeGlow(kit::View* view)
{
    if (!view)
        return;
    view->setShadowColor(Qt::transparent);
    view->removeAnimationForKey(kAnimationKey);
}
