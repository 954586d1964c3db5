/*
 * Plays a one-shot intro over its bounds. The background springs up from zero scale. Two avatar
 * views fly in from opposite diagonal corners while fading in, and the VS logo starts its frames
 * as they take off. Each avatar then pops, pulses and flies back out, and the whole view fades
 * away. Everything is built hidden in the constructor, and only showWithCompletion reveals it.
 * Each step starts from the previous step's completion and holds a QPointer, so deleting the view
 * or an avatar mid-intro quietly ends the chain, and the completion then never runs.
 */
#include "Game/CardGames/GameVSAnimationView.h"

#include "Game/CardGames/BullfightBullIconView.h"
#include "Login/Model/BasicInfo.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Utils/SessionProvider.h"
#include "kit/Animation.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Timer.h"

namespace GameVSAnimationViewDetail {

kit::SpringAnimation* scaleSpring(const QVariant& from, const QVariant& to, double speed, double bounciness)
{
    auto* spring = new kit::SpringAnimation;
    spring->keyPath = QStringLiteral("scaleXY");
    spring->from = from;
    spring->to = to;
    spring->speed = speed;
    spring->bounciness = bounciness;
    return spring;
}

kit::BasicAnimation* tween(const QString& keyPath, const QVariant& to, double duration, double delay)
{
    auto* t = new kit::BasicAnimation;
    t->keyPath = keyPath;
    t->to = to;
    t->duration = duration;
    t->beginDelay = delay;
    return t;
}

} // namespace GameVSAnimationViewDetail

GameVSAnimationView::GameVSAnimationView(const QRectF& frame, const QString& leftUserImageURL,
                                         const QString& rightUserImageURL, bool haveBull)
    : kit::View(frame), m_haveBull(haveBull)
{
    // The intro is only shown: the controls it passes over (history, chips, raise) keep their taps.
    setUserInteractionEnabled(false);
    m_backgroundImageView = new kit::ImageView(kit::ImageCache::imageNamed(kBackgroundImage), this);
    m_backgroundImageView->sizeToFit();
    m_backgroundImageView->setCenter(boundsCenter());
    m_backgroundImageView->setHidden(true);

    m_leftUserView = new BullfightBullIconView(QRectF(), haveBull);
    m_leftUserView->setIconURL(leftUserImageURL);
    m_leftUserView->setHidden(true);
    addSubview(m_leftUserView);
    m_rightUserView = new BullfightBullIconView(QRectF(), haveBull);
    m_rightUserView->setIconURL(rightUserImageURL);
    m_rightUserView->setHidden(true);
    addSubview(m_rightUserView);

    // The view starts on the last of the 26 frames (index 25) so that sizeToFit takes that frame's
    // size; frames 0 to 25 then play once over 2 seconds.
    m_vsLogo = new kit::ImageView(kit::ImageCache::imageNamed(kLogoFrame.arg(kLogoFrames - 1)), this);
    m_vsLogo->sizeToFit();
    QList<QImage> frames;
    for (int i = 0; i < kLogoFrames; ++i)
        frames.append(kit::ImageCache::imageNamed(kLogoFrame.arg(i)));
    m_vsLogo->setAnimationImages(frames);
    m_vsLogo->setAnimationDuration(kLogoSeconds);
    m_vsLogo->setAnimationRepeatCount(1);
    m_vsLogo->setCenter(QPointF(width() / 2, height() / 2 - 6));
    m_vsLogo->setHidden(true);
}

// Empty when there is no session, no user info or no basic info.
QString GameVSAnimationView::signedInAvatar()
{
    LoginModel* session = SessionProvider::session();
    UserInfo* user = session ? session->userInfo() : nullptr;
    return user && user->basic_info() ? user->basic_info()->avstar() : QString();
}

