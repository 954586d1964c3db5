/*
 * Keeps the newest frame and paints it so that it fills the view with its aspect kept. While
 * painting, the view measures its size in device pixels and emits pictureSizeChanged when that
 * size changes, so a producer can deliver frames at that size. A frame whose centred crop matches
 * that size, painted with a transform that only translates or scales, is copied pixel for pixel
 * through kit::drawDevicePixels. Any other frame is drawn scaled with smooth sampling.
 */
#include "Live/Model/LiveVideoView.h"

#include "kit/ContentCache.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

LiveVideoView::LiveVideoView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview) {}

void LiveVideoView::setImage(const QImage& image)
{
    m_image = image;
    setNeedsDisplay();
}

QRectF LiveVideoView::aspectFillSource(const QSizeF& imageSize, const QSizeF& viewSize)
{
    // An empty size returns the whole image, which avoids dividing by zero in the scale below.
    if (imageSize.isEmpty() || viewSize.isEmpty())
        return QRectF(QPointF(0, 0), imageSize);
    // Example: a 1280x720 image in a 360x640 view gives the scales 0.28125 and 0.8889. The larger
    // one wins, so shown is 405x720 and the source is x 437.5, y 0, 405x720: the sides are cut
    // off.
    const qreal scale = std::max(viewSize.width() / imageSize.width(), viewSize.height() / imageSize.height());
    const QSizeF shown(viewSize.width() / scale, viewSize.height() / scale);
    return QRectF(QPointF((imageSize.width() - shown.width()) / 2, (imageSize.height() - shown.height()) / 2), shown);
}

void LiveVideoView::draw(QPainter* painter, const QRectF& rect)
{
    const QTransform device = painter->deviceTransform();
    // The transform types are ordered TxNone, TxTranslate, TxScale, so this check excludes
    // rotation, shear and projection, the cases where the mapped rect is not a true pixel size.
    const bool upright = device.type() <= QTransform::TxScale;
    if (upright) {
        const QSizeF mapped = device.mapRect(rect).size();
        const QSize pixels(qRound(mapped.width()), qRound(mapped.height()));
        // An empty size is never emitted, so listeners are never asked for pictures of zero
        // pixels.
        if (pixels != m_pictureSize && !pixels.isEmpty()) {
            m_pictureSize = pixels;
            Q_EMIT pictureSizeChanged(pixels);
        }
    }
    if (m_image.isNull() || rect.isEmpty())
        return;
    const QRectF source = aspectFillSource(m_image.size(), rect.size());
    // A picture made for this size maps one pixel to one pixel: the middle part is copied as it is.
    if (upright && std::abs(source.width() - m_pictureSize.width()) < 0.5
        && std::abs(source.height() - m_pictureSize.height()) < 0.5) {
        // The device origin is rounded and the crop origin floored to whole pixels; for example, a
        // source x of 437.5 copies from column 437.
        const QPointF at = device.map(rect.topLeft());
        const QRect middle(QPoint(int(std::floor(source.x())), int(std::floor(source.y()))), m_pictureSize);
        // When the device copy fails, painting falls through to the scaled drawing below.
        if (kit::drawDevicePixels(painter, QPointF(std::round(at.x()), std::round(at.y())), m_image, middle))
            return;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(rect, m_image, source);
}
