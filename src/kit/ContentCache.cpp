#include "kit/ContentCache.h"

#include <QPainter>

#include <cmath>

namespace kit {

namespace ContentCacheDetail {
constexpr int kPhaseSteps = 64;
// Fills of at least this many lines go to the raster engine's worker threads; bands stay below it.
constexpr int kBandLines = 64;
constexpr int kThreadedLines = 96;
// A view larger than this (in device pixels) is drawn directly: its picture would cost more memory than
// the drawing saves.
constexpr qint64 kMaxPixels = 1024 * 1024;

// A device position as a whole pixel and a phase within it (in steps).
struct Snapped {
    qint64 pixel;
    int phase;
};
Snapped snap(qreal devicePosition)
{
    const qint64 steps = std::llround(devicePosition * kPhaseSteps);
    const qint64 pixel = steps >= 0 ? steps / kPhaseSteps : -((-steps + kPhaseSteps - 1) / kPhaseSteps);
    return {pixel, int(steps - pixel * kPhaseSteps)};
}
} // namespace ContentCacheDetail

bool drawDevicePixels(QPainter* painter, const QPointF& devicePoint, const QImage& image, const QRect& source)
{
    const QTransform world = painter->worldTransform();
    if (!world.isInvertible())
        return false;
    // What the device adds below the world transform (its pixel ratio, a widget's place in the window).
    const QTransform base = world.inverted() * painter->deviceTransform();
    if (base.type() > QTransform::TxScale || base.m11() <= 0 || base.m11() != base.m22())
        return false;
    QImage pixels = image;
    pixels.setDevicePixelRatio(base.m11());
    painter->save();
    painter->setWorldTransform(QTransform());
    // One pixel per pixel needs no filtering; with the hint on, the engine samples every pixel.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QPointF at = base.inverted().map(devicePoint);
    if (source.isNull())
        painter->drawImage(at, pixels);
    else
        painter->drawImage(at, pixels, QRectF(source));
    painter->restore();
    return true;
}

void fillRectInBands(QPainter* painter, const QRectF& rect, const QColor& color)
{
    using namespace ContentCacheDetail;
    const QTransform t = painter->deviceTransform();
    const QRectF device = t.mapRect(rect);
    if (color.alpha() == 255 || t.type() > QTransform::TxScale || device.height() < kThreadedLines || t.m22() <= 0) {
        painter->fillRect(rect, color);
        return;
    }
    // Band edges on whole device lines, so that no line is covered twice.
    qreal top = rect.top();
    for (qreal line = std::floor(device.top()) + kBandLines; line < device.bottom(); line += kBandLines) {
        const qreal bottom = (line - t.dy()) / t.m22();
        painter->fillRect(QRectF(rect.left(), top, rect.width(), bottom - top), color);
        top = bottom;
    }
    painter->fillRect(QRectF(rect.left(), top, rect.width(), rect.bottom() - top), color);
}

void ContentCache::clear()
{
    m_image = QImage();
    m_hasLastKey = false;
}

void ContentCache::draw(QPainter* painter, const QRectF& area, quint64 version,
                        const std::function<void(QPainter*)>& paint, Mode mode)
{
    using namespace ContentCacheDetail;
    const QTransform t = painter->deviceTransform();
    if (t.type() == QTransform::TxProject || !t.isInvertible() || area.isEmpty()) {
        paint(painter);
        return;
    }
    const QRectF device = t.mapRect(area);
    if (qint64(device.width() + 2) * qint64(device.height() + 2) > kMaxPixels) {
        clear();
        paint(painter);
        return;
    }
    Key key;
    const Snapped left = snap(device.left());
    const Snapped top = snap(device.top());
    key.version = version;
    key.area = area;
    key.m11 = t.m11();
    key.m12 = t.m12();
    key.m21 = t.m21();
    key.m22 = t.m22();
    const bool sliding = mode != Mode::Exact;
    key.phaseX = sliding ? 0 : left.phase;
    key.phaseY = sliding ? 0 : top.phase;

    const bool cached = !m_image.isNull() && key == m_key;
    const bool seenBefore = mode == Mode::SlidingAtOnce || (m_hasLastKey && key == m_lastKey);
    m_lastKey = key;
    m_hasLastKey = true;
    if (!cached && !seenBefore) {
        paint(painter);
        return;
    }
    if (!cached) {
        const QSize pixels(int(std::ceil(device.right() - qreal(left.pixel))), int(std::ceil(device.bottom() - qreal(top.pixel))));
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            paint(painter);
            return;
        }
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHints(painter->renderHints());
        p.setFont(painter->font());
        p.setPen(painter->pen());
        // The device's own transform, moved by whole pixels to the picture's corner.
        p.setTransform(t * QTransform::fromTranslate(-qreal(left.pixel), -qreal(top.pixel)));
        paint(&p);
        p.end();
        m_image = image;
        m_key = key;
        m_phaseX = left.phase;
        m_phaseY = top.phase;
    }
    QPointF at(qreal(left.pixel), qreal(top.pixel));
    // Made at another phase: the whole device pixel nearest to where the picture's own corner falls now.
    if (sliding && (m_phaseX != left.phase || m_phaseY != top.phase))
        at = QPointF(qreal(std::llround(device.left() - qreal(m_phaseX) / kPhaseSteps)),
                     qreal(std::llround(device.top() - qreal(m_phaseY) / kPhaseSteps)));
    if (!drawDevicePixels(painter, at, m_image))
        paint(painter);
}

} // namespace kit
