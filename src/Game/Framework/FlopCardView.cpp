/*
 * Reveals a card in one of two ways. flop fades the card's back in or out and toggles the open
 * state, clearing the curl step when it closes. A curl goes curlUp or curlUpFromLeftCorner, then
 * curlStyle, then curl: curlStyle sets the reset angle and radius and the step's target, and curl
 * makes one page-curl view on demand that draws the back on its front, the face on its reverse and
 * a fixed picture beneath, then moves its cylinder. When step 3 finishes, the curl view is
 * removed, the card is open and its face fades in.
 */
#include "Game/Framework/FlopCardView.h"

#include "kit/Animation.h"
#include "kit/Clock.h"
#include "kit/ImageCache.h"

#include <QtMath>

namespace FlopCardViewDetail {

// Duration of curl steps 0 to 2; step 3 uses kOpenSeconds.
constexpr double kStepSeconds = 0.5;
constexpr double kOpenSeconds = 0.2;
// Delay before the card's own faces are hidden once a curl starts.
constexpr qint64 kHideFacesMs = 100;
constexpr double kShowFrontSeconds = 0.5;

kit::BasicAnimation* opacityTween(double to, double duration)
{
    auto* tween = new kit::BasicAnimation;
    tween->keyPath = QStringLiteral("opacity");
    tween->to = to;
    tween->duration = duration;
    return tween;
}

} // namespace FlopCardViewDetail

FlopCardView::FlopCardView() = default;

FlopCardView::~FlopCardView() = default;

// ---- fade ---------------------------------------------------------------------------------------------------

void FlopCardView::flop()
{
    flop(0);
}

void FlopCardView::flop(double duration)
{
    if (m_cardBack) {
        // An open card gets its back again (opacity 1); a closed one loses it (0).
        const double to = m_open ? 1 : 0;
        if (duration <= 0) {
            // A zero duration drops any running flop fade so it cannot carry on past the opacity
            // set here.
            m_cardBack->removeAnimationForKey(kFlopAnimation);
            m_cardBack->setAlpha(to);
        } else {
            m_cardBack->addAnimation(FlopCardViewDetail::opacityTween(to, duration), kFlopAnimation);
        }
    }
    m_open = !m_open;
    // A card that is closed again has no curl step left.
    if (!m_open) {
        m_isCurl = false;
        m_curlLevel = 0;
    }
    setUpFrontContent();
}

// ---- curl ---------------------------------------------------------------------------------------------------

double FlopCardView::curlUpFactor(qint64 level)
{
    // Step 0 puts the cylinder at the card's top edge (factor 1), where resetCurlView also puts
    // it; steps 1 and 2 bring it near the bottom and step 3 half a height below it; any other
    // level gets 0.1.
    switch (level) {
    case 0: return 1.0;
    case 1: return 0.06;
    case 2: return 0.01;
    case 3: return -0.5;
    default: return 0.1;
    }
}

double FlopCardView::curlUpFromLeftCornerFactor(qint64 level)
{
    // The same steps for the left-corner curl, which reaches a full height below the bottom at
    // step 3.
    switch (level) {
    case 0: return 1.0;
    case 1: return -0.1;
    case 2: return -0.2;
    case 3: return -1.0;
    default: return 0.1;
    }
}

void FlopCardView::curlUp(qint64 level, std::function<void(CardView*)> completion)
{
    // E.g. step 1 on a 100-point-high card aims the cylinder at (width, 6).
    curlStyle(M_PI, 5, width(), curlUpFactor(level), level, std::move(completion));
}

void FlopCardView::curlUpFromLeftCorner(qint64 level, std::function<void(CardView*)> completion)
{
    curlStyle(1.15 * M_PI, 50, 0, curlUpFromLeftCornerFactor(level), level, std::move(completion));
}

void FlopCardView::curlStyle(double angle, double radius, qreal x, double factor, qint64 level,
                             std::function<void(CardView*)> completion)
{
    m_curlAngle = angle;
    m_curlRadius = radius;
    const double duration = level == kOpenLevel ? FlopCardViewDetail::kOpenSeconds : FlopCardViewDetail::kStepSeconds;
    curl(level, QPointF(x, factor * height()), duration, std::move(completion));
}

void FlopCardView::resetCurlView()
{
    if (m_curlView)
        m_curlView->setCylinder(QPointF(0, height()), m_curlAngle, m_curlRadius, 0);
}

