#include "Live/Model/LiveVideoView.h"

#include <QPainter>
#include <algorithm>

LiveVideoView::LiveVideoView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview) {}

void LiveVideoView::setImage(const QImage& image)
{
    m_image = image;
    setNeedsDisplay();
}

QRectF LiveVideoView::aspectFillSource(const QSizeF& imageSize, const QSizeF& viewSize)
{
    if (imageSize.isEmpty() || viewSize.isEmpty())
        return QRectF(QPointF(0, 0), imageSize);
    const qreal scale = std::max(viewSize.width() / imageSize.width(), viewSize.height() / imageSize.height());
    const QSizeF shown(viewSize.width() / scale, viewSize.height() / scale);
    return QRectF(QPointF((imageSize.width() - shown.width()) / 2, (imageSize.height() - shown.height()) / 2), shown);
}

void LiveVideoView::draw(QPainter* painter, const QRectF& rect)
{
    if (m_image.isNull() || rect.isEmpty())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(rect, m_image, aspectFillSource(m_image.size(), rect.size()));
}
