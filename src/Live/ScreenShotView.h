#pragma once
#include "Live/ScreenShotDelegate.h"
#include "kit/View.h"
#include "kit/WeakDelegate.h"

namespace kit {
class Button;
class ImageView;
}

// The screenshot preview: the picture on a light card over a dimmed screen, a share area under the picture
// and a close button below the card. Both controls report to the delegate only; without one they do nothing.
class ScreenShotView : public kit::View {
    Q_OBJECT
public:
    static inline const QString kShareTitle = QStringLiteral("分享");
    static inline const QString kPlaceholderImage = QStringLiteral("about_us_bgimg");
    static inline const QString kShareIcon = QStringLiteral("fenxiang");
    static inline const QString kCloseImage = QStringLiteral("close_b");
    static constexpr qreal kCardTop = 44;
    static constexpr qreal kCardSide = 19;
    static constexpr qreal kCardBottom = 105;
    static constexpr qreal kPictureInset = 5;
    static constexpr qreal kPictureBottom = 70;
    static constexpr qreal kShareWidth = 38;

    explicit ScreenShotView(const QRectF& frame, kit::View* superview = nullptr);

    ScreenShotDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(ScreenShotDelegate* delegate) { m_delegate.set(delegate); }

    kit::ImageView* screenshotImageView = nullptr;
    kit::View* cardView() const { return m_card; }
    kit::View* shareArea() const { return m_shareArea; }
    kit::Button* closeButton() const { return m_closeButton; }

    // The share area's tap and the close button's action.
    void tapShareView();
    void clickCancelButton();

private:
    void createUI();

    kit::WeakDelegate<ScreenShotDelegate> m_delegate;
    kit::View* m_card = nullptr;
    kit::View* m_shareArea = nullptr;
    kit::Button* m_closeButton = nullptr;
};
