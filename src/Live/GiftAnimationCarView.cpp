/*
 * Drives the car from just past the right edge, a quarter of the way down, to a centre half a
 * width left of and half a height below the view in kDriveSeconds, then finishes the view.
 */
#include "Live/GiftAnimationCarView.h"

#include "Utils/RPSoundPlayer.h"
#include "kit/Animation.h"
#include "kit/ImageView.h"

GiftAnimationCarView::GiftAnimationCarView(const QRectF& frame, kit::View* superview)
    : GiftAnimationView(frame, kFrameCount, kType, superview)
{
}

void GiftAnimationCarView::start()
{
    kit::ImageView* car = animationView();
    // Without frames there is no car, and finishing at once still reports the end to whatever
    // waits for it.
    if (!car) {
        finish();
        return;
    }
    setFinished(false);
    const qreal w = width(), h = height();
    car->setCenter(QPointF(w + car->width() / 2, h / 4));
    car->startAnimating();
    RPSoundPlayer::playSystemSound(kSound);
    auto* drive = new kit::BasicAnimation;
    drive->keyPath = QStringLiteral("position");
    drive->to = QPointF(-w / 2, 1.5 * h);
    drive->duration = kDriveSeconds;
    drive->timing = kit::TimingFunction::Linear;
    // The completion may run after the view has been deleted.
    const QPointer<GiftAnimationCarView> self(this);
    drive->completion = [self](bool) {
        if (self)
            self->finish();
    };
    car->addAnimation(drive, kShowKey);
}
