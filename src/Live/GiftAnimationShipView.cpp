/*
 * Plays the ship gift as a chain of completions: start raises the water, whose end calls
 * shipArrives to sail the ship in, and that end calls shipLeaves, which after a rest moves the
 * ship and the water out, stops the waves and finishes the view. Each completion holds a QPointer,
 * so a view deleted partway through ends the chain.
 */
#include "Live/GiftAnimationShipView.h"

#include "Live/KXWaterWaveView.h"
#include "Utils/RPSoundPlayer.h"
#include "kit/Animation.h"
#include "kit/Clock.h"
#include "kit/ImageView.h"

GiftAnimationShipView::GiftAnimationShipView(const QRectF& frame, kit::View* superview)
    : GiftAnimationView(frame, superview)
{
    const qreal w = frame.width(), h = frame.height();
    setClipsToBounds(true);
    // The water's rectangle runs from mid-height to a full height below, so its centre starts at
    // h; with h = 400, the centre starts at 400 and start raises it to 320.
    m_river = new KXWaterWaveView(QRectF(0, h / 2, w, h), this);
    m_river->waveSpeed = kWaveSpeed;
    m_river->waveAmplitude = kWaveAmplitude;
    // The ship stays hidden until shipArrives, and it is null when no frame loads.
    m_ship = makeSequenceView(loadFrames(kShipFrameFormat, kShipFrameCount), kShipCycleSeconds);
    if (m_ship)
        m_ship->setHidden(true);
}

QImage GiftAnimationShipView::imageFrameName(int index) const
{
    return loadFrame(kShipFrameFormat.arg(index));
}

void GiftAnimationShipView::moveTo(kit::View* view, const QPointF& to, double seconds, double delay,
                                   const QString& key, std::function<void()> done)
{
    auto* move = new kit::BasicAnimation;
    move->keyPath = QStringLiteral("position");
    move->to = to;
    move->duration = seconds;
    move->beginDelay = delay;
    move->timing = kit::TimingFunction::Linear;
    if (done)
        move->completion = [done = std::move(done)](bool) { done(); };
    view->addAnimation(move, key);
}

void GiftAnimationShipView::start()
{
    m_river->wave();
    setFinished(false);
    const QPointer<GiftAnimationShipView> self(this);
    moveTo(m_river, QPointF(m_river->center().x(), 0.8 * height()), kRiseSeconds, 0, kRiseKey, [self] {
        if (self)
            self->shipArrives();
    });
    RPSoundPlayer::playSystemSound(kWaterSound);
}

void GiftAnimationShipView::shipArrives()
{
    const qreal w = width(), h = height();
    const QPointer<GiftAnimationShipView> self(this);
    // Without a ship, the water still sinks and the view still finishes.
    if (!m_ship) {
        shipLeaves();
        return;
    }
    m_ship->startAnimating();
    m_ship->setHidden(false);
    m_ship->setCenter(QPointF(w + m_ship->width() / 2, h / 4));
    moveTo(m_ship, QPointF(w / 2, 0.75 * h), kArriveSeconds, 0, kShowKey, [self] {
        if (self)
            self->shipLeaves();
    });
    RPSoundPlayer::playSystemSound(kShipSound);
}

void GiftAnimationShipView::shipLeaves()
{
    const qreal w = width(), h = height();
    if (m_ship)
        moveTo(m_ship, QPointF(-w / 2, 1.5 * h), kLeaveSeconds, kRestSeconds, kShowKey);
    const QPointer<GiftAnimationShipView> self(this);
    moveTo(m_river, QPointF(m_river->center().x(), h + 10), kLeaveSeconds, kRestSeconds, kRiseKey, [self] {
        if (!self)
            return;
        self->m_river->stop();
        self->finish();
    });
    // The water sound is timed to the end of the rest, when the exit begins.
    playSound(kWaterSound, kRestSeconds);
}

void GiftAnimationShipView::playSound(const QString& fileName, double afterSeconds)
{
    // afterSeconds becomes whole milliseconds, so 2.0 gives 2000.
    kit::Clock::shared().afterDelay(this, qint64(afterSeconds * 1000), [fileName] {
        RPSoundPlayer::playSystemSound(fileName);
    });
}
