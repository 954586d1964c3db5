#include "kit/ContentCache.h"
#include "kit/ImageView.h"
#include "common/CaseNames.h"
#include "common/TestSupport.h"

#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>
#include <cstdlib>
#include <optional>

namespace ContentCacheTestCases {

using testsupport::PrintTo;

using kit::ContentCache;
using testsupport::largestDifference;

QImage canvas(QSize size = QSize(200, 120), qreal ratio = 1)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(40, 90, 160));
    img.setDevicePixelRatio(ratio);
    return img;
}

// A translucent rounded plate with a scaled picture and an outline: what the cache keeps in the room.
void drawContent(QPainter* p, const QColor& mark)
{
    p->setRenderHint(QPainter::Antialiasing, true);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(2, 2, 66, 26), 13, 13);
    p->fillPath(plate, QColor(0, 0, 0, 153));
    QImage picture(7, 7, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(250, 200, 0));
    picture.setPixel(3, 3, qRgb(20, 20, 20));
    p->drawImage(QRectF(6, 6, 18, 18), picture);
    p->setPen(QPen(mark, 1.5));
    p->drawEllipse(QRectF(34, 8, 24, 14));
}

struct Placement {
    const char* name;
    qreal scale;
    QPointF offset;
};

class ContentCachePlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(ContentCachePlacement, DrawsDirectlyThenKeepsThePictureWithTheSamePixels)
{
    const Placement c = GetParam();
    const QRectF area(0, 0, 72, 32);
    const auto paintInto = [&](QImage& target, const std::function<void(QPainter*)>& draw) {
        QPainter p(&target);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        p.translate(c.offset);
        p.scale(c.scale, c.scale);
        draw(&p);
    };
    QImage direct = canvas();
    paintInto(direct, [](QPainter* p) { drawContent(p, Qt::white); });

    ContentCache cache;
    int drawings = 0;
    const auto through = [&](quint64 version, const QColor& mark) {
        QImage out = canvas();
        paintInto(out, [&](QPainter* p) {
            cache.draw(p, area, version, [&](QPainter* cp) {
                ++drawings;
                drawContent(cp, mark);
            });
        });
        return out;
    };
    // First painting draws directly, the second makes the picture, the third only copies it. Edges inside
    // a device pixel are placed to 1/64 of a pixel: a few levels apart at most; a pixel off would be far more.
    for (int round = 1; round <= 3; ++round) {
        const QImage out = through(1, Qt::white);
        EXPECT_LE(largestDifference(out, direct), 8) << "painting " << round;
    }
    EXPECT_EQ(drawings, 2);
    EXPECT_TRUE(cache.isCached());

    // A new version draws again and never shows the old picture.
    QImage changed = canvas();
    paintInto(changed, [](QPainter* p) { drawContent(p, Qt::green); });
    EXPECT_LE(largestDifference(through(2, Qt::green), changed), 8);
    EXPECT_EQ(drawings, 3);
}

INSTANTIATE_TEST_SUITE_P(Placements, ContentCachePlacement,
                         ::testing::Values(Placement{"whole_pixels", 2, {10, 6}},
                                           Placement{"fractional", 2, {10.3, 6.75}},
                                           Placement{"one_to_one", 1, {3.5, 1.25}},
                                           Placement{"three_x", 3, {0.4, 0.6}}),
                         testsupport::CaseNames());

