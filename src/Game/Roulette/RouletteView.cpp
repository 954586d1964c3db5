/*
 * Builds and runs the roulette wheel: a square disc holding the ring picture plus one divider and
 * one logo cell per payout_config entry, with the charge ring, pointer, ball button and state
 * badge on the view itself. Holding the ball runs a 100 ms timer that fills the ring tick by tick;
 * releasing it turns the ticks into a level and starts rollInfinite. A spin chains tweens on the
 * disc: one up to a full turn, then whole turns from angle 0 until stop sets m_stopping. The end
 * of the next turn then starts brake, a per-frame deceleration, and settle, a spring onto the
 * target angle that finally calls the stored completion. roll drives the same chain and asks for
 * the stop after a delay worked out from the braking time.
 */
#include "Game/Roulette/RouletteView.h"

#include "App/KXMainButton.h"
#include "App/Views/KXCircleView.h"
#include "Game/Roulette/RouletteLineView.h"
#include "Game/Roulette/RouletteViewCell.h"
#include "Utils/RPSoundPlayer.h"
#include "kit/Animation.h"
#include "kit/Clock.h"
#include "kit/ImageCache.h"
#include "kit/Timer.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace RouletteViewDetail {

constexpr double kTwoPi = 2 * M_PI;
// Braking ends this far short of the target; the settling spring covers the rest.
constexpr double kBrakeShortfall = M_PI / 20;
constexpr qreal kDividerLength = 126;
constexpr int kDividerSolidLength = 48;
constexpr QSizeF kCellSize {30, 50};
constexpr qreal kHolderWidth = 3;

// A view standing on the point c and reaching `length` points up from it, turned by `radians` about c.
// Views turn about their centre, so the view is twice as long and its centre sits on c; its upper half is
// the visible part.
void standOnCenter(kit::View* view, const QPointF& c, qreal width, qreal length, double radians)
{
    // For example, width 1 and length 126 about (150, 150) give the frame (149.5, 24, 1, 252),
    // whose centre is (150, 150).
    view->setFrame(QRectF(c.x() - width / 2, c.y() - length, width, 2 * length));
    view->setTransformRotation(radians);
}

kit::BasicAnimation* rotationTween(double from, double to, double seconds)
{
    auto* tween = new kit::BasicAnimation;
    tween->keyPath = QStringLiteral("transform.rotation.z");
    tween->from = from;
    tween->to = to;
    // Negative durations are clamped to 0; linear timing keeps the speed constant through each
    // tween.
    tween->duration = std::max(seconds, 0.0);
    tween->timing = kit::TimingFunction::Linear;
    return tween;
}

} // namespace RouletteViewDetail

using namespace RouletteViewDetail;

RouletteView::RouletteView(const QRectF& frame, const QVariantList& payoutList)
    : kit::View(frame), m_payoutList(payoutList)
{
    // setup runs after m_payoutList is set, because it builds one segment per entry and
    // radianByIndex reads the list.
    setup();
}

RouletteView::~RouletteView()
{
    // Cancels any pending roll call or other clock work owned by this view, so none of it fires
    // after destruction.
    kit::Clock::shared().cancelAll(this);
}

