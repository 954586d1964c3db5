#pragma once
#include "kit/ActivityIndicator.h"
#include "kit/Button.h"

#include <QPointer>
#include <QString>

namespace kit {
class ActivityIndicator;
}

// The application's standard button: shrinks while pressed and springs back when released inside, shakes
// on a refused input, has an optional default look (palette colours, rounded corners) and a loading state
// with a spinner in place of the title.
class KXMainButton : public kit::Button {
    Q_OBJECT
public:
    static inline const QString kLayerScaleSmallAnimation = QStringLiteral("layerScaleSmallAnimation");
    static inline const QString kLayerScaleSpringAnimation = QStringLiteral("layerScaleSpringAnimation");
    static inline const QString kLayerScaleDefaultAnimation = QStringLiteral("layerScaleDefaultAnimation");
    static inline const QString kPositionAnimation = QStringLiteral("positionAnimation");
    static constexpr qreal kPressedScale = 0.95;
    static constexpr double kTweenSeconds = 0.4;
    static constexpr double kSpringBounciness = 18;
    static constexpr double kSpringVelocity = 3;
    static constexpr double kShakeVelocity = 2000;
    static constexpr double kShakeBounciness = 20;
    static constexpr double kTitleFadeSeconds = 0.25;

    // A new button (of zero size).
    static KXMainButton* button();
    explicit KXMainButton(const QRectF& frame = QRectF(), kit::View* superview = nullptr);
    ~KXMainButton() override;

    // The loading spinner, made by the first startLoading().
    kit::ActivityIndicator* loadingActivity() const { return m_loadingActivity; }
    QString textString;
    bool jumping() const { return m_jumping; }

    // Press feedback: touch down and drag enter shrink, touch up inside springs back, drag exit returns.
    void setup();
    // A tween of the scale to 0.95 by 0.95.
    void scaleToSmall();
    // A spring of the scale to 1 by 1 (initial velocity 3, bounciness 18).
    void scaleAnimation();
    // A tween of the scale to 1 by 1.
    void scaleToDefault();
    // A horizontal spring back to where the button is (initial velocity 2000, bounciness 20); when it ends
    // the button takes touches again.
    void shake();
    // Background images of the current bounds size: the main colour (normal), the main colour at alpha 0.6
    // (selected), light grey (disabled); title white (normal) and white at alpha 0.5 (disabled).
    void setupDefaultColor();
    // Corner radius 4, clipping.
    void setupDefaultCorner();
    // Shows and starts the spinner (made on the first call: a square 0.8 x the height, centred), fades the
    // title out in 0.25 s and disables the button.
    void startLoading();
    // Stops and hides the spinner, enables the button and fades the title in in 0.25 s.
    void stopLoading();
    void jump() { m_jumping = true; }
    void stopJump() { m_jumping = false; }

private:
    QPointer<kit::ActivityIndicator> m_loadingActivity;
    bool m_jumping = false;
};
