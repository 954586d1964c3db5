/*
 * Gives the standard button its press animations, shake, default colours and corners, and loading
 * state. The constructor calls setup(), which wires the touch events to the three scale
 * animations, each added under its own key on the button's scaleXY property. The loading pair
 * hides the title behind a spinner that is made once and then reused.
 */
#include "App/KXMainButton.h"

#include "Utils/AppColor.h"
#include "Utils/ImageHelpers.h"

#include "kit/ActivityIndicator.h"
#include "kit/Animation.h"
#include "kit/Label.h"

#include <QSizeF>

namespace KXMainButtonDetail {

kit::BasicAnimation* scaleTween(qreal to)
{
    // A 0.4 s ease-in-ease-out tween of both scale axes to the same factor, shared by the shrink
    // and the return.
    auto* anim = new kit::BasicAnimation();
    anim->keyPath = QStringLiteral("scaleXY");
    anim->to = QSizeF(to, to);
    anim->duration = KXMainButton::kTweenSeconds;
    anim->timing = kit::TimingFunction::EaseInEaseOut;
    return anim;
}

} // namespace KXMainButtonDetail

KXMainButton* KXMainButton::button()
{
    return new KXMainButton();
}

KXMainButton::KXMainButton(const QRectF& frame, kit::View* superview) : kit::Button(frame, superview)
{
    setup();
}

KXMainButton::~KXMainButton() = default;

void KXMainButton::setup()
{
    // Drag enter shrinks again, so a finger that leaves and comes back shows the pressed state
    // once more.
    addTarget(kit::ControlEventTouchDown | kit::ControlEventTouchDragEnter, [this](kit::Button*) { scaleToSmall(); });
    addTarget(kit::ControlEventTouchUpInside, [this](kit::Button*) { scaleAnimation(); });
    addTarget(kit::ControlEventTouchDragExit, [this](kit::Button*) { scaleToDefault(); });
}

void KXMainButton::scaleToSmall()
{
    addAnimation(KXMainButtonDetail::scaleTween(kPressedScale), kLayerScaleSmallAnimation);
}

void KXMainButton::scaleAnimation()
{
    auto* anim = new kit::SpringAnimation();
    anim->keyPath = QStringLiteral("scaleXY");
    anim->to = QSizeF(1, 1);
    anim->velocity = QSizeF(kSpringVelocity, kSpringVelocity);
    anim->bounciness = kSpringBounciness;
    addAnimation(anim, kLayerScaleSpringAnimation);
}

void KXMainButton::scaleToDefault()
{
    addAnimation(KXMainButtonDetail::scaleTween(1), kLayerScaleDefaultAnimation);
}

void KXMainButton::shake()
{
    auto* anim = new kit::SpringAnimation();
    anim->keyPath = QStringLiteral("positionX");
    anim->velocity = kShakeVelocity;
    anim->bounciness = kShakeBounciness;
    // The completion holds the button weakly, so a button destroyed before the spring ends is not
    // touched.
    anim->completion = [self = QPointer<KXMainButton>(this)](bool) {
        if (self)
            self->setUserInteractionEnabled(true);
    };
    addAnimation(anim, kPositionAnimation);
}

void KXMainButton::setupDefaultColor()
{
    // The images are made at the bounds size of this call; a later resize keeps them at that size.
    const QSizeF size = bounds().size();
    QColor selected = AppColor::mainColor();
    selected.setAlphaF(0.6f);
    setBackgroundImage(ImageHelpers::imageWithRenderColor(AppColor::mainColor(), size), kit::ControlStateNormal);
    setBackgroundImage(ImageHelpers::imageWithRenderColor(selected, size), kit::ControlStateSelected);
    setBackgroundImage(ImageHelpers::imageWithRenderColor(AppColor::disabledGrayColor(), size), kit::ControlStateDisabled);
    setTitleColor(Qt::white, kit::ControlStateNormal);
    setTitleColor(AppColor::whiteColor(128), kit::ControlStateDisabled);
}

void KXMainButton::setupDefaultCorner()
{
    setCornerRadius(4, true);
}

void KXMainButton::startLoading()
{
    // The spinner is made on the first call, or again after the previous one was destroyed, since
    // the QPointer then reads null.
    if (!m_loadingActivity) {
        auto* spinner = new kit::ActivityIndicator(kit::ActivityIndicator::Style::Gray);
        const qreal side = height() * 0.8;
        spinner->setFrame(QRectF(0, 0, side, side));
        spinner->setCenter(boundsCenter());
        addSubview(spinner);
        m_loadingActivity = spinner;
    }
    m_loadingActivity->setHidden(false);
    m_loadingActivity->startAnimating();
    // The title is held weakly because the button may be destroyed while the fade runs.
    QPointer<kit::Label> title(titleLabel());
    kit::View::animate(kTitleFadeSeconds, [title] {
        if (title)
            title->setAlpha(0);
    });
    // Disabled, the button takes no touches until stopLoading().
    setEnabled(false);
}

void KXMainButton::stopLoading()
{
    if (m_loadingActivity) {
        m_loadingActivity->stopAnimating();
        m_loadingActivity->setHidden(true);
    }
    setEnabled(true);
    QPointer<kit::Label> title(titleLabel());
    kit::View::animate(kTitleFadeSeconds, [title] {
        if (title)
            title->setAlpha(1);
    });
}