void RouletteView::setup()
{
    const QPointF c = boundsCenter();

    m_backgroundImageView = new kit::ImageView(kit::ImageCache::imageNamed(QStringLiteral("roulette_ring_background.png")));
    m_backgroundImageView->sizeToFit();

    // The disc is a square about the wheel's centre that holds the whole ring, also where the wheel is less
    // high than the ring (a 320-point screen): the picture it turns as while it spins is taken of its bounds.
    const qreal side = std::max({width(), height(), m_backgroundImageView->width(), m_backgroundImageView->height(),
                                 2 * kDividerLength});
    m_contentView = new kit::View(QRectF(c.x() - side / 2, c.y() - side / 2, side, side), this);
    // Of the wheel's views only the ball takes touches; the disc, ring, pointer and badge all have
    // interaction turned off.
    m_contentView->setUserInteractionEnabled(false);
    const QPointF dc = m_contentView->boundsCenter();
    m_backgroundImageView->setCenter(dc);
    m_contentView->addSubview(m_backgroundImageView);

    const int n = int(m_payoutList.size());
    for (int i = 0; i < n; ++i) {
        auto* divider = new RouletteLineView(QRectF(0, 0, 1, kDividerLength), kDividerSolidLength);
        m_contentView->addSubview(divider);
        // Dividers lie halfway between segments: with 12 segments at 0, 30, 60 degrees and so on,
        // they stand at 15, 45, 75 degrees and so on.
        standOnCenter(divider, dc, 1, kDividerLength, (i + 0.5) * kTwoPi / n);

        auto* holder = new kit::View();
        m_contentView->addSubview(holder);
        // A missing or non-numeric id gives 0.
        const int id = m_payoutList.at(i).toMap().value(QStringLiteral("id")).toInt();
        auto* cell = new RouletteViewCell(QRectF(QPointF(0, 0), kCellSize), id);
        holder->addSubview(cell);
        // The 3-point holder turns the cell to the segment's angle; the cell sits at the holder's
        // top end, its centre 126 - 25 = 101 points from the centre, which is the header's
        // kCellDistance.
        standOnCenter(holder, dc, kHolderWidth, kDividerLength, radianByIndex(i));
        cell->setCenter(QPointF(kHolderWidth / 2, kCellSize.height() / 2));
        m_cells.append(cell);
    }

    m_progressView = new KXCircleView(QRectF(0, 0, kRingSize, kRingSize), this);
    m_progressView->setStrokeColor(QColor(164, 243, 48));
    m_progressView->setCenter(c);
    m_progressView->setStrokeEnd(0, false);
    m_progressView->setUserInteractionEnabled(false);

    m_pointer = new kit::ImageView(kit::ImageCache::imageNamed(QStringLiteral("roulette_pointer.png")), this);
    m_pointer->sizeToFit();
    // The pointer's lower edge stays 30 points above the centre, over the segment at angle 0.
    m_pointer->setCenter(QPointF(c.x(), c.y() - 30 - m_pointer->height() / 2));
    m_pointer->setUserInteractionEnabled(false);

    m_btnBall = new KXMainButton(QRectF(0, 0, kBallSize, kBallSize), this);
    m_btnBall->setBackgroundImage(kit::ImageCache::imageNamed(QStringLiteral("roulette_round_background.png")));
    m_btnBall->setCenter(c);
    // The targets capture a QPointer, so a press that arrives after the view is gone does nothing.
    QPointer<RouletteView> self(this);
    m_btnBall->addTarget(kit::ControlEventTouchDown, [self](kit::Button*) {
        if (self)
            self->ballTouchDown();
    }, this);
    m_btnBall->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->ballTouchUpInside();
    }, this);

    m_stateImageView = new kit::ImageView(kit::ImageCache::imageNamed(kOpenImage), this);
    m_stateImageView->sizeToFit();
    m_stateImageView->setCenter(QPointF(c.x(), c.y() - 20));
    m_stateImageView->setUserInteractionEnabled(false);
}

// ---- state ----------------------------------------------------------------------------------------------

void RouletteView::setState(int state)
{
    m_state = state;
    // The previous state's pulse is removed first, even when the new state hides the badge or is
    // unknown.
    m_stateImageView->removeAllAnimations();
    if (state == 0) {
        m_stateImageView->setHidden(true);
    } else if (state == 1 || state == 2) {
        m_stateImageView->setImage(kit::ImageCache::imageNamed(state == 1 ? kOpenImage : kOpeningImage));
        m_stateImageView->sizeToFit();
        // Recentred after sizeToFit, since the two badge images may differ in size.
        m_stateImageView->setCenter(QPointF(boundsCenter().x(), boundsCenter().y() - 20));
        m_stateImageView->setHidden(false);
        playStateAnimation();
    }
}

void RouletteView::playStateAnimation()
{
    auto* spring = new kit::SpringAnimation;
    spring->keyPath = QStringLiteral("transform.scale");
    spring->from = 1.1;
    spring->to = 1.0;
    spring->bounciness = 12;
    spring->tension = kit::SpringAnimation::springConstants(spring->speed, 12).first;
    spring->friction = 6;
    QPointer<kit::ImageView> badge(m_stateImageView);
    // When the spring finishes, a pulse to 1.1 and back every 1.5 s replaces it under the same key
    // and repeats forever; a spring removed early (finished false) starts no pulse.
    spring->completion = [badge](bool finished) {
        if (!finished || !badge)
            return;
        auto* pulse = new kit::BasicAnimation;
        pulse->keyPath = QStringLiteral("transform.scale");
        pulse->to = 1.1;
        pulse->duration = 1.5;
        pulse->autoreverses = true;
        pulse->repeatCount = kit::BasicAnimation::kForever;
        badge->addAnimation(pulse, kStateAnimation);
    };
    m_stateImageView->addAnimation(spring, kStateAnimation);
}

