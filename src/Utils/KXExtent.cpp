/*
 * Turns picture addresses into URLs for image views, and wraps kit::View's frame, corner, border
 * and mask calls. resourceURL is the single point where addresses become URLs; every
 * showWebImageWithURL overload goes through the four-argument one, which calls it. The frame
 * routines read the frame, change one part and write it back, and need a non-null view.
 */
#include "Utils/KXExtent.h"

#include "Login/Model/LoginModel.h"
#include "Utils/SessionProvider.h"
#include "kit/Geometry.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/View.h"

#include <QUrl>

QUrl KXExtent::resourceURL(const QString& address)
{
    if (address.isEmpty())
        return {};
    // The test looks for the letters anywhere in the address, not just at its start, so any
    // address holding them is parsed as a full URL. If that URL has no http or https scheme, the
    // result is empty.
    if (address.contains(QLatin1String("http"))) {
        // Pictures of other users come from the web only: nothing from local files or other schemes.
        const QUrl url(address);
        const QString scheme = url.scheme().toLower();
        return scheme == QLatin1String("http") || scheme == QLatin1String("https") ? url : QUrl();
    }
    const LoginModel* session = SessionProvider::session();
    if (!session)
        return {};
    // A resource path stays on the resource host whatever it holds ("@other.host/..." after a base
    // without a closing slash would name another host).
    const QUrl base(session->res_url);
    // The base and the address are joined as text, with no slash added between them. The result
    // must then match the base in scheme, host, port and user info.
    const QUrl url(QStringLiteral("%1%2").arg(session->res_url, address));
    const bool sameHost = url.scheme() == base.scheme() && url.host() == base.host() && url.port() == base.port()
                          && url.userInfo() == base.userInfo();
    return sameHost ? url : QUrl();
}

void KXExtent::changeX(kit::View* view, qreal dx)
{
    view->setFrame(view->frame().translated(dx, 0));
}

void KXExtent::changeY(kit::View* view, qreal dy)
{
    view->setFrame(view->frame().translated(0, dy));
}

void KXExtent::changeWidth(kit::View* view, qreal dw)
{
    QRectF f = view->frame();
    // The origin stays put, so the view grows to the right; a negative amount shrinks it.
    f.setWidth(f.width() + dw);
    view->setFrame(f);
}

void KXExtent::changeHeight(kit::View* view, qreal dh)
{
    QRectF f = view->frame();
    f.setHeight(f.height() + dh);
    view->setFrame(f);
}

void KXExtent::updateWidth(kit::View* view, qreal width)
{
    QRectF f = view->frame();
    f.setWidth(width);
    view->setFrame(f);
}

void KXExtent::updateHeight(kit::View* view, qreal height)
{
    QRectF f = view->frame();
    f.setHeight(height);
    view->setFrame(f);
}

void KXExtent::setCornerRadius(kit::View* view, qreal radius, bool masksToBounds)
{
    view->setCornerRadius(radius, masksToBounds);
}

void KXExtent::setBorderColor(kit::View* view, const QColor& color, qreal width)
{
    view->setBorder(color, width);
}

qreal KXExtent::centerXOfSelf(const kit::View* view)
{
    // This is half the frame's size, so it is the centre in the view's own coordinates, not in its
    // parent's.
    return view->frame().width() / 2;
}

qreal KXExtent::centerYOfSelf(const kit::View* view)
{
    return view->frame().height() / 2;
}

QPointF KXExtent::centerOfSelf(const kit::View* view)
{
    return QPointF(centerXOfSelf(view), centerYOfSelf(view));
}

float KXExtent::radian(const kit::View* view)
{
    return float(view->radian());
}

void KXExtent::addRoundedCorners(kit::View* view, int corners, const QSizeF& radii)
{
    addRoundedCorners(view, corners, radii, view->bounds());
}

void KXExtent::addRoundedCorners(kit::View* view, int corners, const QSizeF& radii, const QRectF& rect)
{
    // Only radii.width() is used; the height of radii has no effect.
    view->setMaskPath(kit::roundedRectPath(rect, corners, radii.width()));
}

void KXExtent::showWebImageWithURL(kit::ImageView* imageView, const QString& address, const QString& placeHolder,
                                   std::function<void(const QImage&)> completed)
{
    // With no view, or with both strings empty, the method returns before anything is requested,
    // so completed never runs.
    if (!imageView || (placeHolder.isEmpty() && address.isEmpty()))
        return;
    // An empty placeholder name gives a null image, which is handed to the image view as it is.
    const QImage placeholder = placeHolder.isEmpty() ? QImage() : kit::ImageCache::imageNamed(placeHolder);
    // An address that resourceURL rejects still reaches the image view, as an empty URL.
    imageView->setImageWithURL(resourceURL(address), placeholder, std::move(completed));
}

void KXExtent::showWebImageWithURL(kit::ImageView* imageView, const QString& address,
                                   std::function<void(const QImage&)> completed)
{
    showWebImageWithURL(imageView, address, kPlaceholder, std::move(completed));
}

void KXExtent::showWebImageWithURL(kit::ImageView* imageView, const QString& address)
{
    showWebImageWithURL(imageView, address, kPlaceholder, {});
}

void KXExtent::showLevelImageWithName(kit::ImageView* imageView, const QString& level)
{
    // Level "3" becomes the resource name "lv3"; a null view does nothing.
    if (imageView)
        imageView->setImageNamed(QStringLiteral("lv%1").arg(level));
}
