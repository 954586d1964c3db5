/*
 * Checks the image view in three ways: the contentRect function that places a picture inside
 * bounds for each content mode, rendered snapshots for fitting and rounded corners, and frame
 * playback driven by the shared clock. The animation test puts the clock in manual mode before it
 * starts and takes it out at the end, so only the explicit advance calls move frames. Named
 * pictures that can't be found, and the highlighted picture, are checked through image() and
 * displayedImage().
 */
#include "kit/Clock.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace ImageViewTestCases {

using kit::ContentMode;
using kit::ImageView;

// Solid picture of one colour, 10 by 10 unless a size is given.
QImage filled(QColor c, QSize size = QSize(10, 10))
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(c);
    return img;
}

TEST(ImageView, ContentModesPlaceThePicture)
{
    // For a 100 by 50 box and a square 20 picture, fit scales by min(100/20, 50/20) = 2.5 to 50 by
    // 50 centred at x 25. Fill scales by 5 to 100 by 100, spilling 25 above and below. Center puts
    // it at ((100-20)/2, (50-20)/2) = (40, 15).
    const QRectF bounds(0, 0, 100, 50);
    const QSizeF picture(20, 20);
    struct Case {
        ContentMode mode;
        QRectF expected;
    };
    const Case cases[] = {
        {ContentMode::ScaleToFill, {0, 0, 100, 50}},
        {ContentMode::ScaleAspectFit, {25, 0, 50, 50}},
        {ContentMode::ScaleAspectFill, {0, -25, 100, 100}},
        {ContentMode::Center, {40, 15, 20, 20}},
        {ContentMode::Top, {40, 0, 20, 20}},
        {ContentMode::Bottom, {40, 30, 20, 20}},
        {ContentMode::Left, {0, 15, 20, 20}},
        {ContentMode::Right, {80, 15, 20, 20}},
        {ContentMode::TopLeft, {0, 0, 20, 20}},
        {ContentMode::BottomRight, {80, 30, 20, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::contentRect(c.mode, picture, bounds), c.expected) << int(c.mode);
}

TEST(ImageView, DrawsByContentModeAndRoundsItsCorners)
{
    ImageView v(QRectF(0, 0, 40, 20));
    v.setImage(filled(Qt::red, QSize(20, 20)));
    // Fit scales 20 by 20 into 40 by 20 by a factor of 1, so the picture covers x 10 to 30 and
    // column 5 stays transparent.
    v.setContentMode(ContentMode::ScaleAspectFit);
    QImage shot = v.snapshotImage(1);
    EXPECT_EQ(shot.pixelColor(20, 10), QColor(Qt::red));
    EXPECT_EQ(qAlpha(shot.pixel(5, 10)), 0); // outside the fitted picture

    // An @2x picture measures half its pixels in points.
    QImage sharp = filled(Qt::blue, QSize(40, 40));
    sharp.setDevicePixelRatio(2);
    EXPECT_EQ(ImageView::pointSize(sharp), QSizeF(20, 20));
    v.setImage(sharp);
    // With an empty size, sizeThatFits reports the picture's size in points, not its 40 pixels.
    EXPECT_EQ(v.sizeThatFits(QSizeF()), QSizeF(20, 20));

    ImageView avatar(QRectF(0, 0, 40, 40));
    avatar.setImage(filled(Qt::red, QSize(80, 80)));
    // A radius of half the 40-point side makes the view a circle, so the corner pixel (1, 1) falls
    // outside it while the centre stays red.
    avatar.setCornerRadius(20, true);
    shot = avatar.snapshotImage(1);
    EXPECT_EQ(qAlpha(shot.pixel(1, 1)), 0);
    EXPECT_EQ(shot.pixelColor(20, 20), QColor(Qt::red));
}

TEST(ImageView, PlaysAFrameSequenceOnTheClock)
{
    kit::Clock::shared().setManual(true);
    const QImage still = filled(Qt::black), a = filled(Qt::red), b = filled(Qt::green), c = filled(Qt::blue);
    ImageView v(QRectF(0, 0, 10, 10));
    v.setImage(still);
    v.setAnimationImages({a, b, c});
    // 0.3 seconds over three frames gives 100 ms per frame. Two repeats end after 600 ms, inside
    // the 720 ms stepped below, so the view must have stopped and gone back to the still image.
    v.setAnimationDuration(0.3);
    v.setAnimationRepeatCount(2);
    v.startAnimating();
    EXPECT_TRUE(v.isAnimating());
    QList<qint64> shown;
    for (int i = 0; i < 45; ++i) { // 720 ms in frame steps
        shown << v.displayedImage().cacheKey();
        kit::Clock::shared().advance(16);
    }
    EXPECT_FALSE(v.isAnimating());
    EXPECT_EQ(v.displayedImage().cacheKey(), still.cacheKey());
    // Each picture for about 100 ms, the whole sequence twice, in order.
    QList<qint64> runs;
    // Collapses consecutive equal keys into runs, so the check is on the order of frames, not on
    // how many 16 ms steps each one lasted.
    for (qint64 k : shown)
        if (runs.isEmpty() || runs.last() != k)
            runs << k;
    EXPECT_EQ(runs, (QList<qint64>{a.cacheKey(), b.cacheKey(), c.cacheKey(), a.cacheKey(), b.cacheKey(), c.cacheKey(),
                                   still.cacheKey()}));

    v.setAnimationRepeatCount(0); // until stopped
    v.startAnimating();
    // 5000 ms is far past one 300 ms cycle, yet with a repeat count of 0 the view keeps animating.
    kit::Clock::shared().advance(5000);
    EXPECT_TRUE(v.isAnimating());
    v.stopAnimating();
    EXPECT_EQ(v.displayedImage().cacheKey(), still.cacheKey());
    // Returns the shared clock to real time for later tests.
    kit::Clock::shared().setManual(false);
}

TEST(ImageView, MissingNamedPictureShowsNothing)
{
    ImageView v(QRectF(0, 0, 10, 10));
    v.setImage(filled(Qt::red));
    // An unknown name clears the image set before it rather than keeping it.
    v.setImageNamed(QStringLiteral("no_such_picture_anywhere"));
    EXPECT_TRUE(v.image().isNull());
    // A relative path with parent steps also finds no picture.
    EXPECT_TRUE(kit::ImageCache::imageNamed(QStringLiteral("../../etc/passwd")).isNull());
    // The highlighted picture is shown while highlighted, even though the plain image is now null.
    v.setHighlightedImage(filled(Qt::green));
    v.setHighlighted(true);
    EXPECT_EQ(v.displayedImage().pixelColor(0, 0), QColor(Qt::green));
}

} // namespace ImageViewTestCases