// A sliding cache keeps its picture while the view moves through fractions of a device pixel (a scrolling chat
// line, a banner sliding in): it is copied at the nearest whole device pixel, never more than half a pixel
// from where it would be drawn, instead of being drawn again. Made at the second painting, or at the first.
TEST(ContentCache, ASlidingViewKeepsItsPictureAtTheNearestWholePixel)
{
    const QRectF area(0, 0, 72, 32);
    const QPointF path[] = {{10.3, 6.75}, {10.3, 6.75}, {11.1, 7.4}, {12.6, 8.05}, {13.9, 9.5}, {14.45, 10.2}};
    const auto paintAt = [&](QPointF offset, const std::function<void(QPainter*)>& draw) {
        QImage target = canvas();
        QPainter p(&target);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        p.translate(offset);
        p.scale(2, 2);
        draw(&p);
        p.end();
        return target;
    };
    struct Case {
        ContentCache::Mode mode;
        int drawings;
    };
    for (const Case c : {Case {ContentCache::Mode::Sliding, 2}, Case {ContentCache::Mode::SlidingAtOnce, 1}}) {
        SCOPED_TRACE(c.drawings);
        ContentCache cache;
        int drawings = 0;
        // Where the picture's drawing begins within its device pixel: the fraction of the painting that made it.
        std::optional<QPointF> phase;
        for (const QPointF at : path) {
            const QImage out = paintAt(at, [&](QPainter* p) {
                cache.draw(p, area, 1, [&](QPainter* cp) {
                    ++drawings;
                    drawContent(cp, Qt::white);
                }, c.mode);
            });
            if (drawings == c.drawings && !phase)
                phase = QPointF(at.x() - std::floor(at.x()), at.y() - std::floor(at.y()));
            // Drawn directly until the picture is made; then copied, its drawing at that same fraction of a pixel.
            const QPointF landed = phase ? QPointF(std::round(at.x() - phase->x()) + phase->x(),
                                                   std::round(at.y() - phase->y()) + phase->y())
                                         : at;
            EXPECT_LE(std::abs(landed.x() - at.x()), 0.5);
            EXPECT_LE(std::abs(landed.y() - at.y()), 0.5);
            EXPECT_LE(largestDifference(out, paintAt(landed, [](QPainter* p) { drawContent(p, Qt::white); })), 8)
                << at.x() << "," << at.y();
        }
        EXPECT_EQ(drawings, c.drawings);
        EXPECT_TRUE(cache.isCached());
    }
}

TEST(ContentCache, AChangingScaleDrawsDirectlyAFixedAngleIsKept)
{
    ContentCache cache;
    int drawings = 0;
    const auto paintAt = [&](const QTransform& t) {
        QImage target = canvas();
        QPainter p(&target);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        p.setTransform(t);
        cache.draw(&p, QRectF(0, 0, 72, 32), 7, [&](QPainter* cp) {
            ++drawings;
            drawContent(cp, Qt::white);
        });
        return target;
    };
    // A view being scaled up frame by frame: every frame is new, none is kept.
    for (qreal s = 1.0; s < 1.5; s += 0.1)
        paintAt(QTransform::fromScale(s, s));
    EXPECT_FALSE(cache.isCached());
    EXPECT_EQ(drawings, 5);

    // Turned by 45 degrees (a close button made of a plus): kept, with the pixels drawn directly.
    const QTransform turned = QTransform::fromTranslate(80.3, 10.6).rotate(45).scale(2, 2);
    QImage direct = canvas();
    {
        QPainter p(&direct);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        p.setTransform(turned);
        drawContent(&p, Qt::white);
    }
    for (int round = 0; round < 3; ++round)
        EXPECT_LE(largestDifference(paintAt(turned), direct), 8) << round;
    EXPECT_TRUE(cache.isCached());
    EXPECT_EQ(drawings, 7);

    // A perspective is never kept.
    QTransform perspective;
    perspective.setMatrix(1, 0, 0.001, 0, 1, 0, 0, 0, 1);
    for (int round = 0; round < 3; ++round)
        paintAt(perspective);
    EXPECT_EQ(drawings, 10);
}

struct Band {
    QRectF rect;
    qreal scale;
    QPointF offset;
};

