/*
 * Builds and plays the sign-in reward animation. The constructor lays out a 170 x 150 content view
 * centred in the frame: the box or gold picture, a ribbon under it and the money label on the
 * ribbon. It then calls startAnimations, which queues fades, springs, frame animations and delayed
 * stars. showInView is the entry point. It creates the view at the host's width and shows it
 * through AlertContainerView. After the given duration it flies coins to the top right, dismisses
 * the container, and animates the view off the top before deleting it. Each delayed block holds a
 * QPointer and returns quietly if its view has already gone.
 */
#include "Home/SignInAnimateView.h"

#include "App/AlertContainerView.h"
#include "App/ViewAnimator.h"
#include "Game/Framework/CoinAnimator.h"
#include "Utils/Tools.h"

#include "kit/Animation.h"
#include "kit/Clock.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/Window.h"

namespace SignInAnimateViewDetail {

// Builds a BasicAnimation of keyPath from `from` to `to` lasting `seconds`. Repeat and autoreverse
// keep their defaults, so callers set them on the returned object when they need them.
kit::BasicAnimation* tween(const QString& keyPath, const QVariant& from, const QVariant& to, double seconds)
{
    auto* a = new kit::BasicAnimation;
    a->keyPath = keyPath;
    a->from = from;
    a->to = to;
    a->duration = seconds;
    return a;
}

// Loads each named picture from the image cache in the order given, one image per name, for use as
// frame-animation images.
QList<QImage> pictures(const QStringList& names)
{
    QList<QImage> images;
    for (const QString& name : names)
        images.append(kit::ImageCache::imageNamed(name));
    return images;
}

} // namespace SignInAnimateViewDetail

SignInAnimateView::SignInAnimateView(const QRectF& frame, quint64 amount, int kind, kit::View* superview)
    : kit::View(frame, superview), money(amount), type(kind)
{
    setBackgroundColor(Qt::transparent);
    contentView = new kit::View(QRectF(0, 0, 170, 150), this);
    contentView->setCenter(boundsCenter());

    boxImageView = new kit::ImageView(QRectF(0, 0, 100, 100), contentView);
    boxImageView->setContentMode(kit::ContentMode::ScaleAspectFit);
    // Any nonzero type shows the still gold picture. Type 0 shows the box and prepares box1 and
    // box2 as frames played once over 0.4 s; startAnimations starts them.
    if (type != 0) {
        boxImageView->setImageNamed(QStringLiteral("signInAnimate-gold"));
    } else {
        boxImageView->setImageNamed(QStringLiteral("signInAnimate-box3"));
        boxImageView->setAnimationImages(
            SignInAnimateViewDetail::pictures({QStringLiteral("signInAnimate-box1"), QStringLiteral("signInAnimate-box2")}));
        boxImageView->setAnimationDuration(0.4);
        boxImageView->setAnimationRepeatCount(1);
    }
    boxImageView->setCenter(contentView->boundsCenter());

    bandImageView = new kit::ImageView(QRectF(0, 0, 170, 40), contentView);
    bandImageView->setImageNamed(QStringLiteral("signInAnimate-riband"));
    bandImageView->setContentMode(kit::ContentMode::ScaleAspectFit);
    // The ribbon sits 15 points below the content's centre: in the 170 x 150 content its centre is
    // (85, 90).
    bandImageView->setCenter(QPointF(contentView->bounds().width() * 0.5, contentView->bounds().height() * 0.5 + 15));
    moneyLabel = new kit::Label(QRectF(), bandImageView);
    moneyLabel->setText(kRibbonFormat.arg(money));
    moneyLabel->setTextColor(Qt::white);
    moneyLabel->setFont(kit::Font::boldSystemFont(16));
    // The label sizes itself to its text and is then centred on the ribbon, so a longer amount
    // widens it equally on both sides.
    moneyLabel->sizeToFit();
    moneyLabel->setCenter(bandImageView->boundsCenter());
    startAnimations();
}

