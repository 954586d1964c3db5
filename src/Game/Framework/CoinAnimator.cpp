/*
 * Flies a number of coin pictures from one point to another inside a superview. Each coin grows in
 * from nothing while a spring carries it to the end point; coins leave 0.1 s apart, and each one
 * shrinks, fades and deletes itself once it arrives. Only the coin created last reports
 * completion, with the superview, after its own vanish.
 */
#include "Game/Framework/CoinAnimator.h"

#include "Utils/RPSoundPlayer.h"
#include "kit/Animation.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"

#include <QPointer>

kit::ImageView* CoinAnimator::coinView()
{
    auto* coin = new kit::ImageView(kit::ImageCache::imageNamed(kCoinImage));
    coin->sizeToFit();
    return coin;
}

void CoinAnimator::flyCoin(int count, kit::View* superView, const QPointF& startPosition, const QPointF& endPosition,
                           std::function<void(kit::View*)> completion)
{
    // With no coins or no superview nothing is created, and completion never runs.
    if (count <= 0 || !superView)
        return;
    QPointer<kit::View> weakSuper(superView);
    for (int i = 0; i < count; ++i) {
        kit::ImageView* coin = coinView();
        coin->setCenter(startPosition);
        superView->addSubview(coin);

        auto* grow = new kit::BasicAnimation;
        grow->keyPath = QStringLiteral("scaleXY");
        grow->from = QSizeF(0, 0);
        grow->to = QSizeF(1, 1);
        grow->duration = 0.6;
        coin->addAnimation(grow, kScaleBegin);

        auto* move = new kit::SpringAnimation;
        move->keyPath = QStringLiteral("position");
        move->to = endPosition;
        move->speed = 2;
        move->bounciness = 1;
        // The start is staggered by index: three coins leave at 0, 0.1 and 0.2 s.
        move->beginDelay = 0.1 * i;
        QPointer<kit::ImageView> weak(coin);
        const bool last = i == count - 1;
        move->completion = [weak, weakSuper, last, completion](bool) {
            if (!weak)
                return;
            // The 0.6 s grow may still be running on arrival; it is removed so the shrink is the
            // only scale animation left.
            weak->removeAnimationForKey(kScaleBegin);
            vanish(weak, 0.2, kScaleEnd, kFadeOut, [weakSuper, last, completion] {
                if (last && completion && weakSuper)
                    completion(weakSuper);
            });
        };
        coin->addAnimation(move, kMove);
        // The sound plays once per coin as the coins are created, so it is not staggered with the
        // flights.
        RPSoundPlayer::playSystemSound(kCoinSound);
    }
}

void CoinAnimator::vanish(kit::View* view, double seconds, const QString& scaleKey, const QString& fadeKey,
                          std::function<void()> done)
{
    if (!view)
        return;
    auto* shrink = new kit::BasicAnimation;
    shrink->keyPath = QStringLiteral("scaleXY");
    shrink->to = QSizeF(0, 0);
    shrink->duration = seconds;
    view->addAnimation(shrink, scaleKey);
    auto* fade = new kit::BasicAnimation;
    fade->keyPath = QStringLiteral("opacity");
    fade->to = 0.0;
    fade->duration = seconds;
    QPointer<kit::View> weak(view);
    // The view is deleted when the fade ends; done runs even when the view is already gone.
    fade->completion = [weak, done](bool) {
        if (weak)
            weak->removeFromSuperviewAndDelete();
        if (done)
            done();
    };
    view->addAnimation(fade, fadeKey);
}
