#pragma once
#include "kit/View.h"

#include <QString>

namespace kit {
class ImageView;
}
class SplashView;

class SplashViewDelegate {
public:
    virtual ~SplashViewDelegate() = default;
    virtual void splashViewDismissed(SplashView* splashView) = 0;
};

// The launch picture over the first screen until the automatic login decides. The picture is chosen by the
// screen height; dismiss() grows it by 1.2 while fading it out over 0.6 s, then tells the delegate or, with
// none, removes itself.
class SplashView : public kit::View {
    Q_OBJECT
public:
    static constexpr qreal kDismissSeconds = 0.6;

    explicit SplashView(const QRectF& frame);

    // The launch picture for a screen height in points.
    static QString launchImageName(int screenHeight);
    // Starts decoding the launch picture for the current screen on a worker thread, so that the splash made
    // later finds it ready (the launch steps run meanwhile). Main thread; once.
    static void preloadLaunchImage();
    // Whether that picture is still being decoded (a splash made now would wait for it).
    static bool isLaunchImageDecoding();

    void dismiss();
    bool isDismissing() const { return m_dismissing; }
    kit::ImageView* imageView() const { return m_imageView; }

    SplashViewDelegate* delegate = nullptr;

private:
    kit::ImageView* m_imageView = nullptr;
    bool m_dismissing = false;
};
