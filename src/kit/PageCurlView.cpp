#include "kit/PageCurlView.h"

#include "kit/Animation.h"
#include "kit/Application.h"
#include "kit/ImageView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QtMath>
#include <cmath>

namespace kit {

namespace PageCurlViewDetail {

// Arc length of one strip of the rolled part, in points: thin enough that the chords of the cylinder read
// as a smooth curve at two pixels per point.
constexpr qreal kStripLength = 1.5;
constexpr int kMinStrips = 8;
constexpr int kMaxStrips = 96;
// Strips overlap by this much so that no seam shows between them.
constexpr qreal kOverlap = 0.4;
// Width of the shadow that the rolled page casts on the next page.
constexpr qreal kShadowWidth = 10;
// Distances below this count as on the axis.
constexpr qreal kOnAxis = 1e-9;

struct Cylinder {
    QPointF position;
    qreal angle = 0;
    qreal radius = 1;
    QPointF normal() const { return QPointF(std::sin(angle), -std::cos(angle)); }
    QPointF axis() const { return QPointF(std::cos(angle), std::sin(angle)); }
    qreal distance(const QPointF& p) const
    {
        const QPointF n = normal();
        return (p.x() - position.x()) * n.x() + (p.y() - position.y()) * n.y();
    }
    // Where a point at distance d beyond the axis is seen (also as a distance beyond the axis).
    qreal seenAt(qreal d) const
    {
        if (d <= 0)
            return d;
        if (d <= M_PI * radius)
            return radius * std::sin(d / radius);
        return M_PI * radius - d;
    }
};

qreal dot(const QPointF& a, const QPointF& b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// The part of a convex polygon where dot(p, n) >= c (keepGreater) or <= c.
QPolygonF clipHalfPlane(const QPolygonF& poly, const QPointF& n, qreal c, bool keepGreater)
{
    QPolygonF out;
    const int count = int(poly.size());
    for (int i = 0; i < count; ++i) {
        const QPointF a = poly.at(i);
        const QPointF b = poly.at((i + 1) % count);
        const qreal da = keepGreater ? dot(a, n) - c : c - dot(a, n);
        const qreal db = keepGreater ? dot(b, n) - c : c - dot(b, n);
        if (da >= 0)
            out << a;
        if ((da >= 0) != (db >= 0)) {
            const qreal t = da / (da - db);
            out << a + (b - a) * t;
        }
    }
    return out;
}

// The band of the page rectangle (page coordinates) between two distances beyond the axis.
QPolygonF band(const QRectF& page, const Cylinder& cyl, qreal d0, qreal d1)
{
    const QPointF n = cyl.normal();
    const qreal base = dot(cyl.position, n);
    QPolygonF poly({page.topLeft(), page.topRight(), page.bottomRight(), page.bottomLeft()});
    poly = clipHalfPlane(poly, n, base + d0, true);
    if (poly.size() < 3)
        return {};
    return clipHalfPlane(poly, n, base + d1, false);
}

// The affine map (page coordinates) that moves the strip [d0, d1] to where it is seen, f0 and f1 being the
// seen distances of its two edges.
QTransform stripMap(const Cylinder& cyl, qreal d0, qreal d1, qreal f0, qreal f1)
{
    const QPointF n = cyl.normal();
    const qreal k = d1 != d0 ? (f1 - f0) / (d1 - d0) : 1;
    const qreal a = 1 + (k - 1) * n.x() * n.x();
    const qreal b = (k - 1) * n.x() * n.y();
    const qreal d = 1 + (k - 1) * n.y() * n.y();
    const qreal shift = -(k - 1) * dot(n, cyl.position) + (f0 - k * d0);
    return QTransform(a, b, b, d, shift * n.x(), shift * n.y());
}

QImage blurred(const QImage& image)
{
    if (image.isNull())
        return image;
    const QSize small(qMax(1, image.width() / 4), qMax(1, image.height() / 4));
    QImage out = image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return out;
}

} // namespace PageCurlViewDetail

using namespace PageCurlViewDetail;

PageCurlView::PageCurlView(const QRectF& frame, bool blurBackSide, View* superview)
    : View(frame, superview), m_blurBack(blurBackSide)
{
    m_position = QPointF(0, height());
    m_angle = M_PI;
    setUserInteractionEnabled(false);
}

PageCurlView::~PageCurlView() = default;

void PageCurlView::setPageOpaque(bool opaque)
{
    m_pageOpaque = opaque;
    changed();
}

QImage PageCurlView::snapshot(View* view)
{
    if (!view)
        return {};
    const qreal scale = qMax<qreal>(1, Application::shared().screenScale());
    QImage image = view->snapshotImage(scale);
    image.setDevicePixelRatio(scale);
    return image;
}

void PageCurlView::drawViewOnFrontOfPage(View* view)
{
    setFrontImage(snapshot(view));
}

void PageCurlView::drawViewOnBackOfPage(View* view, bool flipVertically)
{
    setBackImage(snapshot(view), flipVertically);
}

void PageCurlView::drawViewOnNextPage(View* view)
{
    setNextPageImage(snapshot(view));
}

// Pictures are kept at one pixel per unit: the painter's brush maps them onto the page itself.
void PageCurlView::setFrontImage(const QImage& image)
{
    m_front = image;
    m_front.setDevicePixelRatio(1);
    m_dirty = true;
    update();
}

void PageCurlView::setBackImage(const QImage& image, bool flipVertically)
{
    m_back = m_blurBack ? blurred(image) : image;
    m_back.setDevicePixelRatio(1);
    m_backFlipped = flipVertically;
    m_dirty = true;
    update();
}

void PageCurlView::setNextPageImage(const QImage& image)
{
    m_next = image;
    m_next.setDevicePixelRatio(1);
    m_dirty = true;
    update();
}

void PageCurlView::setCylinderPosition(const QPointF& position)
{
    m_position = position;
    changed();
}

void PageCurlView::setCylinderAngle(qreal radians)
{
    m_angle = radians;
    changed();
}

void PageCurlView::setCylinderRadius(qreal radius)
{
    m_radius = qMax<qreal>(0.01, radius);
    changed();
}

void PageCurlView::changed()
{
    if (!m_frozen || m_cache.isNull()) {
        m_dirty = true;
        update();
    }
}

void PageCurlView::setCylinder(const QPointF& position, qreal angle, qreal radius, double duration,
                               std::function<void(bool)> completion)
{
    if (duration <= 0) {
        removeAnimationForKey(kCurlAnimationKey);
        m_position = position;
        m_angle = angle;
        m_radius = qMax<qreal>(0.01, radius);
        changed();
        if (completion)
            completion(true);
        return;
    }
    const QPointF fromPosition = m_position;
    const qreal fromAngle = m_angle, fromRadius = m_radius;
    auto* anim = new CustomAnimation;
    anim->keyPath = QStringLiteral("cylinder");
    QPointer<PageCurlView> self(this);
    anim->step = [self, fromPosition, fromAngle, fromRadius, position, angle, radius, duration](double elapsed) {
        if (!self)
            return false;
        const double t = qMin(1.0, elapsed / duration);
        const double e = timingValue(TimingFunction::EaseInEaseOut, t);
        self->m_position = fromPosition + (position - fromPosition) * e;
        self->m_angle = fromAngle + (angle - fromAngle) * e;
        self->m_radius = qMax<qreal>(0.01, fromRadius + (radius - fromRadius) * e);
        self->changed();
        return t < 1;
    };
    anim->completion = std::move(completion);
    addAnimation(anim, kCurlAnimationKey);
}

void PageCurlView::startAnimating()
{
    m_rendering = true;
    m_frozen = false;
    m_dirty = true;
    update();
}

void PageCurlView::stopAnimating()
{
    m_rendering = false;
    m_frozen = true;
}

// ---- geometry -----------------------------------------------------------------------------------------------

qreal PageCurlView::distanceBeyondAxis(const QPointF& pagePoint) const
{
    const qreal d = Cylinder{m_position, m_angle, m_radius}.distance(pagePoint);
    // Rounding of the angle's sine and cosine must not fold a point on the axis.
    return std::abs(d) < kOnAxis ? 0 : d;
}

PageCurlView::PagePoint PageCurlView::mapPagePoint(const QPointF& pagePoint) const
{
    const Cylinder cyl{m_position, m_angle, m_radius};
    const qreal d = distanceBeyondAxis(pagePoint);
    PagePoint out;
    out.folded = d > 0;
    out.position = pagePoint + cyl.normal() * (cyl.seenAt(d) - d);
    if (d <= 0) {
        out.height = 0;
    } else if (d <= M_PI * m_radius) {
        out.height = m_radius * (1 - std::cos(d / m_radius));
        out.reverseSide = d > M_PI * m_radius / 2;
    } else {
        out.height = 2 * m_radius;
        out.reverseSide = true;
    }
    return out;
}

bool PageCurlView::isCoveredAt(const QPointF& pagePoint) const
{
    const QRectF page(0, 0, width(), height());
    if (!page.contains(pagePoint))
        return false;
    const Cylinder cyl{m_position, m_angle, m_radius};
    const qreal e = cyl.distance(pagePoint);
    if (e <= 0)
        return true;
    if (e > m_radius)
        return false;
    // The page points that the cylinder brings over this one: on its rising and on its falling side.
    const qreal rising = m_radius * std::asin(e / m_radius);
    for (qreal d : {rising, M_PI * m_radius - rising}) {
        if (page.contains(pagePoint + cyl.normal() * (d - e)))
            return true;
    }
    return false;
}

QPointF PageCurlView::pagePointFromViewPoint(const QPointF& viewPoint) const
{
    return QPointF(viewPoint.x(), height() - viewPoint.y());
}

QPointF PageCurlView::viewPointFromPagePoint(const QPointF& pagePoint) const
{
    return QPointF(pagePoint.x(), height() - pagePoint.y());
}

QVariant PageCurlView::valueForKeyPath(const QString& keyPath) const
{
    if (keyPath == QLatin1String("cylinder"))
        return QVariantList{m_position, m_angle, m_radius};
    if (keyPath == QLatin1String("cylinderPosition"))
        return m_position;
    if (keyPath == QLatin1String("cylinderAngle"))
        return m_angle;
    if (keyPath == QLatin1String("cylinderRadius"))
        return m_radius;
    return View::valueForKeyPath(keyPath);
}

bool PageCurlView::setValueForKeyPath(const QString& keyPath, const QVariant& value)
{
    if (keyPath == QLatin1String("cylinder"))
        return true; // driven by setCylinder's own steps
    if (keyPath == QLatin1String("cylinderPosition")) {
        setCylinderPosition(value.toPointF());
        return true;
    }
    if (keyPath == QLatin1String("cylinderAngle")) {
        setCylinderAngle(value.toReal());
        return true;
    }
    if (keyPath == QLatin1String("cylinderRadius")) {
        setCylinderRadius(value.toReal());
        return true;
    }
    return View::setValueForKeyPath(keyPath, value);
}

// ---- rendering ----------------------------------------------------------------------------------------------

void PageCurlView::boundsSizeChanged(const QSizeF&)
{
    m_dirty = true;
}

void PageCurlView::draw(QPainter* painter, const QRectF&)
{
    if (width() <= 0 || height() <= 0)
        return;
    const QTransform device = painter->deviceTransform();
    const qreal scale = qBound<qreal>(0.5, std::sqrt(std::abs(device.m11() * device.m22() - device.m12() * device.m21())), 8);
    if (m_cache.isNull() || m_dirty || !qFuzzyCompare(scale, m_cacheScale)) {
        const QSize px(qMax(1, qCeil(width() * scale)), qMax(1, qCeil(height() * scale)));
        m_cache = QImage(px, QImage::Format_ARGB32_Premultiplied);
        m_cache.fill(Qt::transparent);
        QPainter p(&m_cache);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        p.scale(scale, scale);
        render(p);
        p.end();
        m_cache.setDevicePixelRatio(scale);
        m_cacheScale = scale;
        m_dirty = false;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    ImageView::drawImage(painter, QRectF(0, 0, width(), height()), m_cache);
}

void PageCurlView::render(QPainter& painter) const
{
    const qreal w = width(), h = height();
    const QRectF page(0, 0, w, h); // page coordinates: y up, same extent
    const Cylinder cyl{m_position, m_angle, m_radius};
    const QPointF n = cyl.normal();
    const QTransform toView(1, 0, 0, -1, 0, h); // page <-> view, its own inverse
    const QTransform base = painter.worldTransform();

    auto brushFor = [w, h](const QImage& image, bool flip) {
        QBrush brush(image);
        QTransform t = QTransform::fromScale(w / qMax(1, image.width()), h / qMax(1, image.height()));
        if (flip)
            t = t * QTransform(1, 0, 0, -1, 0, h);
        brush.setTransform(t);
        return brush;
    };
    // Fills a region of the page (page coordinates), moved by the page map, with a picture.
    auto fill = [&](const QPolygonF& region, const QTransform& pageMap, const QImage& image, bool flip, qreal shade) {
        if (region.size() < 3)
            return;
        painter.setWorldTransform(toView * pageMap * toView * base);
        const QPolygonF viewRegion = toView.map(region);
        painter.setPen(Qt::NoPen);
        if (m_pageOpaque) {
            painter.setBrush(Qt::white);
            painter.drawPolygon(viewRegion);
        }
        if (!image.isNull()) {
            painter.setBrush(brushFor(image, flip));
            painter.drawPolygon(viewRegion);
        }
        if (shade > 0.003) {
            painter.setBrush(QColor(0, 0, 0, qRound(255 * qMin<qreal>(shade, 1))));
            painter.drawPolygon(viewRegion);
        }
    };

    // The next page lies beneath everything.
    painter.setWorldTransform(base);
    if (!m_next.isNull())
        painter.drawImage(QRectF(0, 0, w, h), m_next);

    qreal farthest = -1e9; // largest distance beyond the axis on the page
    for (const QPointF& corner : {page.topLeft(), page.topRight(), page.bottomLeft(), page.bottomRight()})
        farthest = qMax(farthest, cyl.distance(corner));
    const qreal halfTurn = M_PI * m_radius;

    // The rolled page's shadow on the next page, just beyond its reach.
    if (farthest > 0) {
        const qreal reach = farthest >= halfTurn / 2 ? m_radius : cyl.seenAt(farthest);
        const QPointF from = toView.map(cyl.position + n * reach);
        const QPointF to = toView.map(cyl.position + n * (reach + kShadowWidth));
        QLinearGradient shadow(from, to);
        shadow.setColorAt(0, QColor(0, 0, 0, 110));
        shadow.setColorAt(1, QColor(0, 0, 0, 0));
        const QPolygonF region = toView.map(band(page, cyl, reach - kOverlap, reach + kShadowWidth));
        if (region.size() >= 3) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(shadow);
            painter.drawPolygon(region);
        }
    }

    // The flat part, front up.
    fill(band(page, cyl, -1e9, kOverlap), QTransform(), m_front, false, 0);
    if (farthest <= 0)
        return;

    // The rolled part, strip by strip from the axis upwards, so that higher strips cover lower ones.
    const qreal rolled = qMin(farthest, halfTurn);
    const int strips = qBound(kMinStrips, qCeil(rolled / kStripLength), kMaxStrips);
    for (int i = 0; i < strips; ++i) {
        const qreal d0 = rolled * i / strips;
        const qreal d1 = rolled * (i + 1) / strips;
        const qreal mid = (d0 + d1) / 2;
        const qreal c = std::cos(mid / m_radius); // the strip's surface faces the viewer by this much
        const bool reverse = c < 0;
        const QTransform map = stripMap(cyl, d0, d1, cyl.seenAt(d0), cyl.seenAt(d1));
        // Light from above: a face seen edge-on is darkest.
        const qreal shade = 0.45 * (1 - std::abs(c));
        fill(band(page, cyl, d0 - kOverlap, d1 + kOverlap), map, reverse ? m_back : m_front, reverse && m_backFlipped,
             shade);
    }

    // The part laid over, reverse side up.
    if (farthest > halfTurn) {
        const QTransform map = stripMap(cyl, halfTurn, halfTurn + 1, 0, -1);
        fill(band(page, cyl, halfTurn - kOverlap, farthest + 1), map, m_back, m_backFlipped, 0);
    }
    painter.setWorldTransform(base);
}

} // namespace kit