TEST(ContentCache, TranslucentFillInBandsMatchesOneFill)
{
    const Band cases[] = {
        {{0, 0, 150, 100}, 2, {0, 0}},        // many lines: split
        {{3.3, 2.7, 120, 97.6}, 2, {0, 0.5}}, // edges inside device pixels
        {{0, 0, 100, 40}, 2, {0, 0}},         // few lines: one fill
        {{1, 1.25, 60, 90}, 1.5, {2.2, 0}},
    };
    for (const Band& c : cases) {
        QImage one = canvas(QSize(320, 260));
        QImage bands = canvas(QSize(320, 260));
        const QColor color(0, 0, 0, 153);
        for (QImage* target : {&one, &bands}) {
            QPainter p(target);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.translate(c.offset);
            p.scale(c.scale, c.scale);
            if (target == &one)
                p.fillRect(c.rect, color);
            else
                kit::fillRectInBands(&p, c.rect, color);
        }
        EXPECT_EQ(largestDifference(one, bands), 0) << c.rect.height() << " at " << c.scale;
    }
}

TEST(ContentCache, DevicePixelsLandOneToOneOnADeviceWithItsOwnScale)
{
    QImage pattern(5, 4, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            pattern.setPixel(x, y, qRgb(x * 50, y * 60, 255));
    QImage target = canvas(QSize(40, 30), 2);
    {
        QPainter p(&target);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.translate(1.25, 2.5);
        p.scale(1.5, 1.5);
        ASSERT_TRUE(kit::drawDevicePixels(&p, QPointF(7, 5), pattern));
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(target.pixel(7 + x, 5 + y), pattern.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(target.pixel(6, 5), canvas().pixel(0, 0));
}

// Views that keep their drawing show each change at once, and the same pixels as drawn directly.
TEST(ContentCache, ViewsShowTheirChangesAndTheSamePixels)
{
    kit::View plate(QRectF(0, 0, 120, 60));
    plate.setBackgroundColor(QColor(0, 0, 0, 153));
    plate.setCornerRadius(20);
    const QImage first = plate.snapshotImage(2);
    EXPECT_LE(largestDifference(plate.snapshotImage(2), first), 2);
    EXPECT_LE(largestDifference(plate.snapshotImage(2), first), 2); // from the kept picture
    EXPECT_EQ(qAlpha(first.pixel(1, 1)), 0);
    plate.setBackgroundColor(QColor(255, 0, 0, 153));
    EXPECT_EQ(plate.snapshotImage(2).pixelColor(120, 60), QColor(255, 0, 0, 153));
    plate.setCornerRadius(0);
    EXPECT_NE(qAlpha(plate.snapshotImage(2).pixel(1, 1)), 0);

    // A border is kept too, and shows each change of colour, width and radius.
    kit::View ring(QRectF(0, 0, 60, 60));
    ring.setCornerRadius(30);
    ring.setBorderWidth(2);
    ring.setBorderColor(Qt::white);
    const QImage drawn = ring.snapshotImage(2);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(largestDifference(ring.snapshotImage(2), drawn), 0) << i;
    EXPECT_EQ(drawn.pixelColor(60, 1), QColor(Qt::white));
    ring.setBorderColor(Qt::red);
    EXPECT_EQ(ring.snapshotImage(2).pixelColor(60, 1), QColor(Qt::red));
    ring.setBorderWidth(6);
    EXPECT_EQ(ring.snapshotImage(2).pixelColor(60, 9), QColor(Qt::red));
    ring.setCornerRadius(0);
    EXPECT_EQ(ring.snapshotImage(2).pixelColor(1, 20), QColor(Qt::red));

    kit::ImageView icon(QRectF(0, 0, 50, 50));
    QImage red(72, 72, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    icon.setImage(red);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(icon.snapshotImage(2).pixelColor(50, 50), QColor(Qt::red));
    QImage green = red;
    green.fill(Qt::green);
    icon.setImage(green);
    EXPECT_EQ(icon.snapshotImage(2).pixelColor(50, 50), QColor(Qt::green));
    icon.setCornerRadius(25, true);
    for (int i = 0; i < 3; ++i) {
        const QImage round = icon.snapshotImage(2);
        EXPECT_EQ(qAlpha(round.pixel(2, 2)), 0);
        EXPECT_EQ(round.pixelColor(50, 50), QColor(Qt::green));
    }
}

} // namespace ContentCacheTestCases