void RouletteView::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Turning off interaction for the whole view also blocks the ball.
    setUserInteractionEnabled(enabled);
}

void RouletteView::reset()
{
    setState(0);
    setEnabled(false);
    m_timeout = false;
    level = 0;
    stopTimer();
    // m_ticks is cleared only here, so a second hold before a reset charges on from where the ring
    // stands.
    m_ticks = 0;
    m_progressView->setStrokeEnd(0, false);
    // Removing the disc's animations ends the turn chain, because each completion continues only
    // when finished is true.
    m_contentView->removeAllAnimations();
    showDiscPicture(false);
    // Cancels a stop that roll has scheduled, so it cannot start braking after the reset.
    kit::Clock::shared().cancel(m_rollCall);
    m_rollCall = 0;
    m_stopping = false;
}

// ---- charging -------------------------------------------------------------------------------------------

void RouletteView::ballTouchDown()
{
    // Holding always charges towards level 5: at most ten 100 ms ticks, filling half of the ring.
    level = 5;
    startTimer();
}

void RouletteView::ballTouchUpInside()
{
    // A release during a timeout is ignored and leaves the charge timer running.
    if (m_timeout)
        return;
    setState(2);
    // Half a level per tick, halves rounded up: ticks 0-2 give 1, 3-4 give 2 ... 9 and more give 5.
    const int charged = std::clamp((m_ticks + 1) / 2, 1, 5);
    stopTimer();
    // For example, a 0.7 s hold gives 7 ticks and (7 + 1) / 2 = 4, so the wheel turns once every
    // 0.76 s and the callback receives 4.
    rollInfinite(charged);
    if (roulletteDidTouchComplete)
        roulletteDidTouchComplete(charged);
}

void RouletteView::startTimer()
{
    // Stopping first keeps a single repeating timer, also when updateProgerssBarLevel restarts
    // charging.
    stopTimer();
    QPointer<RouletteView> self(this);
    m_timer = kit::Timer::scheduled(this, kChargeTickMs, true, [self] {
        if (self)
            self->increaseProgressBar();
    });
}

