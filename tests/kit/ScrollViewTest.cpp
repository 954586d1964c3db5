/*
 * Tests ScrollView's touch handling and delegate callbacks on a 375×667 view, using synthetic
 * drags made of 16 ms frames on the shared Clock. Paging settles on the nearest page or the
 * flicked one. Pulling past an edge gives partial movement and springs back without overshoot, and
 * a flick keeps moving until a touch stops it. Animated offsets and scrollRectToVisible land on
 * exact values. Recorder keeps the delegate's named events in order and counts scroll calls apart.
 */
#include "KitFixture.h"
#include "kit/Clock.h"
#include "kit/ScrollView.h"
#include "kit/Window.h"

#include <gtest/gtest.h>

namespace ScrollViewTestCases {

using kit::Clock;
using kit::ScrollView;

// Scroll calls arrive once per frame, so they are counted rather than logged; events keeps only
// the start and end callbacks.
struct Recorder : kit::ScrollViewDelegate {
    QStringList events;
    int scrolls = 0;
    void scrollViewDidScroll(ScrollView*) override { ++scrolls; }
    void scrollViewWillBeginDragging(ScrollView*) override { events << "willBeginDragging"; }
    void scrollViewDidEndDragging(ScrollView*, bool decelerate) override
    {
        events << (decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView*) override { events << "willBeginDecelerating"; }
    void scrollViewDidEndDecelerating(ScrollView*) override { events << "didEndDecelerating"; }
    void scrollViewDidEndScrollingAnimation(ScrollView*) override { events << "didEndScrollingAnimation"; }
};

class ScrollViewTest : public KitFixtureDetail::KitFixture {
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        scroll = new ScrollView(QRectF(0, 0, 375, 667), root);
        scroll->setDelegate(&recorder);
    }

    // A finger moving from `from` by `by` in `ms` milliseconds, in frames, then lifted where it stopped.
    void drag(QPointF from, QPointF by, int ms, int holdMs = 0)
    {
        window.press(from);
        // ms/16 frames, at least one: a 60-point flick in 48 ms is 3 frames of 20 points, and an
        // 800 ms drag is 50 frames. A holdMs pause keeps the finger still at the end before it
        // lifts.
        const int steps = qMax(1, ms / 16);
        for (int i = 1; i <= steps; ++i) {
            Clock::shared().advance(16);
            window.move(from + by * (qreal(i) / steps));
        }
        if (holdMs > 0) {
            Clock::shared().advance(holdMs);
            window.move(from + by);
        }
        window.release(from + by);
    }