void SignInAnimateView::startAnimations()
{
    using SignInAnimateViewDetail::tween;
    // The box starts invisible. From here on, fade_in, scale and jump are all added at once and
    // run together.
    boxImageView->setAlpha(0);
    boxImageView->addAnimation(tween(QStringLiteral("opacity"), 0.0, 1.0, 1), QStringLiteral("fade_in"));
    auto* scale = tween(QStringLiteral("transform.scale"), 0.9, 1.0, 1);
    QPointer<kit::ImageView> box(boxImageView);
    // Only when the grow from 0.9 to 1.0 ends does the endless bob start, and it reads the box's
    // centre at that moment. The finished flag is ignored.
    scale->completion = [box](bool) {
        if (!box)
            return;
        // Moves 10 points up over 0.8 s and back again, repeating forever.
        auto* bob = tween(QStringLiteral("position.y"), box->center().y(), box->center().y() - 10, 0.8);
        bob->autoreverses = true;
        bob->repeatCount = kit::BasicAnimation::kForever;
        box->addAnimation(bob, QStringLiteral("move_up_down"));
    };
    boxImageView->addAnimation(scale, QStringLiteral("scale"));
    auto* jump = new kit::SpringAnimation;
    jump->keyPath = QStringLiteral("position.y");
    // The spring targets 30 points above the box's centre as it is now: with the box centred in
    // the 150-point content, 75 - 30 = 45.
    jump->to = boxImageView->center().y() - 30;
    jump->bounciness = 20;
    jump->speed = 20;
    boxImageView->addAnimation(jump, QStringLiteral("jump"));
    // For the box only: after 400 ms, when the 0.4 s first sequence has played, the frames switch
    // to box3 to box5 over 0.8 s with repeat count 0.
    if (type == 0) {
        boxImageView->startAnimating();
        kit::Clock::shared().afterDelay(box, 400, [box] {
            if (!box)
                return;
            box->stopAnimating();
            box->setImageNamed(QStringLiteral("signInAnimate-box3"));
            box->setAnimationImages(SignInAnimateViewDetail::pictures(
                {QStringLiteral("signInAnimate-box3"), QStringLiteral("signInAnimate-box4"), QStringLiteral("signInAnimate-box5")}));
            box->setAnimationDuration(0.8);
            box->setAnimationRepeatCount(0);
            box->startAnimating();
        });
    }

    // The ribbon fades in while springing from scale 0 to 1 with bounciness 20 and the default
    // speed.
    bandImageView->setAlpha(0);
    bandImageView->addAnimation(tween(QStringLiteral("opacity"), 0.0, 1.0, 1), QStringLiteral("fade_in"));
    auto* showUp = new kit::SpringAnimation;
    showUp->keyPath = QStringLiteral("transform.scale");
    showUp->from = 0.0;
    showUp->to = 1.0;
    showUp->bounciness = 20;
    bandImageView->addAnimation(showUp, QStringLiteral("show_up"));

    // There are four star spots in content coordinates. They are shuffled so the order of
    // appearance changes each time. Star i appears i * 300 ms later, that is at 0, 300, 600 and
    // 900 ms.
    QVariantList points{QPointF(8, 36), QPointF(40, 70), QPointF(90, 0), QPointF(150, 60)};
    points = Tools::shuffleArray(points);
    for (int i = 0; i < points.size(); ++i) {
        // Stars are created now but added to the content only when their delay fires. stars keeps
        // a pointer to each one.
        auto* star = new kit::ImageView(kit::ImageCache::imageNamed(QStringLiteral("signInAnimate-star")));
        star->setCenter(points.at(i).toPointF());
        stars.append(star);
        QPointer<kit::View> content(contentView);
        kit::Clock::shared().afterDelay(content, qint64(i * 300), [content, star] {
            // A star whose content view is gone was never given a parent, so it is deleted here
            // instead of being added.
            if (!content) {
                delete star;
                return;
            }
            content->addSubview(star);
            // Each star grows from 0 to 1 in 1 s and shrinks back, forever.
            auto* twinkle = tween(QStringLiteral("transform.scale"), 0.0, 1.0, 1);
            twinkle->autoreverses = true;
            twinkle->repeatCount = kit::BasicAnimation::kForever;
            star->addAnimation(twinkle, QStringLiteral("scale"));
        });
    }
}

// Returns null for a null host. The view is 300 points tall, as wide as the host and centred on
// it. The container from showView is kept so it can be dismissed later. duration is in seconds:
// 2.5 gives a 2500 ms delay.
SignInAnimateView* SignInAnimateView::showInView(kit::View* host, quint64 money, int type, double duration)
{
    if (!host)
        return nullptr;
    auto* view = new SignInAnimateView(QRectF(0, 0, host->bounds().width(), 300), money, type);
    view->setCenter(host->boundsCenter());
    view->m_container = AlertContainerView::showView(view, host);
    QPointer<SignInAnimateView> self(view);
    kit::Clock::shared().afterDelay(view, qint64(duration * 1000), [self] {
        if (!self)
            return;
        // Coins fly in the window's coordinates, or in the superview's when there is no window.
        // With neither, the size is empty and the points become (0, 20) and (-36, 42).
        kit::View* top = self->window();
        if (!top)
            top = self->superview();
        const QSizeF size = top ? top->bounds().size() : QSizeF();
        // Seven coins start 20 points below the middle and end 36 points from the right edge and
        // 42 from the top. For example, a 375 x 667 top view gives (187.5, 353.5) to (339, 42).
        CoinAnimator::flyCoin(7, top, QPointF(size.width() * 0.5, size.height() * 0.5 + 20),
                              QPointF(size.width() - 36, 42), [self](kit::View*) {
            if (!self)
                return;
            // When the coins land, the container is dismissed. The view then slides to 300 points
            // above the top, at the middle of its superview's width (or its own width without a
            // superview), and is deleted later.
            AlertContainerView::dismiss(self->m_container);
            const qreal hostWidth = self->superview() ? self->superview()->bounds().width() : self->bounds().width();
            ViewAnimator::dismiss(self, QPointF(hostWidth * 0.5, -300), [self](kit::View*) {
                if (self)
                    self->deleteLater();
            });
        });
    });
    return view;
}
