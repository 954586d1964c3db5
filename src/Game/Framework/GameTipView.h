#pragma once
#include "kit/View.h"

#include <QPointer>

#include "kit/ImageView.h"

// The tip banner: a background picture with one tip picture on it that springs in and shrinks away.
class GameTipView : public kit::View {
    Q_OBJECT
public:
    static inline const QString kBackgroundImage = QStringLiteral("game_tip_bg.png");
    static inline const QString kShowAnimation = QStringLiteral("show");
    static constexpr double kShowBounciness = 12;
    static constexpr double kHideSeconds = 0.2;

    explicit GameTipView(const QRectF& frame, kit::View* superview = nullptr);

    kit::ImageView* imgBackground() const { return m_imgBackground; }
    kit::ImageView* imgTip() const { return m_imgTip; }
    QPointF imgCenter() const { return m_imgCenter; }

    // Replaces the tip picture with the named one (the background alone when there is none) and springs
    // the banner's scale from 0 to 1; not animated, the banner stands at full size at once.
    void showTip(const QString& imageName, bool animated = true);
    // Shrinks the banner to scale 0 in 0.2 s; it stays unhidden for the next tip.
    void hide();

private:
    // The banner's pictures at their own size, centred on the banner.
    void placePictures();

    QPointer<kit::ImageView> m_imgBackground;
    QPointer<kit::ImageView> m_imgTip;
    QPointF m_imgCenter;
};
