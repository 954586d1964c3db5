#include "kit/PageCurlView.h"

#include "KitFixture.h"
#include "kit/Clock.h"

#include <QImage>
#include <QtMath>
#include <gtest/gtest.h>
#include <vector>

namespace PageCurlViewTestCases {

using KitFixtureDetail::KitFixture;

QImage solid(const QColor& c, int w = 100, int h = 100)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(c);
    return image;
}

enum class Seen { Front, Back, Next };

// What the rendered view shows at a view point: the colour that dominates there.
Seen seenAt(const QImage& picture, const QPointF& viewPoint, qreal scale)
{
    const QColor c = picture.pixelColor(int(viewPoint.x() * scale), int(viewPoint.y() * scale));
    if (c.red() > c.green() && c.red() > c.blue())
        return Seen::Front;
    if (c.blue() > c.red() && c.blue() > c.green())
        return Seen::Back;
    return Seen::Next;
}

class PageCurl : public KitFixture {
protected:
    kit::PageCurlView* makePage(qreal w = 100, qreal h = 100)
    {
        auto* page = new kit::PageCurlView(QRectF(0, 0, w, h), false, root);
        page->setFrontImage(solid(Qt::red, int(w), int(h)));
        page->setBackImage(solid(Qt::blue, int(w), int(h)), false);
        page->setNextPageImage(solid(Qt::green, int(w), int(h)));
        return page;
    }
};

// Page coordinates: origin at the lower left, y up. A horizontal cylinder (angle pi) at mid height rolls
// the upper half of the page down towards the lower half.
TEST_F(PageCurl, WhichPartOfThePageIsFolded)
{
    kit::PageCurlView* page = makePage();
    page->setCylinderPosition(QPointF(0, 50));
    page->setCylinderAngle(M_PI);
    page->setCylinderRadius(10);
    const qreal r = 10;
    struct Case {
        QPointF point;
        bool folded;
        qreal seenY;
        qreal height;
        bool reverse;
    };
    const std::vector<Case> cases = {
        {{30, 20}, false, 20, 0, false},                                   // below the axis: flat
        {{30, 50}, false, 50, 0, false},                                   // on the axis
        {{30, 55}, true, 50 + r * std::sin(0.5), r * (1 - std::cos(0.5)), false}, // rising side of the roll
        {{30, 70}, true, 50 + r * std::sin(2.0), r * (1 - std::cos(2.0)), true},  // past the top: reverse up
        {{30, 90}, true, 50 + M_PI * r - 40, 2 * r, true},                 // laid back over the flat part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        const kit::PageCurlView::PagePoint seen = page->mapPagePoint(c.point);
        EXPECT_EQ(seen.folded, c.folded);
        EXPECT_NEAR(seen.position.x(), c.point.x(), 1e-9);
        EXPECT_NEAR(seen.position.y(), c.seenY, 1e-9);
        EXPECT_NEAR(seen.height, c.height, 1e-9);
        EXPECT_EQ(seen.reverseSide, c.reverse);
    }

    // Axis at the top edge: nothing is folded. Axis below the page: all of it is.
    page->setCylinderPosition(QPointF(0, 100));
    EXPECT_FALSE(page->isFolded(QPointF(50, 99.9)));
    page->setCylinderPosition(QPointF(100, -1));
    EXPECT_TRUE(page->isFolded(QPointF(50, 0)));

    // A slanted cylinder through the left edge (207 degrees) folds the upper left and leaves the lower
    // right corner flat.
    page->setCylinderAngle(1.15 * M_PI);
    page->setCylinderPosition(QPointF(0, -20));
    page->setCylinderRadius(50);
    EXPECT_TRUE(page->isFolded(QPointF(0, 100)));
    EXPECT_TRUE(page->isFolded(QPointF(0, 0)));
    EXPECT_FALSE(page->isFolded(QPointF(100, 0)));
    EXPECT_GT(page->distanceBeyondAxis(QPointF(0, 100)), page->distanceBeyondAxis(QPointF(100, 100)));
}

