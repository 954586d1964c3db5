/*
 * Animates water whose sine-shaped top scrolls sideways every frame and also serves as a physics
 * boundary. wave() starts a frame callback that advances the phase, rebuilds the path, repaints
 * and replaces the collision boundary; it also puts the boat under gravity and collision and
 * schedules the fish's jump. The fish flies along a quadratic curve, then falls under gravity and
 * collision. Its first contact hides it and flings three drops along their own curves. The
 * animator is rebuilt on each wave() and each jump.
 */
#include "Live/KXWaterWaveView.h"

#include "kit/Animation.h"
#include "kit/Clock.h"
#include "kit/CollisionBehavior.h"
#include "kit/DynamicAnimator.h"
#include "kit/GravityBehavior.h"
#include "kit/ImageView.h"

#include <QPainter>
#include <QRandomGenerator>
#include <cmath>

namespace KXWaterWaveViewDetail {

// The timing curve of the jump and the splash.
double splashTiming(double t)
{
    return kit::timingValue(0.1, 0.4, 0.9, 0.6, t);
}

QPointF quadratic(const QPointF& a, const QPointF& c, const QPointF& b, double t)
{
    // Standard quadratic Bézier. For example, at t 0.5 with a (0,0), c (10,20) and b (20,0), it
    // weighs 0.25, 0.5 and 0.25 and gives (10,10).
    const double u = 1 - t;
    return a * (u * u) + c * (2 * u * t) + b * (t * t);
}

QPointF quadraticTangent(const QPointF& a, const QPointF& c, const QPointF& b, double t)
{
    // This is the curve's derivative. Only its direction is used, because the caller turns it into
    // a heading with atan2.
    return (c - a) * (2 * (1 - t)) + (b - c) * (2 * t);
}

} // namespace KXWaterWaveViewDetail

KXWaterWaveView::KXWaterWaveView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    setBackgroundColor(Qt::transparent);
    setClipsToBounds(true);
    // The water level sits at mid-height and the wave spans the view's width. Both are fixed at
    // construction and do not follow later resizes.
    m_waterWaveHeight = frame.height() / 2;
    m_waterWaveWidth = frame.width();
}

KXWaterWaveView::~KXWaterWaveView()
{
    stop();
}

void KXWaterWaveView::wave()
{
    // Repeated calls reuse the running frame callback and the existing boat, but each call
    // rebuilds the animator and schedules another jump.
    if (!m_waveDisplayLink)
        m_waveDisplayLink = kit::Clock::shared().addFrameCallback(this, [this](qint64) {
            getCurrentWave();
            return true;
        });
    if (!m_boat) {
        m_boat = new kit::ImageView(QRectF(20, 12, 20, 20), this);
        m_boat->setImageNamed(QStringLiteral("ship"));
        m_boat->setTag(kBoatTag);
        m_boat->setBackgroundColor(Qt::transparent);
    }
    makeAnimator({m_boat});
    const QPointer<KXWaterWaveView> self(this);
    // The guarded pointer skips the jump if the view is destroyed during the one-second delay.
    kit::Clock::shared().afterDelay(this, kFishJumpDelayMs, [self] {
        if (self)
            self->fishJump();
    });
}

void KXWaterWaveView::stop()
{
    if (m_waveDisplayLink)
        kit::Clock::shared().removeFrameCallback(m_waveDisplayLink);
    // Zeroing the id is what isWaving reads as stopped.
    m_waveDisplayLink = 0;
}

void KXWaterWaveView::makeAnimator(const QList<kit::View*>& items)
{
    // The previous animator is released with deleteLater, and m_grav and m_coll then point at
    // fresh behaviours. Items added to the old behaviours are not carried over.
    if (m_animator)
        m_animator->deleteLater();
    m_animator = new kit::DynamicAnimator(this);
    m_grav = new kit::GravityBehavior;
    m_coll = new kit::CollisionBehavior;
    for (kit::View* item : items) {
        m_grav->addItem(item);
        m_coll->addItem(item);
    }
    const QPointer<KXWaterWaveView> self(this);
    m_coll->beganContact = [self](kit::View* item, const QString& identifier, const QPointF& point) {
        if (self)
            self->collisionBehavior(item, identifier, point);
    };
    m_animator->addBehavior(m_grav);
    m_animator->addBehavior(m_coll);
}

void KXWaterWaveView::getCurrentWave()
{
    // Until makeAnimator has run there is no collision behaviour, so frames change nothing.
    if (!m_coll)
        return;
    // The boundary is replaced every frame so that collisions follow the moving surface.
    m_coll->removeAllBoundaries();
    m_offsetX += waveSpeed;
    m_wavePath = getCurrentWavePath();
    setNeedsDisplay();
    m_coll->addBoundaryWithIdentifier(kWaveBoundary, m_wavePath);
}

QPainterPath KXWaterWaveView::getCurrentWavePath() const
{
    const double h = height();
    QPainterPath path(QPointF(0, m_waterWaveHeight));
    // This is radians per point so that the whole width is one period. A 360-point width gives 1
    // degree per point.
    const float period = float(M_PI / 180.0 * (360.0 / m_waterWaveWidth));
    // m_offsetX is a phase in degrees. With waveSpeed 2 it grows 2 degrees per frame, moving the
    // wave W/180 points each frame.
    const float phase = float(m_offsetX * M_PI / 180.0);
    for (double x = 0; x <= m_waterWaveWidth; x += 1)
        path.lineTo(x, m_waterWaveHeight + waveAmplitude * double(std::sin(float(x) * period - phase)));
    // Closing down to the bottom corners turns the line into a filled water body, used both for
    // painting and as the collision boundary.
    path.lineTo(m_waterWaveWidth, h);
    path.lineTo(0, h);
    path.closeSubpath();
    return path;
}

