#pragma once
#include "kit/View.h"

namespace kit {
class ImageView;
}

// An animated logo: the 18 frames "app_logo_animation_0.png" to "..._17.png" played once a second, without
// end, centred in the view.
class LoadingLogoView : public kit::View {
    Q_OBJECT
public:
    static constexpr int kFrameCount = 18;
    static constexpr qreal kLoopSeconds = 1.0;

    explicit LoadingLogoView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    void setup();
    kit::ImageView* logoView() const { return m_logoView; }

private:
    kit::ImageView* m_logoView = nullptr;
};
