/*
 * Runs the HUD, a full-size overlay added to a host view that holds a dark Panel with a spinner, a
 * drawn icon or progress ring, and a label. show reuses the frontmost Hud that is not hiding, or
 * creates one that fades in. It then cancels any pending hide through reveal and applies the text
 * and mode, and each of these lays out at once. hide waits out whatever minimum display time
 * remains and schedules through Clock. finishHide sets m_hiding, so forView skips the Hud while it
 * fades, and then removes and deletes it.
 */
#include "kit/Hud.h"

#include "kit/ActivityIndicator.h"
#include "kit/Clock.h"
#include "kit/Font.h"
#include "kit/Label.h"
#include "kit/Window.h"

#include <QPainter>

namespace kit {

namespace HudDetail {

// A single value shared by every Hud, kept in a function-local static; setMinimumDisplayTime
// clamps negative values to 0.
qreal& minimumDisplaySeconds()
{
    static qreal s = 0;
    return s;
}

constexpr qreal kMargin = 20;
constexpr qreal kIconSide = 37;
constexpr qreal kMaxTextWidth = 240;

// The dark panel; draws the progress ring and the icons.
class Panel : public View {
public:
    explicit Panel(Hud* hud) : m_hud(hud)
    {
        setBackgroundColor(QColor(0, 0, 0, 204));
        setCornerRadius(10);
    }
    QRectF iconRect;

protected:
    bool hasContent() const override { return true; }
    void draw(QPainter* painter, const QRectF&) override
    {
        // layoutSubviews empties iconRect in Text mode, so toasts paint nothing here, and m_hud is
        // null once the Hud is gone.
        if (!m_hud || iconRect.isEmpty())
            return;
        const Hud::Mode mode = m_hud->mode();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The 2-point inset keeps the 2-point pen inside the slot, so a 37-point slot gives a
        // 33-point ring.
        const QRectF r = iconRect.adjusted(2, 2, -2, -2);
        QPen pen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        switch (mode) {
        case Hud::Mode::Determinate:
            painter->setPen(QPen(QColor(255, 255, 255, 60), 2));
            painter->drawEllipse(r);
            painter->setPen(pen);
            // QPainter angles are sixteenths of a degree. The arc starts at 12 o'clock and a
            // negative span runs clockwise, so a progress of 0.25 gives -1440, a quarter turn.
            painter->drawArc(r, 90 * 16, -int(360 * 16 * qBound<qreal>(0, m_hud->progress(), 1)));
            break;
        case Hud::Mode::Success:
            painter->drawPolyline(QPolygonF({QPointF(r.left() + r.width() * 0.15, r.center().y()),
                                             QPointF(r.left() + r.width() * 0.42, r.bottom() - r.height() * 0.2),
                                             QPointF(r.right() - r.width() * 0.1, r.top() + r.height() * 0.15)}));
            break;
        case Hud::Mode::Error:
            painter->drawLine(r.topLeft() + QPointF(6, 6), r.bottomRight() - QPointF(6, 6));
            painter->drawLine(r.topRight() + QPointF(-6, 6), r.bottomLeft() + QPointF(6, -6));
            break;
        case Hud::Mode::Info:
            painter->drawEllipse(r);
            painter->drawLine(QPointF(r.center().x(), r.center().y() - 2), QPointF(r.center().x(), r.bottom() - 8));
            painter->drawPoint(QPointF(r.center().x(), r.top() + 9));
            break;
        // Indeterminate is shown by the ActivityIndicator subview and Text has no icon, so neither
        // draws anything.
        default:
            break;
        }
        painter->restore();
    }

private:
    QPointer<Hud> m_hud;
};

} // namespace HudDetail

qreal Hud::minimumDisplayTime()
{
    return HudDetail::minimumDisplaySeconds();
}

void Hud::setMinimumDisplayTime(qreal seconds)
{
    HudDetail::minimumDisplaySeconds() = qMax<qreal>(0, seconds);
}

// The frame starts as the host's bounds, and the overlay is added last, above the host's other
// subviews.
Hud::Hud(View* host) : View(host->bounds())
{
    m_panel = new HudDetail::Panel(this);
    addSubview(m_panel);
    m_indicator = new ActivityIndicator(ActivityIndicator::Style::WhiteLarge);
    m_panel->addSubview(m_indicator);
    m_label = new Label();
    m_label->setTextColor(Qt::white);
    m_label->setFont(Font::boldSystemFont(16));
    m_label->setTextAlignment(TextAlignment::Center);
    m_label->setNumberOfLines(0);
    m_panel->addSubview(m_label);
    host->addSubview(this);
}

// Walks back from the last subview so the frontmost Hud wins; a fading Hud is skipped, so showing
// during a fade creates a fresh one.
Hud* Hud::forView(View* host)
{
    if (!host)
        return nullptr;
    const auto& subs = host->subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto* hud = qobject_cast<Hud*>(*it); hud && !hud->m_hiding)
            return hud;
    return nullptr;
}