    ScrollView* scroll = nullptr;
    Recorder recorder;
};

TEST_F(ScrollViewTest, PagingSnapsToTheNearestPageOrTheFlickedOne)
{
    struct Case {
        const char* name;
        qreal distance; // finger movement to the left
        int ms;
        qreal page;
    };
    // 120 of a 375-point page is under half and slow, so it snaps back. 220 is past half, so it
    // turns. A 60-point move in 48 ms is quick enough to turn anyway. A rightward flick has no
    // page before the first.
    const Case cases[] = {
        {"slow short drag snaps back", 120, 800, 0},
        {"slow drag past half turns the page", 220, 1000, 1},
        {"quick short flick turns the page", 60, 48, 1},
        {"quick flick to the right at the first page stays", -60, 48, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scroll->setPagingEnabled(true);
        scroll->setContentSize(QSizeF(375 * 3, 667));
        scroll->setContentOffset(QPointF(0, 0));
        recorder.events.clear();
        drag(QPointF(300, 300), QPointF(-c.distance, 0), c.ms);
        // Must return true, after which the offset has settled on a page edge.
        EXPECT_TRUE(Clock::shared().runUntilIdle());
        EXPECT_EQ(scroll->contentOffset(), QPointF(375 * c.page, 0));
        EXPECT_FALSE(scroll->isDecelerating());
        EXPECT_EQ(recorder.events.first(), "willBeginDragging");
        // Only the rightward flick at the first page is left out of the full event sequence check.
        if (c.page != 0 || c.distance != -60) {
            EXPECT_EQ(recorder.events.join(", ").toStdString(),
                      "willBeginDragging, didEndDragging(decelerate), willBeginDecelerating, didEndDecelerating");
        }
    }
}

TEST_F(ScrollViewTest, DraggingPastTheEdgeRubberBandsAndBouncesBack)
{
    scroll->setContentSize(QSizeF(375, 1500));
    // A 200-point drag down while at the top, held for 300 ms: the offset must end between -40 and
    // -200, less than the finger moved.
    drag(QPointF(100, 100), QPointF(0, 200), 600, 300);
    // The content follows the finger only partly beyond the top.
    const qreal pulled = scroll->contentOffset().y();
    EXPECT_LT(pulled, -40);
    EXPECT_GT(pulled, -200);
    qreal highest = pulled;
    // Steps at most 120 frames, about 1.9 seconds, keeping the highest offset seen so that any
    // overshoot past 0 would show.
    for (int i = 0; i < 120 && scroll->isDecelerating(); ++i) {
        Clock::shared().advance(16);
        highest = qMax(highest, scroll->contentOffset().y());
    }
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(scroll->contentOffset().y(), 0);
    EXPECT_LE(highest, 0); // springs back without overshooting into the content
    EXPECT_EQ(recorder.events.last(), "didEndDecelerating");

    // Without bounce the content stops at the edge.
    scroll->setBounces(false);
    drag(QPointF(100, 100), QPointF(0, 200), 600, 300);
    EXPECT_EQ(scroll->contentOffset().y(), 0);
}

TEST_F(ScrollViewTest, FlickDeceleratesAndStopsWithinTheContent)
{
    scroll->setContentSize(QSizeF(375, 3000));
    // 150 points up in 64 ms, four frames, so the release carries speed and deceleration begins.
    drag(QPointF(100, 500), QPointF(0, -150), 64);
    const qreal released = scroll->contentOffset().y();
    EXPECT_TRUE(scroll->isDecelerating());
    Clock::shared().advance(300);
    EXPECT_GT(scroll->contentOffset().y(), released + 100); // keeps going after the finger left
    EXPECT_TRUE(Clock::shared().runUntilIdle());
    EXPECT_LE(scroll->contentOffset().y(), scroll->maximumContentOffset().y());
    EXPECT_EQ(recorder.events.count("didEndDecelerating"), 1);

    // A touch stops the motion where it is.
    drag(QPointF(100, 500), QPointF(0, -150), 64);
    Clock::shared().advance(100);
    // A press during deceleration freezes the offset, so 500 ms later it has not moved.
    window.press(QPointF(200, 200));
    const qreal stopped = scroll->contentOffset().y();
    Clock::shared().advance(500);
    EXPECT_EQ(scroll->contentOffset().y(), stopped);
    window.release(QPointF(200, 200));
}

TEST_F(ScrollViewTest, AnimatedOffsetAndRectToVisible)
{
    scroll->setContentSize(QSizeF(375, 2000));
    scroll->setContentOffset(QPointF(0, 500), true);
    // Animated: the offset is unchanged right after the call and only moves as the clock advances.
    EXPECT_EQ(scroll->contentOffset().y(), 0);
    Clock::shared().advance(150);
    EXPECT_GT(scroll->contentOffset().y(), 0);
    EXPECT_TRUE(Clock::shared().runUntilIdle());
    EXPECT_EQ(scroll->contentOffset().y(), 500);
    EXPECT_EQ(recorder.events, QStringList {"didEndScrollingAnimation"});
    EXPECT_GT(recorder.scrolls, 2);

    scroll->scrollRectToVisible(QRectF(0, 1400, 10, 100), false);
    // The rect's bottom is at 1500, so the view scrolls just far enough to show it at its lower
    // edge: 1500 - 667 = 833.
    EXPECT_EQ(scroll->contentOffset().y(), 1500 - 667);
    scroll->scrollRectToVisible(QRectF(0, 1000, 10, 100), false); // already visible
    // 1000 to 1100 lies inside the visible 833 to 1500, so nothing moves.
    EXPECT_EQ(scroll->contentOffset().y(), 1500 - 667);
    scroll->scrollRectToVisible(QRectF(0, 100, 10, 100), false);
    // A rect above the visible area aligns its top with the view's top, giving 100.
    EXPECT_EQ(scroll->contentOffset().y(), 100);

    scroll->setScrollEnabled(false);
    drag(QPointF(100, 400), QPointF(0, -200), 300);
    // With scrolling disabled, the drag leaves the offset at 100.
    EXPECT_EQ(scroll->contentOffset().y(), 100);
}

} // namespace ScrollViewTestCases