void GameVSAnimationView::showWithCompletion(std::function<void(GameVSAnimationView*)> completion)
{
    using namespace GameVSAnimationViewDetail;
    // Worked example with w 375, h 300 and a background 200 wide: the left avatar starts at (47.5,
    // 110) and lands at (122.5, 150), and the right starts at (327.5, 190) and lands at (252.5,
    // 150), so each starts 40 points past the background's edge and they end 130 points apart.
    const qreal w = width(), h = height();
    const qreal b = m_backgroundImageView->width();

    m_backgroundImageView->setHidden(false);
    m_backgroundImageView->addAnimation(scaleSpring(QSizeF(0, 0), QSizeF(1, 1), 12, 12), kShowKey);

    QPointer<GameVSAnimationView> self(this);
    // Only the left avatar's chain carries a completion: when its pulse ends, the whole view fades
    // to transparent and then hands itself to the caller.
    showUserView(m_leftUserView, QPointF(w / 2 - b / 2 - 40, h / 2 - 40), QPointF(w / 2 - 65, h / 2), kFlightDelay,
                 [self, completion] {
                     if (!self)
                         return;
                     auto* fade = tween(QStringLiteral("opacity"), 0.0, kFadeOutSeconds, 0);
                     fade->completion = [self, completion](bool) {
                         // Checked again because the 0.7 s fade follows the whole avatar chain,
                         // and the view may be gone by then.
                         if (self && completion)
                             completion(self);
                     };
                     self->addAnimation(fade, kFadeOutKey);
                 });
    showUserView(m_rightUserView, QPointF(w / 2 + b / 2 + 40, h / 2 + 40), QPointF(w / 2 + 65, h / 2), kFlightDelay,
                 {});
    // The logo waits the same 0.6 s (600 ms) as the avatars' begin delay, so its frames start as
    // they take off.
    kit::Timer::scheduled(this, qint64(kFlightDelay * 1000), false, [self] {
        if (!self)
            return;
        self->m_vsLogo->setHidden(false);
        self->m_vsLogo->startAnimating();
    });
}

// Runs one avatar's chain. It moves and fades in over 0.4 s after delay, then springs to full
// scale, then after 1 s pulses from 1.2 back to the scale the pop reached, then flies back to
// fromPosition over 0.4 s. Completion runs as that flight starts, not when it ends.
void GameVSAnimationView::showUserView(kit::View* userView, const QPointF& fromPosition, const QPointF& toPosition,
                                       double delay, std::function<void()> completion)
{
    using namespace GameVSAnimationViewDetail;
    if (!userView)
        return;
    userView->setHidden(false);
    userView->setCenter(fromPosition);
    // Starts invisible and at 0.8 scale, so the fade-in and the pop have something to grow from.
    userView->setAlpha(0);
    userView->setTransformScale(0.8, 0.8);

    QPointer<kit::View> view(userView);
    auto* move = tween(QStringLiteral("position"), toPosition, 0.4, delay);
    move->completion = [view, fromPosition, completion](bool) {
        if (!view)
            return;
        auto* pop = scaleSpring(QVariant(), QSizeF(1, 1), 12, 12);
        pop->completion = [view, fromPosition, completion](bool) {
            if (!view)
                return;
            auto* pulse = scaleSpring(QSizeF(1.2, 1.2), QVariant(), 16, 12);
            pulse->to = view->valueForKeyPath(QStringLiteral("scaleXY"));
            pulse->beginDelay = kPulseDelay;
            pulse->completion = [view, fromPosition, completion](bool) {
                if (!view)
                    return;
                view->addAnimation(tween(QStringLiteral("position"), fromPosition, 0.4, 0), kMoveOutKey);
                if (completion)
                    completion();
            };
            view->addAnimation(pulse, kPopKey);
        };
        view->addAnimation(pop, kPopKey);
    };
    userView->addAnimation(move, kMoveInKey);
    userView->addAnimation(tween(QStringLiteral("opacity"), 1.0, 0.4, delay), kFadeInKey);
}