void RouletteView::stopTimer()
{
    if (m_timer) {
        m_timer->stop();
        // deleteLater rather than delete, because stopTimer is also reached from within the
        // timer's own tick through increaseProgressBar.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
}

void RouletteView::increaseProgressBar()
{
    // The ring fills 0.05 a tick while it is below the level's share (level x 0.1).
    if (m_ticks < 2 * level.get()) {
        ++m_ticks;
        applyCharge();
    } else {
        // Level 5 stops after 10 ticks, at half of the ring; if the ticks already reach the
        // level's share, the first tick stops the timer.
        stopTimer();
    }
}

void RouletteView::applyCharge()
{
    const double p = m_ticks * 0.05;
    m_progressView->setStrokeEnd(p, false);
    // The ring turns from green (164, 243, 48) towards red: at p = 0.25 the colour is about (210,
    // 122, 24), and at p = 0.5 red reaches 255 while green and blue reach 0.
    const double fade = std::clamp(1 - 2 * p, 0.0, 1.0);
    m_progressView->setStrokeColor(QColor::fromRgbF(float(std::min(1.0, (164 + 182 * p) / 255)),
                                                    float(fade * 243 / 255), float(fade * 48 / 255)));
}

void RouletteView::updateProgerssBarLevel(int newLevel)
{
    // Levels above 5 are cut to 5; the timer resumes from the current ticks, so this never empties
    // the ring.
    level = std::min(newLevel, 5);
    startTimer();
}

// ---- turning --------------------------------------------------------------------------------------------

double RouletteView::turnSecondsByLevel(int level)
{
    switch (level) {
    case 1: return 0.96;
    case 2: return 0.88;
    case 3: return 0.80;
    case 4: return 0.76;
    case 5: return 0.72;
    default: return 1.0;
    }
}

double RouletteView::rollVelocityByLevel(int level)
{
    // Level 5 gives 2pi / 0.72, about 8.73 rad/s; level 1 gives about 6.55 rad/s.
    return kTwoPi / turnSecondsByLevel(level);
}

double RouletteView::radianByIndex(int index) const
{
    const int n = int(m_payoutList.size());
    if (n == 0)
        return 0;
    // With 12 segments, index 13 gives 1 (pi/6) and index 30 gives 18, which is held at 11;
    // negative indices give 0.
    if (index >= n)
        index -= n;
    index = std::clamp(index, 0, n - 1);
    return index * kTwoPi / n;
}

double RouletteView::discAngle() const
{
    return m_contentView->radian();
}

void RouletteView::setDiscAngle(double radians)
{
    m_contentView->setTransformRotation(radians);
}

void RouletteView::showDiscPicture(bool on)
{
    // The picture is taken on the first spin and reused by every later spin.
    if (on && !m_discPicture) {
        // The disc's square around the centre, at the screen's two pixels per point.
        constexpr qreal kScale = 2;
        const QPointF c = m_contentView->boundsCenter();
        qreal radius = kDividerLength;
        if (m_backgroundImageView)
            radius = qMax(radius, qMax(m_backgroundImageView->width(), m_backgroundImageView->height()) / 2);
        const QRectF square(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
        // The crop cuts the disc's square of radius max(126, half the ring picture's larger side)
        // out of a snapshot at two pixels per point; the pixel ratio then keeps its size in
        // points.
        const QRectF pixels(square.topLeft() * kScale, square.size() * kScale);
        QImage picture = m_contentView->snapshotImage(kScale).copy(pixels.toAlignedRect());
        picture.setDevicePixelRatio(kScale);
        m_discPicture = new kit::ImageView(picture);
        m_discPicture->setFrame(square);
        m_contentView->addSubview(m_discPicture);
    }
    if (!m_discPicture)
        return;
    // Shows either the picture alone or every other subview; without a picture nothing changes.
    for (kit::View* sub : m_contentView->subviews())
        sub->setHidden(sub == m_discPicture ? !on : on);
}

void RouletteView::rollInfinite(int newLevel)
{
    if (m_payoutList.isEmpty())
        return;
    showDiscPicture(true);
    setState(2);
    m_stopping = false;
    setEnabled(false);
    level = newLevel;
    m_currentVelocity = rollVelocityByLevel(newLevel);

    const double a = discAngle();
    // The first tween runs from the present angle to a full turn at the level's speed: at level 1,
    // starting from -pi/2, it covers 2.5pi, about 7.85 rad, in 1.2 s.
    auto* tween = rotationTween(a, kTwoPi, (kTwoPi - a) / m_currentVelocity);
    QPointer<RouletteView> self(this);
    // Each tween's end starts the next turn; a tween removed early reports finished false and ends
    // the chain.
    tween->completion = [self](bool finished) {
        if (finished && self)
            self->startTurn();
    };
    m_contentView->addAnimation(tween, kRollBackAnimation);
}

// One full turn from angle 0; at its end the wheel brakes when a stop was asked for, else turns again.
void RouletteView::startTurn()
{
    // A stop asked for mid-turn waits until here, the end of a full turn, so braking always starts
    // from angle 0.
    if (m_stopping) {
        brake();
        return;
    }
    setDiscAngle(0);
    auto* tween = rotationTween(0, kTwoPi, kTwoPi / m_currentVelocity);
    QPointer<RouletteView> self(this);
    tween->completion = [self](bool finished) {
        if (finished && self)
            self->startTurn();
    };
    m_contentView->addAnimation(tween, kRollInfiniteAnimation);
}

void RouletteView::setStopTarget(int index, double velocity)
{
    m_selectedIndex = index;
    // Turning the disc by 2pi minus the segment's angle brings that segment round to the top,
    // under the pointer.
    m_stopRadian = kTwoPi - radianByIndex(index);
    // Uniform deceleration from velocity over one full turn plus stopRadian, less the shortfall.
    // For example, 12 segments, index 4, level 1: stopRadian 4pi/3 = 4.19, distance 4.19 + 6.28 -
    // 0.16 = 10.31 rad, which with 6.55 rad/s needs about 2.08 rad/s² and 3.15 s of braking.
    m_stopAcceleration = velocity * velocity / (2 * (m_stopRadian + kTwoPi - kBrakeShortfall));
}

void RouletteView::stop(int index, std::function<void(RouletteView*)> completion)
{
    if (m_payoutList.isEmpty())
        return;
    m_stopping = true;
    setStopTarget(index, m_currentVelocity);
    // A second stop before the wheel rests replaces both the target and the completion.
    m_stopCompletion = std::move(completion);
}

void RouletteView::brake()
{
    m_contentView->removeAnimationForKey(kRollInfiniteAnimation);
    // The turn chain's tween is removed and the angle set back to 0, the start that the stop
    // distance was computed from.
    setDiscAngle(0);
    auto* braking = new kit::CustomAnimation;
    braking->keyPath = QStringLiteral("transform.rotation.z");
    // elapsed is a running total, so the previous value is kept in shared state and each step
    // moves by the time since the last one.
    auto last = std::make_shared<double>(0);
    QPointer<RouletteView> self(this);
    braking->step = [self, last](double elapsed) {
        if (!self)
            return false;
        const double dt = elapsed - *last;
        *last = elapsed;
        // Each step adds velocity times dt to the present angle and then slows by dt times the
        // acceleration; once the velocity is no longer positive, returning false ends braking and
        // leads to settle.
        self->setDiscAngle(self->m_contentView->layerTransform().rotation + self->m_currentVelocity * dt);
        self->m_currentVelocity -= dt * self->m_stopAcceleration;
        return self->m_currentVelocity > 0;
    };
    braking->completion = [self](bool finished) {
        if (finished && self)
            self->settle();
    };
    m_contentView->addAnimation(braking, kBrakeAnimation);
}

void RouletteView::settle()
{
    m_currentVelocity = 0;
    const double a = discAngle();
    setDiscAngle(a);
    auto* spring = new kit::SpringAnimation;
    spring->keyPath = QStringLiteral("transform.rotation.z");
    // discAngle lies in (-pi, pi], so the target is brought into that range: with stopRadian
    // 4pi/3, braking ends near 4.03 rad, read as -2.25, and the spring runs to 4pi/3 - 2pi =
    // -2.09, covering the last pi/20.
    spring->to = a < 0 ? m_stopRadian - kTwoPi : m_stopRadian;
    spring->bounciness = 8;
    spring->speed = 2;
    QPointer<RouletteView> self(this);
    spring->completion = [self](bool finished) {
        if (!finished || !self)
            return;
        self->showDiscPicture(false);
        // Only an index that lies within the cells plays the highlight.
        if (self->m_selectedIndex >= 0 && self->m_selectedIndex < self->m_cells.size())
            self->m_cells.at(self->m_selectedIndex)->playSelectedAnimation();
        // The completion is copied first, so one that calls stop again and replaces
        // m_stopCompletion still runs to its end.
        if (auto done = self->m_stopCompletion)
            done(self);
    };
    m_contentView->addAnimation(spring, kSettleAnimation);
}

void RouletteView::roll(int index, int newLevel, std::function<void(RouletteView*)> completion)
{
    if (m_payoutList.isEmpty())
        return;
    // Any spin in progress is dropped, so roll starts again from the present angle.
    m_contentView->removeAllAnimations();
    RPSoundPlayer::playBackgroundMusic(kSpinSound);
    rollInfinite(newLevel);
    // Target and acceleration are set now so the braking time is known; m_stopping stays false
    // until the delayed stop.
    setStopTarget(index, rollVelocityByLevel(newLevel));
    const double brakeSeconds = rollVelocityByLevel(newLevel) / m_stopAcceleration;
    // Aims braking to end about kRollSeconds after the start: for the level 1 example, 6.5 - 3.15
    // s gives about 3348 ms. The turn in progress when stop is called still completes before
    // braking begins.
    const qint64 delayMs = std::max<qint64>(0, qint64(std::llround((kRollSeconds - brakeSeconds) * 1000)));
    // Only the latest roll's stop stays pending.
    kit::Clock::shared().cancel(m_rollCall);
    QPointer<RouletteView> self(this);
    m_rollCall = kit::Clock::shared().afterDelay(this, delayMs, [self, index, completion] {
        if (!self)
            return;
        // Cleared before stop runs, so a later reset or roll does not cancel a call that has
        // already fired.
        self->m_rollCall = 0;
        self->stop(index, [completion](RouletteView* wheel) {
            if (completion)
                completion(wheel);
        });
    });
}