Hud* Hud::show(View* host, const QString& text, Mode mode)
{
    if (!host)
        return nullptr;
    Hud* hud = forView(host);
    if (!hud) {
        hud = new Hud(host);
        // Set only on creation, so updating an existing Hud does not restart its minimum display
        // time.
        hud->m_shownAt = Clock::shared().now();
        hud->setAlpha(0);
        View::animate(kFadeSeconds, [hud] { hud->setAlpha(1); });
    } else {
        host->bringSubviewToFront(hud);
    }
    hud->reveal();
    // m_mode is set before setText because setText lays out at once, and that layout must already
    // size the panel for the new mode.
    hud->m_mode = mode;
    hud->setText(text);
    hud->setMode(mode);
    return hud;
}

Hud* Hud::showText(View* host, const QString& text, qreal seconds)
{
    Hud* hud = show(host, text, Mode::Text);
    // The timed hide comes after show's reveal, so only this call's timer survives.
    if (hud)
        hud->hide(true, seconds);
    return hud;
}

Hud* Hud::showIcon(View* host, Mode icon, const QString& text, qreal seconds)
{
    Hud* hud = show(host, text, icon);
    if (hud)
        hud->hide(true, seconds);
    return hud;
}

bool Hud::hideFor(View* host, bool animated)
{
    Hud* hud = forView(host);
    if (!hud)
        return false;
    hud->hide(animated);
    return true;
}

void Hud::reveal()
{
    // A pending hide of an earlier show is dropped: the new show decides.
    Clock::shared().cancel(m_hideCall);
    m_hideCall = 0;
}

void Hud::setMode(Mode mode)
{
    m_mode = mode;
    // Toasts let touches through to the view below.
    setUserInteractionEnabled(mode != Mode::Text);
    if (mode == Mode::Indeterminate)
        m_indicator->startAnimating();
    else
        m_indicator->stopAnimating();
    // The panel is resized now and redrawn because its icon depends on the mode.
    setNeedsLayout();
    layoutIfNeeded();
    m_panel->setNeedsDisplay();
}

QString Hud::text() const
{
    return m_label->text();
}

void Hud::setText(const QString& text)
{
    m_label->setText(text);
    setNeedsLayout();
    layoutIfNeeded();
}

void Hud::setProgress(qreal progress)
{
    m_progress = qBound<qreal>(0, progress, 1);
    m_panel->setNeedsDisplay();
}

void Hud::hide(bool animated, qreal afterSeconds)
{
    if (m_hiding)
        return;
    // These are the seconds still owed (now is in milliseconds). With a minimum of 1 s and the HUD
    // shown 400 ms ago this gives 0.6, so hide() waits 0.6 s. Once the time has passed the value
    // is negative and afterSeconds decides.
    const qreal minimumLeft = minimumDisplayTime() - (Clock::shared().now() - m_shownAt) / 1000.0;
    scheduleHide(qMax(afterSeconds, minimumLeft), animated);
}

