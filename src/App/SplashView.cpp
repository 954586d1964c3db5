#include "App/SplashView.h"

#include "kit/Application.h"
#include "kit/ImageView.h"
#include "kit/Resources.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <future>

namespace SplashViewDetail {

struct Preload {
    QString name;
    std::future<QImage> image;
};
Preload g_preload;

QImage decode(const QString& path)
{
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        return image;
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
    const QString base = QFileInfo(path).completeBaseName();
    image.setDevicePixelRatio(base.endsWith(QLatin1String("@3x")) ? 3 : base.endsWith(QLatin1String("@2x")) ? 2 : 1);
    return image;
}

} // namespace SplashViewDetail

void SplashView::preloadLaunchImage()
{
    SplashViewDetail::Preload& preload = SplashViewDetail::g_preload;
    if (preload.image.valid())
        return;
    preload.name = launchImageName(int(kit::Application::shared().screenSize().height()));
    const QString path = kit::resourcePath(preload.name);
    if (path.isEmpty())
        return;
    preload.image = std::async(std::launch::async, SplashViewDetail::decode, path);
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
    const QString name = launchImageName(int(kit::Application::shared().screenSize().height()));
    SplashViewDetail::Preload& preload = SplashViewDetail::g_preload;
    if (preload.image.valid() && preload.name == name)
        m_imageView->setImage(preload.image.get());  // taken once; later splashes load by name
    else
        m_imageView->setImageNamed(name);
}

void SplashView::dismiss()
{
    if (m_dismissing)
        return;
    m_dismissing = true;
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