// Drawn: the flat front, the rolled part showing its reverse side, and the next page where the page has
// gone.
TEST_F(PageCurl, DrawsFrontReverseAndTheNextPage)
{
    kit::PageCurlView* page = makePage();
    page->setCylinder(QPointF(0, 50), M_PI, 10, 0);
    const QImage picture = page->snapshotImage(2);
    struct Case {
        QPointF view;
        Seen seen;
    };
    // View y = 100 - page y.
    const std::vector<Case> cases = {
        {{50, 80}, Seen::Front}, // page y 20: flat, not reached by the laid-over part (it ends at y 31.4)
        {{50, 55}, Seen::Back},  // page y 45: under the laid-over part
        {{50, 45}, Seen::Back},  // page y 55: the falling side of the roll lies above the rising side
        {{50, 30}, Seen::Next},  // page y 70: beyond the roll's reach
        {{50, 5}, Seen::Next},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.view.x() << "," << c.view.y());
        EXPECT_EQ(seenAt(picture, c.view, 2), c.seen);
        EXPECT_EQ(page->isCoveredAt(page->pagePointFromViewPoint(c.view)), c.seen != Seen::Next);
    }

    // Flat: the front everywhere. Rolled away below the page: the next page everywhere.
    page->setCylinder(QPointF(0, 100), M_PI, 5, 0);
    QImage flat = page->snapshotImage(1);
    EXPECT_EQ(seenAt(flat, {5, 5}, 1), Seen::Front);
    EXPECT_EQ(seenAt(flat, {95, 95}, 1), Seen::Front);
    page->setCylinder(QPointF(100, -50), M_PI, 20, 0);
    QImage gone = page->snapshotImage(1);
    EXPECT_EQ(seenAt(gone, {5, 5}, 1), Seen::Next);
    EXPECT_EQ(seenAt(gone, {95, 95}, 1), Seen::Next);
}

TEST_F(PageCurl, ReverseSideFlippedVertically)
{
    kit::PageCurlView* page = makePage();
    // Reverse picture: blue on its upper half (view coordinates), black below.
    QImage back = solid(Qt::black);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            back.setPixelColor(x, y, Qt::blue);
    // Axis at page y 60, radius 5: page y 90 is laid over and seen at page y 60 + 5 pi - 30.
    page->setCylinder(QPointF(0, 60), M_PI, 5, 0);
    page->setBackImage(back, false);
    const QPointF seen(50, 100 - (60 + M_PI * 5 - 30));
    // Through the paper, page y 90 carries the picture's view y 10 (blue); flipped, its view y 90 (black).
    EXPECT_EQ(page->snapshotImage(1).pixelColor(seen.toPoint()), QColor(Qt::blue));
    page->setBackImage(back, true);
    EXPECT_EQ(page->snapshotImage(1).pixelColor(seen.toPoint()), QColor(Qt::black));
}

TEST_F(PageCurl, AnimatesOnTheClockAndHoldsItsPictureWhenStopped)
{
    kit::PageCurlView* page = makePage();
    page->setCylinder(QPointF(0, 100), M_PI, 5, 0);
    page->startAnimating();
    int calls = 0;
    bool finished = false;
    page->setCylinder(QPointF(100, 20), M_PI, 20, 0.5, [&](bool f) {
        ++calls;
        finished = f;
    });
    kit::Clock::shared().advance(250);
    EXPECT_GT(page->cylinderPosition().y(), 20);
    EXPECT_LT(page->cylinderPosition().y(), 100);
    EXPECT_EQ(calls, 0);
    kit::Clock::shared().advance(300);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(finished);
    EXPECT_EQ(page->cylinderPosition(), QPointF(100, 20));
    EXPECT_EQ(page->cylinderRadius(), 20);

    // Stopped: the picture stays as drawn last whatever the cylinder does.
    const QImage before = page->snapshotImage(1);
    page->stopAnimating();
    page->setCylinder(QPointF(0, 100), M_PI, 5, 0);
    EXPECT_EQ(page->snapshotImage(1), before);
    page->startAnimating();
    EXPECT_NE(page->snapshotImage(1), before);
}

} // namespace PageCurlViewTestCases