void Hud::scheduleHide(qreal afterSeconds, bool animated)
{
    // A new schedule replaces the old one, so a Hud has at most one hide timer.
    Clock::shared().cancel(m_hideCall);
    m_hideCall = 0;
    // A delay of zero or less hides synchronously.
    if (afterSeconds <= 0) {
        finishHide(animated);
        return;
    }
    QPointer<Hud> self(this);
    m_hideCall = Clock::shared().afterDelay(this, qint64(afterSeconds * 1000), [self, animated] {
        if (self) {
            self->m_hideCall = 0;
            self->finishHide(animated);
        }
    });
}

void Hud::finishHide(bool animated)
{
    if (m_hiding)
        return;
    // Set first so that repeated hides return early and forView stops returning this Hud during
    // the fade.
    m_hiding = true;
    m_indicator->stopAnimating();
    QPointer<Hud> self(this);
    auto done = [self](bool) {
        if (!self)
            return;
        self->removeFromSuperview();
        // deleteLater keeps the object valid until control returns to the event loop.
        self->deleteLater();
    };
    if (!animated) {
        done(true);
        return;
    }
    View::animate(kFadeSeconds, [self] { self->setAlpha(0); }, done);
}

void Hud::setCentredInWindow(bool centred)
{
    if (m_centredInWindow == centred)
        return;
    m_centredInWindow = centred;
    setNeedsLayout();
    layoutIfNeeded();
}

void Hud::layoutSubviews()
{
    // Refits to the host on every layout, so the overlay keeps covering the host after it resizes.
    if (View* host = superview())
        setFrame(host->bounds());
    const bool text = m_mode == Mode::Text;
    const bool hasText = !m_label->text().isEmpty();
    const QSizeF textSize = hasText ? m_label->sizeThatFits(QSizeF(HudDetail::kMaxTextWidth, 0)) : QSizeF();
    const qreal iconSide = text ? 0 : HudDetail::kIconSide;
    const qreal gap = !text && hasText ? 8 : 0;
    const qreal innerW = qMax(iconSide, textSize.width());
    const qreal innerH = iconSide + gap + textSize.height();
    // Example: Success mode with a text measuring 200 by 40 gives innerW 200, innerH 37 + 8 + 40 =
    // 85, w = max(100, 240) = 240 and h = max(100, 125) = 125. Toasts have no 100-point minimum
    // and use 12 points of vertical padding.
    const qreal w = qMax<qreal>(text ? 0 : 100, innerW + 2 * HudDetail::kMargin);
    const qreal h = qMax<qreal>(text ? 0 : 100, innerH + 2 * (text ? 12 : HudDetail::kMargin));
    const QRectF b = bounds();
    QPointF centre = b.center();
    // The window's centre is converted into this view's coordinates and used only when it lies
    // inside the Hud's bounds; otherwise the view's own centre is used.
    if (Window* shown = m_centredInWindow ? window() : nullptr) {
        const QPointF inWindow = convertPointFrom(shown->bounds().center(), nullptr);
        if (b.contains(inWindow))
            centre = inWindow;
    }
    m_panel->setFrame(QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h));
    // Centres the icon and text block vertically; in the example above, top = (125 - 85) / 2 = 20.
    const qreal top = (h - innerH) / 2;
    auto* panel = static_cast<HudDetail::Panel*>(m_panel);
    panel->iconRect = text ? QRectF() : QRectF((w - iconSide) / 2, top, iconSide, iconSide);
    // Centred on the icon slot in panel coordinates; in Text mode iconSide is 0.
    m_indicator->setCenter(QPointF(w / 2, top + iconSide / 2));
    m_label->setFrame(QRectF((w - textSize.width()) / 2, top + iconSide + gap, textSize.width(), textSize.height()));
    m_panel->setNeedsDisplay();
}

} // namespace kit
