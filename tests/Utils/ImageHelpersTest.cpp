/*
 * Tests the image helpers with the screen scale set to 2 in the fixture, so sizes given in points
 * come back as twice as many pixels. Small helpers build solid or noisy pictures and encode a
 * picture as JPEG at a given quality, returning either the decoded image or the byte count. The
 * compression test derives its limits from those counts. The cases cover stretching, scaling, fit
 * and fill into a target, rounded corners, quality-stepping compression and view screenshots.
 */
#include "Utils/ImageHelpers.h"

#include "kit/Application.h"
#include "kit/View.h"

#include <QBuffer>
#include <QPainter>
#include <gtest/gtest.h>

namespace ImageHelpersTestDetail {

QImage filled(const QSize& size, const QColor& color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// A picture that does not compress to nothing: a gradient with noise.
QImage busy(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // A linear congruential step from a fixed seed, so the noise, and with it the JPEG
            // sizes the compression cases depend on, repeats on every run.
            seed = seed * 1664525u + 1013904223u;
            // Red ramps across the width and green down the height; blue takes the top 8 bits of
            // the seed.
            image.setPixel(x, y, qRgb((x * 255) / size.width(), (y * 255) / size.height(), int(seed >> 24)));
        }
    return image;
}

// Encodes and decodes the same way jpegSize measures, so the compression result can be compared
// with it pixel for pixel.
QImage jpegAt(const QImage& image, int quality)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return QImage::fromData(data, "JPEG");
}

qint64 jpegSize(const QImage& image, int quality)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return data.size();
}

class ImageHelpersTest : public ::testing::Test {
protected:
    void SetUp() override { kit::Application::shared().setScreenScale(2); }
};

TEST_F(ImageHelpersTest, ResizedPictures)
{
    const QImage red = filled(QSize(100, 50), Qt::red);

    // Stretches to exactly the pixel size given, ignoring aspect ratio and scale.
    const QImage stretched = ImageHelpers::imageWithImage(red, QSizeF(30, 40));
    EXPECT_EQ(stretched.size(), QSize(30, 40));
    EXPECT_EQ(stretched.pixelColor(29, 39), QColor(Qt::red));

    // The size is taken in points: 20×10 at scale 2 gives 40×20 pixels, and pointSize divides
    // back.
    const QImage scaled = ImageHelpers::scaleDown(red, QSizeF(20, 10));
    EXPECT_EQ(scaled.size(), QSize(40, 20));
    EXPECT_EQ(ImageHelpers::pointSize(scaled), QSizeF(20, 10));
    EXPECT_EQ(ImageHelpers::scaleDown(red, 0.5f).size(), QSize(100, 50));

    // With the flag set, 8×4 comes back as 8×4 pixels even at scale 2.
    const QImage green = ImageHelpers::imageWithRenderColor(Qt::green, QSizeF(8, 4), true);
    EXPECT_EQ(green.size(), QSize(8, 4));
    EXPECT_EQ(green.pixelColor(7, 3), QColor(Qt::green));
    // A zero width gives a null image.
    EXPECT_TRUE(ImageHelpers::imageWithRenderColor(Qt::green, QSizeF(0, 4)).isNull());
}

