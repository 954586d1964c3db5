/*
 * Chooses the launch picture by screen height and animates it away. The preload, the decoding
 * check and the constructor all derive the name through launchImageName() from the same truncated
 * screen height, so they agree on one picture.
 */
#include "App/SplashView.h"

#include "kit/Application.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Window.h"

#include <QPointer>

void SplashView::preloadLaunchImage()
{
    kit::ImageCache::preloadNamed({launchImageName(int(kit::Application::shared().screenSize().height()))},
                                  kit::Window::shownPixelRatio());
}

bool SplashView::isLaunchImageDecoding()
{
    return kit::ImageCache::isPreloading(launchImageName(int(kit::Application::shared().screenSize().height())));
}

QString SplashView::launchImageName(int screenHeight)
{
    switch (screenHeight) {
    case 568: return QStringLiteral("LaunchImage-700-568h@2x.png");
    case 667: return QStringLiteral("LaunchImage-800-667h@2x.png");
    case 736: return QStringLiteral("LaunchImage-800-Portrait-736h@3x.png");
    default: return QStringLiteral("LaunchImage-700@2x.png");
    }
}

SplashView::SplashView(const QRectF& frame) : kit::View(frame)
{
    m_imageView = new kit::ImageView(bounds(), this);
    // Shown once: its memory goes with the splash.
    m_imageView->setImage(
        kit::ImageCache::imageWithContentsOfNamed(launchImageName(int(kit::Application::shared().screenSize().height()))));
}

void SplashView::dismiss()
{
    // A second call while the animation runs does nothing, so the completion runs once.
    if (m_dismissing)
        return;
    m_dismissing = true;
    // The completion can come after the splash is gone; self is then null and nothing more
    // happens.
    QPointer<SplashView> self(this);
    kit::View::animate(
        kDismissSeconds,
        [this] {
            setTransformScale(1.2, 1.2);
            setAlpha(0);
        },
        [self](bool) {
            if (!self)
                return;
            if (self->delegate) {
                self->delegate->splashViewDismissed(self);
            } else {
                self->removeFromSuperview();
                self->deleteLater();
            }
        });
}
