/*
 * Draws a spinner of twelve spokes whose brightest spoke steps round once per turn while
 * animating. startAnimating registers a Clock frame callback that turns the elapsed time into a
 * head spoke index and repaints only when that index changes. stopAnimating and the destructor
 * remove the callback, and a non-zero m_frameId is what makes isAnimating true. draw reads m_head
 * and m_color and fades each spoke by how far it trails the head.
 */
#include "kit/ActivityIndicator.h"

#include "kit/Clock.h"

#include <QPainter>
#include <QtMath>

namespace kit {

namespace ActivityIndicatorDetail {
constexpr int kSpokes = 12;
// Length of one full turn, so the head moves on one spoke every 1000 / 12 ms.
constexpr qint64 kTurnMs = 1000;
} // namespace ActivityIndicatorDetail

ActivityIndicator::ActivityIndicator(Style style, View* superview) : View(QRectF(), superview), m_style(style)
{
    setUserInteractionEnabled(false);
    // Run even though m_style is already set, because the size and the colour are derived from the
    // style here.
    setStyle(style);
    // Starts hidden, which matches the default of hiding when stopped.
    setHidden(true);
}

ActivityIndicator::~ActivityIndicator()
{
    // Without this the clock would keep a callback for a view that no longer exists.
    if (m_frameId)
        Clock::shared().removeFrameCallback(m_frameId);
}

void ActivityIndicator::setStyle(Style style)
{
    m_style = style;
    const qreal side = style == Style::WhiteLarge ? 37 : 20;
    // The center is saved before the resize and restored after it, so changing the style keeps the
    // spinner centred in place.
    const QPointF c = center();
    setBounds(QRectF(0, 0, side, side));
    setCenter(c);
    // A later setStyle resets any colour given to setColor.
    m_color = style == Style::Gray ? QColor(128, 128, 128) : QColor(Qt::white);
    setNeedsDisplay();
}

void ActivityIndicator::setColor(const QColor& color)
{
    m_color = color;
    setNeedsDisplay();
}

void ActivityIndicator::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // While animating the view stays shown; the new setting only takes effect at the next
    // stopAnimating.
    if (!isAnimating())
        setHidden(hides);
}

QSizeF ActivityIndicator::sizeThatFits(const QSizeF&) const
{
    // The same sides as setStyle; the proposed size is ignored.
    const qreal side = m_style == Style::WhiteLarge ? 37 : 20;
    return QSizeF(side, side);
}

void ActivityIndicator::startAnimating()
{
    setHidden(false);
    // A second call only unhides the view; it neither registers another callback nor resets
    // m_startMs.
    if (m_frameId)
        return;
    m_startMs = Clock::shared().now();
    QPointer<ActivityIndicator> self(this);
    m_frameId = Clock::shared().addFrameCallback(this, [self](qint64 now) {
        // Returns false once the view has been destroyed.
        if (!self)
            return false;
        // Integer arithmetic: after 450 ms, 450 * 12 / 1000 = 5, so spoke 5 leads; at 1000 ms, 12
        // % 12 wraps to spoke 0.
        const int head = int(((now - self->m_startMs) * ActivityIndicatorDetail::kSpokes / ActivityIndicatorDetail::kTurnMs)
                             % ActivityIndicatorDetail::kSpokes);
        // Repainting only on a change gives about twelve repaints a second, whatever the frame
        // rate.
        if (head != self->m_head) {
            self->m_head = head;
            self->setNeedsDisplay();
        }
        return true;
    });
}

void ActivityIndicator::stopAnimating()
{
    if (m_frameId) {
        Clock::shared().removeFrameCallback(m_frameId);
        // Zeroing the id makes isAnimating false and lets startAnimating register afresh.
        m_frameId = 0;
    }
    if (m_hidesWhenStopped)
        setHidden(true);
}

void ActivityIndicator::draw(QPainter* painter, const QRectF& rect)
{
    const qreal side = qMin(rect.width(), rect.height());
    if (side <= 0)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.center());
    // For side 20: outer 10, inner 5, thickness max(1.5, 1.67) = 1.67; for side 37: outer 18.5,
    // inner 9.25, thickness about 3.08.
    const qreal outer = side / 2, inner = outer * 0.5, thickness = qMax<qreal>(1.5, side / 12);
    for (int i = 0; i < ActivityIndicatorDetail::kSpokes; ++i) {
        // The head is brightest; the spokes behind it fade.
        const int age = (m_head - i + ActivityIndicatorDetail::kSpokes) % ActivityIndicatorDetail::kSpokes;
        QColor c = m_color;
        // Each step of age removes 7% of the colour's alpha, so the oldest spoke (age 11) keeps
        // 23% of it.
        c.setAlphaF(c.alphaF() * (1.0 - age * 0.07));
        QPen pen(c, thickness, Qt::SolidLine, Qt::RoundCap);
        painter->setPen(pen);
        // The -π/2 offset puts spoke 0 at the top; with y pointing down, rising indices go
        // clockwise.
        const qreal a = 2 * M_PI * i / ActivityIndicatorDetail::kSpokes - M_PI / 2;
        // The outer end is pulled in by half the thickness so the round cap stays inside the rect.
        painter->drawLine(QPointF(std::cos(a) * inner, std::sin(a) * inner),
                          QPointF(std::cos(a) * (outer - thickness / 2), std::sin(a) * (outer - thickness / 2)));
    }
    painter->restore();
}

} // namespace kit