void KXWaterWaveView::draw(QPainter* painter, const QRectF&)
{
    // Nothing is painted before the first frame callback builds the path.
    if (m_wavePath.isEmpty())
        return;
    painter->fillPath(m_wavePath, waveColor());
}

void KXWaterWaveView::fishJump()
{
    if (!m_fish) {
        m_fish = new kit::ImageView(QRectF(), this);
        m_fish->setImageNamed(QStringLiteral("fish"));
        m_fish->setTag(kFishTag);
        m_fish->setBackgroundColor(Qt::transparent);
    }
    m_fish->setHidden(false);
    // Re-arms the splash so that the first contact of this jump counts.
    m_fishFirstColl = false;
    // The fish always lands centred 45 points left of the right edge at water level. It starts 45
    // to 74 points from the left, and the control point lies midway and 60 points higher.
    m_fish->setFrame(QRectF(m_waterWaveWidth - 60, m_waterWaveHeight - 15, 30, 30));
    const QPointF to = m_fish->center();
    const QPointF from(45 + QRandomGenerator::global()->bounded(30), to.y());
    flyAlongCurve(m_fish, from, QPointF((from.x() + to.x()) / 2, to.y() - 60), to, 1.0, true, kFishAnimKey);
    // Rebuilding the animator drops the fish from any earlier gravity and collision, so it follows
    // only the curve until its animation ends.
    makeAnimator({m_boat});
}

void KXWaterWaveView::flyAlongCurve(kit::View* v, const QPointF& from, const QPointF& control, const QPointF& to,
                                    double seconds, bool turns, const QString& key)
{
    using namespace KXWaterWaveViewDetail;
    auto* anim = new kit::CustomAnimation;
    anim->keyPath = QStringLiteral("position");
    // The animation stays on the view after finishing; animationDidStop removes it explicitly.
    anim->removedOnCompletion = false;
    const QPointer<kit::View> view(v);
    anim->step = [view, from, control, to, seconds, turns](double elapsed) {
        if (!view)
            return false;
        // Progress is clamped to 1 before easing, and the step returns false once elapsed reaches
        // the duration.
        const double t = splashTiming(qMin(1.0, elapsed / seconds));
        view->setCenter(quadratic(from, control, to, t));
        if (turns) {
            const QPointF d = quadraticTangent(from, control, to, t);
            // Rotates the view to face its direction of travel, in radians from the x axis.
            view->setTransformRotation(std::atan2(d.y(), d.x()));
        }
        return elapsed < seconds;
    };
    const QPointer<KXWaterWaveView> self(this);
    anim->completion = [self, key](bool finished) {
        if (self)
            self->animationDidStop(key, finished);
    };
    v->addAnimation(anim, key);
}

void KXWaterWaveView::animationDidStop(const QString& key, bool)
{
    // Only the first drop's key is handled. All three drops share the 0.5 s flight, so when it
    // ends, every drop loses its animation and joins gravity only, not collision.
    if (key == kDropAnimKeys[0]) {
        for (int i = 0; i < 3; ++i)
            if (m_drops[i]) {
                m_drops[i]->removeAllAnimations();
                if (m_grav)
                    m_grav->addItem(m_drops[i]);
            }
    } else if (key == kFishAnimKey && m_fish) {
        // The fish leaves the curve, is set upright and then falls under gravity until it meets
        // the wave boundary.
        m_fish->removeAllAnimations();
        m_fish->setTransformRotation(0);
        if (m_grav)
            m_grav->addItem(m_fish);
        if (m_coll)
            m_coll->addItem(m_fish);
    }
}

void KXWaterWaveView::collisionBehavior(kit::View* item, const QString&, const QPointF& p)
{
    // Ignores the boat, and any fish contact after the first of a jump.
    if (!item || item->tag() != kFishTag || m_fishFirstColl)
        return;
    m_fishFirstColl = true;
    item->setHidden(true);
    // Drops land 40 and 50 points left and 50 points right of the contact, with control points
    // raised by 30, 20 and 20 points. For a contact at (100,80), the first flies to (60,80) via
    // (80,50).
    const QPointF centres[3] = {p + QPointF(-40, 0), p + QPointF(-50, 0), p + QPointF(50, 0)};
    const qreal rises[3] = {30, 20, 20};
    for (int i = 0; i < 3; ++i) {
        if (!m_drops[i]) {
            m_drops[i] = new kit::View(QRectF(0, 0, 5, 5), this);
            m_drops[i]->setBackgroundColor(waveColor());
            m_drops[i]->setCornerRadius(2.5);
        }
        m_drops[i]->setCenter(centres[i]);
        flyAlongCurve(m_drops[i], p, QPointF((p.x() + centres[i].x()) / 2, p.y() - rises[i]), centres[i], 0.5, false,
                      kDropAnimKeys[i]);
    }
}