void FlopCardView::curl(qint64 level, const QPointF& CylinderPosition, double duration,
                        std::function<void(CardView*)> completion)
{
    if (level > kOpenLevel || level < 0 || m_open)
        return;
    // The curl view is made once and reused for later steps until the card opens.
    if (!m_curlView) {
        auto* page = new kit::PageCurlView(bounds(), needBlurOnBack);
        page->setPageOpaque(false);
        page->setClipsToBounds(true);
        page->setCornerRadius(kCornerRadius);
        page->drawViewOnFrontOfPage(m_cardBack);
        page->drawViewOnBackOfPage(m_cardFront, needVerticalFlipOnBack);
        kit::ImageView beneath(kit::ImageCache::imageNamed(kNextPageImage));
        beneath.setFrame(bounds());
        beneath.setContentMode(kit::ContentMode::ScaleToFill);
        page->drawViewOnNextPage(&beneath);
        m_curlView = page;
        resetCurlView();
    }
    QPointer<FlopCardView> self(this);
    // The move keeps the view's current angle and uses the fixed kStepRadius; m_curlAngle and
    // m_curlRadius only matter for a reset.
    m_curlView->setCylinder(CylinderPosition, m_curlView->cylinderAngle(), kStepRadius, duration,
                            [self, completion](bool finished) {
                                // The card may be gone by the time the move ends.
                                if (!self)
                                    return;
                                if (finished && self->m_curlView) {
                                    self->m_curlView->stopAnimating();
                                    // Compares the card's latest requested step, not a level
                                    // captured in the closure.
                                    if (self->m_curlLevel == kOpenLevel) {
                                        self->m_curlView->removeFromSuperviewAndDelete();
                                        self->m_curlView = nullptr;
                                        self->m_open = true;
                                        self->resetCurlView();
                                        if (self->m_cardFront)
                                            self->m_cardFront->addAnimation(
                                                FlopCardViewDetail::opacityTween(1, FlopCardViewDetail::kShowFrontSeconds),
                                                kShowAnimation);
                                        self->setUpFrontContent();
                                    }
                                }
                                // The completion runs whether or not the move finished, but not
                                // when the card is gone.
                                if (completion)
                                    completion(self);
                            });
    addSubview(m_curlView);
    m_curlView->startAnimating();
    // The page now draws both faces: the card's own ones step aside.
    kit::Clock::shared().afterDelay(this, FlopCardViewDetail::kHideFacesMs, [self] {
        if (!self)
            return;
        if (self->m_cardBack)
            self->m_cardBack->setAlpha(0);
        if (self->m_cardFront)
            self->m_cardFront->setAlpha(0);
    });
    // The swipe handlers step up or down from this level.
    m_curlLevel = level;
    m_isCurl = true;
}

// ---- swipes -------------------------------------------------------------------------------------------------

void FlopCardView::setSwpieControl(bool on)
{
    // Repeating the current setting adds or removes nothing, so recognisers are never doubled.
    if (on == m_swpieControl)
        return;
    m_swpieControl = on;
    if (on) {
        auto* down = new kit::SwipeGestureRecognizer([this](kit::GestureRecognizer* r) { handleSwipeDown(r); });
        down->direction = kit::SwipeGestureRecognizer::DirectionDown;
        auto* up = new kit::SwipeGestureRecognizer([this](kit::GestureRecognizer* r) { handleSwipeUp(r); });
        up->direction = kit::SwipeGestureRecognizer::DirectionUp;
        addGestureRecognizer(down);
        addGestureRecognizer(up);
        m_swpieDown = down;
        m_swipeUp = up;
    } else {
        if (m_swpieDown)
            removeGestureRecognizer(m_swpieDown);
        if (m_swipeUp)
            removeGestureRecognizer(m_swipeUp);
        m_swpieDown = nullptr;
        m_swipeUp = nullptr;
    }
}

void FlopCardView::handleSwipeUp(kit::GestureRecognizer*)
{
    // The closure can veto the step; once step 3 opens the card, swipes do nothing.
    if (!m_open && swipeUpBlock && swipeUpBlock(this))
        curlUp(m_curlLevel + 1);
}

void FlopCardView::handleSwipeDown(kit::GestureRecognizer*)
{
    // A swipe down at step 0 asks for -1, which curl refuses.
    if (!m_open && swipeDownBlock && swipeDownBlock(this))
        curlUp(m_curlLevel - 1);
}
