// kit::View: the drop shadow, drawn from a blurred picture of the view's shape or content.
#include "kit/View.h"

#include <QPainter>
#include <cmath>
#include <vector>

namespace kit {

namespace ViewShadowDetail {

// Gaussian-like blur of an 8-bit alpha image by three box passes in each direction.
void boxBlur(QImage& img, int radius)
{
    // A radius of zero, which comes from a shadow radius under 1, leaves the image unblurred. The
    // shadow is then a sharp copy of the shape.
    if (radius < 1)
        return;
    const int w = img.width(), h = img.height();
    // One buffer, long enough for a row or a column, holds the unblurred values of the line being
    // worked on. Each line is written in place while the running sum still needs its original
    // neighbours.
    std::vector<int> line(size_t(qMax(w, h)));
    auto pass = [&](bool horizontal) {
        const int n = horizontal ? w : h, lines = horizontal ? h : w;
        // The window holds 2r+1 samples, so radius 2 averages 5 pixels. Samples past either end
        // count as zero while the divisor stays win, so the edges fade toward transparent.
        const int win = radius * 2 + 1;
        for (int l = 0; l < lines; ++l) {
            auto at = [&](int i) -> uchar& {
                return horizontal ? img.scanLine(l)[i] : img.scanLine(i)[l];
            };
            for (int i = 0; i < n; ++i)
                line[size_t(i)] = at(i);
            int sum = 0;
            // Seeds the sum for pixel 0 with samples -r..r. Those before the start add nothing.
            for (int i = -radius; i <= radius; ++i)
                sum += (i >= 0 && i < n) ? line[size_t(i)] : 0;
            for (int i = 0; i < n; ++i) {
                // Writes the average of the window centred on i, then slides it: the sample at i-r
                // leaves and the one at i+r+1 enters, so each pixel costs two updates at any
                // radius. With r=1 and values 9,0,0,0 this writes 3,3,0,0.
                at(i) = uchar(sum / win);
                const int out = i - radius, in = i + radius + 1;
                if (out >= 0)
                    sum -= line[size_t(out)];
                if (in < n)
                    sum += line[size_t(in)];
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
}

} // namespace ViewShadowDetail

void View::setShadowColor(const QColor& color)
{
    if (color == m_shadowColor)
        return;
    prepareGeometryChange();
    m_shadowColor = color;
    // Colour, radius and path are baked into the cached image, so their setters mark it dirty.
    // Offset and opacity are applied only when drawing and leave the cache as it is.
    m_shadowDirty = true;
    update();
}

void View::setShadowOffset(const QPointF& offset)
{
    if (offset == m_shadowOffset)
        return;
    prepareGeometryChange();
    m_shadowOffset = offset;
    update();
}

void View::setShadowRadius(qreal radius)
{
    // Negative radii clamp to zero before the comparison. Setting -3 while the radius is already 0
    // changes nothing.
    radius = qMax<qreal>(0, radius);
    if (radius == m_shadowRadius)
        return;
    prepareGeometryChange();
    m_shadowRadius = radius;
    m_shadowDirty = true;
    update();
}

void View::setShadowOpacity(qreal opacity)
{
    // Clamped to 0..1. It multiplies the painter's opacity when the shadow is drawn, not the
    // cached pixels.
    opacity = qBound<qreal>(0, opacity, 1);
    if (opacity == m_shadowOpacity)
        return;
    prepareGeometryChange();
    m_shadowOpacity = opacity;
    update();
}

void View::setShadowPath(const QPainterPath& path)
{
    if (path == m_shadowPath)
        return;
    prepareGeometryChange();
    m_shadowPath = path;
    m_shadowDirty = true;
    update();
}

QRectF View::shadowRect(const QRectF& rect) const
{
    // The padding leaves room for the blur: three box passes of radius r/2 spread about 1.5r. For
    // example, radius 10 gives ceil(15)+1 = 16 points on each side. paintShadow uses the same
    // formula, so this rect covers the cached image.
    const qreal pad = std::ceil(m_shadowRadius * 1.5) + 1;
    QRectF shape = !m_shadowPath.isEmpty() ? m_shadowPath.boundingRect() : rect;
    return shape.adjusted(-pad, -pad, pad, pad).translated(m_shadowOffset);
}

void View::paintShadow(QPainter* painter, const QRectF& rect)
{
    // The background is read as presented, so an animating colour counts. With no path, no visible
    // background and no content there is nothing to cast a shadow from.
    const QColor bg = presentationBackgroundColor();
    const bool hasBackground = bg.isValid() && bg.alpha() > 0;
    if (m_shadowPath.isEmpty() && !hasBackground && !hasContent())
        return;
    if (m_shadowDirty || m_shadowImage.isNull()) {
        m_shadowDirty = false;
        const qreal pad = std::ceil(m_shadowRadius * 1.5) + 1;
        const QRectF area = (!m_shadowPath.isEmpty() ? m_shadowPath.boundingRect() : rect).adjusted(-pad, -pad, pad, pad);
        // One pixel per point, rounded up, and at least 1×1 so an empty rect still makes a valid
        // image.
        const QSize px(qMax(1, int(std::ceil(area.width()))), qMax(1, int(std::ceil(area.height()))));
        // Images over 4096×4096 pixels are not made: the cached image is emptied and no shadow is
        // drawn. The dirty flag is already cleared, but the null image makes the next paint try
        // again.
        if (qint64(px.width()) * px.height() > 4096LL * 4096LL) {
            m_shadowImage = QImage();
            return;
        }
        QImage shapeImg(px, QImage::Format_ARGB32_Premultiplied);
        shapeImg.fill(Qt::transparent);
        {
            QPainter sp(&shapeImg);
            sp.setRenderHint(QPainter::Antialiasing);
            sp.translate(-area.topLeft());
            // The shape is chosen in this order: the explicit path, else the view's shape filled
            // solid when it has a background, else the view's own drawing, whose alpha then shapes
            // the shadow.
            if (!m_shadowPath.isEmpty()) {
                sp.fillPath(m_shadowPath, Qt::black);
            } else if (hasBackground) {
                sp.fillPath(shape(), Qt::black);
            } else {
                draw(&sp, rect);
            }
        }
        // Only coverage is kept; the colour of the drawn shape is discarded.
        QImage alpha = shapeImg.convertToFormat(QImage::Format_Alpha8);
        ViewShadowDetail::boxBlur(alpha, qMax(0, qRound(m_shadowRadius / 2)));
        QImage colored(px, QImage::Format_ARGB32_Premultiplied);
        const QColor c = m_shadowColor.toRgb();
        for (int y = 0; y < px.height(); ++y) {
            const uchar* a = alpha.constScanLine(y);
            auto* out = reinterpret_cast<QRgb*>(colored.scanLine(y));
            for (int x = 0; x < px.width(); ++x) {
                // The output is premultiplied, so each channel is scaled by the final alpha.
                // Blurred alpha 128 with an opaque pure red gives aa=128 and red 128.
                const int aa = a[x] * c.alpha() / 255;
                out[x] = qRgba(c.red() * aa / 255, c.green() * aa / 255, c.blue() * aa / 255, aa);
            }
        }
        m_shadowImage = colored;
        // Stored without the offset, so moving the shadow only translates it at draw time.
        m_shadowImageRect = QRectF(area.topLeft(), QSizeF(px));
    }
    if (m_shadowImage.isNull())
        return;
    painter->save();
    painter->setOpacity(painter->opacity() * m_shadowOpacity);
    // The blurred shape is made at one pixel per point; its copy at the device's scale is kept too.
    if (!m_shadowCache)
        m_shadowCache = std::make_unique<ContentCache>();
    const QRectF placed = m_shadowImageRect.translated(m_shadowOffset);
    // The image's cache key changes whenever a new image is built, which tells the scaled-copy
    // cache its copy is stale.
    m_shadowCache->draw(painter, placed, quint64(m_shadowImage.cacheKey()), [this, &placed](QPainter* p) {
        p->drawImage(placed, m_shadowImage);
    });
    painter->restore();
}

} // namespace kit