TEST_F(ImageHelpersTest, NewSizeFitsOrFills)
{
    const QImage red = filled(QSize(100, 50), Qt::red);
    // Smaller than the target's shorter side: unchanged.
    EXPECT_EQ(ImageHelpers::imageWithNewSize(red, QSizeF(400, 300), ImageHelpers::Fit).cacheKey(), red.cacheKey());

    struct Case {
        int option;
        QPointF inside, outside; // points of the target (in points) covered and left clear
    };
    // Target 80 x 60 at scale 2. Fit: s = 60/100, drawn 60 x 30 at (10, 15). Fill: s = 80/50, drawn
    // 160 x 80 at (0, -10).
    const Case cases[] = {
        {ImageHelpers::Fit, QPointF(40, 30), QPointF(5, 5)},
        {ImageHelpers::Fill, QPointF(79, 1), QPointF(-1, -1)},
    };
    // Both options render into 160×120 pixels (80×60 points at scale 2), and the point coordinates
    // are doubled before reading.
    for (const Case& c : cases) {
        const QImage out = ImageHelpers::imageWithNewSize(red, QSizeF(80, 60), c.option);
        EXPECT_EQ(out.size(), QSize(160, 120)) << c.option;
        const QPoint in = (c.inside * 2).toPoint();
        EXPECT_EQ(out.pixelColor(in), QColor(Qt::red)) << c.option;
        // Fill covers the whole target, so its negative outside point skips the check.
        if (c.outside.x() >= 0) {
            EXPECT_EQ(out.pixelColor((c.outside * 2).toPoint()).alpha(), 0) << c.option;
        }
    }
    // Fit leaves the bands above and below the picture clear, at its exact edges.
    const QImage fit = ImageHelpers::imageWithNewSize(red, QSizeF(80, 60), ImageHelpers::Fit);
    // Pixel rows 29 and 31 straddle the fitted picture's top edge at 15 points (30 pixels); column
    // 19 lies just left of its left edge at 10 points (20 pixels).
    EXPECT_EQ(fit.pixelColor(80, 2 * 15 - 1).alpha(), 0);
    EXPECT_EQ(fit.pixelColor(80, 2 * 15 + 1), QColor(Qt::red));
    EXPECT_EQ(fit.pixelColor(2 * 10 - 1, 60).alpha(), 0);
}

TEST_F(ImageHelpersTest, RoundedCornersHaveTwiceTheRadius)
{
    const QImage blue = filled(QSize(100, 100), Qt::blue);
    const QImage cut = ImageHelpers::cutImageWithRadius(10, blue);
    EXPECT_EQ(cut.size(), QSize(100, 100));
    EXPECT_EQ(cut.pixelColor(50, 50), QColor(Qt::blue));
    // A radius of 20: the pixel at (3, 3) lies outside the arc; a radius of 10 would cover it.
    EXPECT_EQ(cut.pixelColor(3, 3).alpha(), 0);
    EXPECT_EQ(cut.pixelColor(96, 96).alpha(), 0);
    // With radius 20, (20, 0) is where the top edge's straight run begins, so it is fully opaque.
    EXPECT_EQ(cut.pixelColor(20, 0).alpha(), 255);
}

TEST_F(ImageHelpersTest, CompressionLowersTheQualityUntilTheDataFits)
{
    const QImage picture = busy(QSize(160, 120));
    // The first encoding is at quality 30, so a limit one byte above its size is met at once.
    const qint64 first = jpegSize(picture, 30);
    struct Case {
        const char* what;
        qint64 limit;
        int quality; // of the last encoding
    };
    // A limit equal to the size at quality 20 is met after one step down, so a size equal to the
    // limit fits. A limit of 1 is never met, and the last encoding is returned anyway.
    const Case cases[] = {
        {"fits at once", first + 1, 30},
        {"one step", jpegSize(picture, 20), 20},
        {"never fits: down to about 0", 1, 0},
    };
    for (const Case& c : cases) {
        const QImage out = ImageHelpers::compressImage(picture, c.limit);
        ASSERT_FALSE(out.isNull()) << c.what;
        // The expected image is a decode at the case's quality, so the check is on the last
        // encoding, not on a byte count.
        EXPECT_EQ(out, jpegAt(picture, c.quality)) << c.what;
    }
}

TEST_F(ImageHelpersTest, ScreenshotOfAView)
{
    // A 40×20 yellow view with a blue child over its right half.
    kit::View view(QRectF(0, 0, 40, 20));
    view.setBackgroundColor(Qt::yellow);
    auto* inner = new kit::View(QRectF(20, 0, 20, 20), &view);
    inner->setBackgroundColor(Qt::blue);
    const QImage shot = ImageHelpers::screenShoot(&view);
    EXPECT_EQ(shot.size(), QSize(40, 20));
    // At scale 2 the shot still comes out 40×20 and without an alpha channel, so the view renders
    // at one pixel per point.
    EXPECT_FALSE(shot.hasAlphaChannel());
    EXPECT_EQ(shot.pixelColor(5, 10), QColor(Qt::yellow));
    EXPECT_EQ(shot.pixelColor(35, 10), QColor(Qt::blue));
    // A null view gives a null image.
    EXPECT_TRUE(ImageHelpers::screenShoot(nullptr).isNull());
}

} // namespace ImageHelpersTestDetail
