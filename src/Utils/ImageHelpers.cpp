/*
 * Builds pictures sized in points. canvas makes a blank picture whose pixel size is the point size
 * times a scale and whose device pixel ratio is that scale, so a painter can draw on it in points.
 * drawn stretches a source over such a canvas, and jpeg encodes a picture to memory. The public
 * routines start from canvas, take their sizes from pointSize, and use either scale 1 or the
 * screen scale from kit::Application. compressImage re-encodes at falling JPEG quality until the
 * data fits.
 */
#include "Utils/ImageHelpers.h"

#include "kit/Application.h"
#include "kit/View.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace ImageHelpersDetail {

// A transparent (or opaque) picture of size points at scale, ready to be painted in points.
QImage canvas(const QSizeF& size, qreal scale, bool opaque)
{
    // Pixel sizes are rounded, not truncated: 60 x 70 points at scale 2 give 120 x 140 pixels, and
    // 10.4 points at scale 1.5 give lround(15.6) = 16. A side that rounds to 0 or less gives a
    // null picture, which each caller checks.
    const int w = int(std::lround(size.width() * scale));
    const int h = int(std::lround(size.height() * scale));
    if (w <= 0 || h <= 0)
        return QImage();
    QImage out(w, h, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    out.fill(opaque ? Qt::black : Qt::transparent);
    out.setDevicePixelRatio(scale);
    return out;
}

QImage drawn(const QImage& image, const QSizeF& size, qreal scale)
{
    QImage out = canvas(size, scale, false);
    // A null source still yields the blank transparent canvas of the requested size; only an empty
    // size gives a null picture.
    if (out.isNull() || image.isNull())
        return out;
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The whole canvas is the target, so the aspect ratio is not kept.
    p.drawImage(QRectF(QPointF(0, 0), size), image);
    return out;
}

QByteArray jpeg(const QImage& image, float quality)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // Quality on a 0 to 1 scale becomes Qt's 0 to 100 scale, so 0.3 gives 30; anything that rounds
    // outside that range is clamped.
    const int q = std::clamp(int(std::lround(double(quality) * 100)), 0, 100);
    image.save(&buffer, "JPEG", q);
    return data;
}

} // namespace ImageHelpersDetail

QSizeF ImageHelpers::pointSize(const QImage& image)
{
    if (image.isNull())
        return QSizeF(0, 0);
    // 200 x 100 pixels at ratio 2 are 100 x 50 points.
    return QSizeF(image.size()) / image.devicePixelRatio();
}

QImage ImageHelpers::screenShoot(kit::View* view)
{
    if (!view)
        return QImage();
    return view->snapshotImage(1.0, true);
}

QImage ImageHelpers::imageWithImage(const QImage& image, const QSizeF& size)
{
    return ImageHelpersDetail::drawn(image, size, 1.0);
}

QImage ImageHelpers::scaleDown(const QImage& image, const QSizeF& size)
{
    return ImageHelpersDetail::drawn(image, size, kit::Application::shared().screenScale());
}

QImage ImageHelpers::scaleDown(const QImage& image, float factor)
{
    // Factor 0.5 on a 100 x 50 point picture asks for 50 x 25 points, drawn at the screen scale.
    return scaleDown(image, pointSize(image) * double(factor));
}

QImage ImageHelpers::imageWithRenderColor(const QColor& color, const QSizeF& size)
{
    QImage out = ImageHelpersDetail::canvas(size, 1.0, false);
    if (!out.isNull())
        out.fill(color);
    return out;
}

QImage ImageHelpers::imageWithRenderColor(const QColor& color, const QSizeF& size, bool)
{
    return imageWithRenderColor(color, size);
}

QImage ImageHelpers::imageWithNewSize(const QImage& image, const QSizeF& size, int resizeOption)
{
    const QSizeF own = pointSize(image);
    const qreal w = own.width(), h = own.height();
    const qreal W = size.width(), H = size.height();
    // A 40 x 30 point image asked for at 100 x 80 gives 40 < 80, so it comes back as it is, at its
    // own size and scale.
    if (std::max(w, h) < std::min(W, H))
        return image;
    QImage out = ImageHelpersDetail::canvas(size, kit::Application::shared().screenScale(), false);
    if (out.isNull() || image.isNull() || w <= 0 || h <= 0)
        return out;
    QRectF target;
    if (resizeOption == Fit) {
        // Fit: a 200 x 100 image in 100 x 80 gives s = 80 / 200 = 0.4, an 80 x 40 rectangle at
        // (10, 20).
        const qreal s = std::min(W, H) / std::max(w, h);
        target = QRectF(W / 2 - w * s / 2, H / 2 - h * s / 2, w * s, h * s);
    } else {
        // Fill: the same image gives s = 100 / 100 = 1, a 200 x 100 rectangle at (0, -10);
        // whatever lies outside the canvas is cut off.
        const qreal s = std::max(W, H) / std::min(w, h);
        target = QRectF(0, H / 2 - h * s / 2, w * s, h * s);
    }
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, image);
    return out;
}

QImage ImageHelpers::cutImageWithRadius(int r, const QImage& img)
{
    const QSizeF size = pointSize(img);
    QImage out = ImageHelpersDetail::canvas(size, 1.0, false);
    if (out.isNull())
        return out;
    QPainterPath path;
    // Both corner radii are 2 x r in points, so r = 5 rounds the corners by 10.
    path.addRoundedRect(QRectF(QPointF(0, 0), size), 2.0 * r, 2.0 * r);
    QPainter p(&out);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.setClipPath(path);
    p.drawImage(QRectF(QPointF(0, 0), size), img);
    return out;
}

QImage ImageHelpers::compressImage(const QImage& image, qint64 maxFileSize)
{
    // Single-precision steps, as the qualities 0.3, 0.2, 0.1 and finally about 0 come out of them.
    float quality = 0.3f;
    QByteArray data = ImageHelpersDetail::jpeg(image, quality);
    // Each pass encodes the full image again. The loop stops at the first data within maxFileSize,
    // or after the lowest quality, whose data is used even when it is still too long.
    while (data.size() > maxFileSize && quality > 0.1f) {
        quality -= 0.1f;
        data = ImageHelpersDetail::jpeg(image, quality);
    }
    // The caller gets a decoded picture that carries the JPEG loss, not the byte data or its
    // length.
    return QImage::fromData(data, "JPEG");
}
