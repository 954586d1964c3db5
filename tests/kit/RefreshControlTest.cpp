/*
 * Tests pull-to-refresh headers and load-more footers on a ScrollView, with time moving only
 * through the shared Clock. A header follows a drag from Idle to Pulling, refreshes on release
 * past its threshold, and holds a top inset of kHeight until refreshing ends or it is removed. A
 * footer sits just below the content and loads when the offset reaches the end. It stays quiet
 * while loading, after no more data and while hidden. A list shorter than the view loads on an
 * upward drag or a tap instead.
 */
#include "KitFixture.h"
#include "kit/Clock.h"
#include "kit/Label.h"
#include "kit/RefreshFooter.h"
#include "kit/RefreshHeader.h"
#include "kit/ScrollView.h"
#include "kit/Window.h"

#include <gtest/gtest.h>

namespace RefreshControlTestCases {

using kit::Clock;
using kit::RefreshFooter;
using kit::RefreshHeader;
using kit::ScrollView;

// Each test gets a 375×667 scroll view that bounces vertically even when its content is shorter
// than the view, which the short-list test needs to drag up at all.
class RefreshControlTest : public KitFixtureDetail::KitFixture {
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        scroll = new ScrollView(QRectF(0, 0, 375, 667), root);
        scroll->alwaysBounceVertical = true;
    }
    // Drags down by dy slowly; calls whileHeld before lifting the finger.
    void pull(qreal dy, const std::function<void()>& whileHeld = {})
    {
        const QPointF from(100, 200);
        window.press(from);
        for (int i = 1; i <= 20; ++i) {
            Clock::shared().advance(30);
            window.move(from + QPointF(0, dy * i / 20));
        }
        // The finger rests for 200 ms at the end point before whileHeld runs and it lifts, so the
        // checks see the state at the end of the drag.
        Clock::shared().advance(200);
        window.move(from + QPointF(0, dy));
        if (whileHeld)
            whileHeld();
        window.release(from + QPointF(0, dy));
    }

    ScrollView* scroll = nullptr;
};

TEST_F(RefreshControlTest, HeaderPullsReleasesRefreshesAndEnds)
{
    struct Case {
        qreal drag;
        RefreshHeader::State held;
        const char* text;
        int refreshes;
    };
    // A 60-point pull stays Idle and gives no refresh; a 160-point pull reaches Pulling and gives
    // one, so the threshold lies between the two.
    const Case cases[] = {
        {60, RefreshHeader::State::Idle, "Pull down to refresh", 0},
        {160, RefreshHeader::State::Pulling, "Release to refresh", 1},
    };
    for (const Case& c : cases) {
        scroll->setContentSize(QSizeF(375, 2000));
        int refreshes = 0;
        // A fresh header for each case; the block counts into this case's refreshes by reference.
        auto* header = new RefreshHeader([&] { ++refreshes; });
        scroll->setRefreshHeader(header);
        pull(c.drag, [&] {
            EXPECT_EQ(header->state(), c.held) << c.drag;
            EXPECT_EQ(header->stateLabel()->text(), c.text);
        });
        // One second lets the release animation settle before offsets are read.
        Clock::shared().advance(1000);
        EXPECT_EQ(refreshes, c.refreshes);
        if (c.refreshes == 0) {
            EXPECT_EQ(scroll->contentOffset().y(), 0);
            continue;
        }
        // Refreshing keeps the header in sight until it ends.
        EXPECT_TRUE(header->isRefreshing());
        EXPECT_EQ(header->stateLabel()->text(), "Refreshing...");
        EXPECT_EQ(scroll->contentInset().top, RefreshHeader::kHeight);
        EXPECT_EQ(scroll->contentOffset().y(), -RefreshHeader::kHeight);
        header->endRefreshing();
        Clock::shared().advance(1000);
        EXPECT_EQ(header->state(), RefreshHeader::State::Idle);
        EXPECT_EQ(scroll->contentInset().top, 0);
        EXPECT_EQ(scroll->contentOffset().y(), 0);
    }

    // From code: scrolls the header into sight and runs the block.
    int refreshes = 0;
    auto* header = new RefreshHeader([&] { ++refreshes; });
    scroll->setRefreshHeader(header);
    // A title set for the Refreshing state replaces the default "Refreshing..." label.
    header->setTitle(QStringLiteral("加载中"), RefreshHeader::State::Refreshing);
    header->beginRefreshing();
    // A second call while already refreshing does not run the block again, so refreshes stays 1.
    header->beginRefreshing();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(header->stateLabel()->text(), "加载中");
    Clock::shared().advance(1000);
    EXPECT_EQ(scroll->contentOffset().y(), -RefreshHeader::kHeight);
    scroll->setRefreshHeader(nullptr); // removing a refreshing header gives its inset back
    EXPECT_EQ(scroll->contentInset().top, 0);
}

TEST_F(RefreshControlTest, FooterLoadsAtTheEndUntilThereIsNoMore)
{
    scroll->setContentSize(QSizeF(375, 1320));
    int loads = 0;
    auto* footer = new RefreshFooter([&] { ++loads; });
    scroll->setRefreshFooter(footer);
    // Attaching adds the footer's height to the bottom inset and places it at the content's
    // height, 1320.
    EXPECT_EQ(scroll->contentInset().bottom, RefreshFooter::kHeight);
    EXPECT_EQ(footer->frame(), QRectF(0, 1320, 375, RefreshFooter::kHeight));

    scroll->setContentOffset(QPointF(0, 500));
    EXPECT_EQ(loads, 0);
    // The maximum offset already includes the footer's inset, so reaching it starts the load.
    scroll->setContentOffset(scroll->maximumContentOffset());
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(footer->stateLabel()->text(), "Loading more...");
    scroll->setContentOffset(scroll->maximumContentOffset() + QPointF(0, 5));
    EXPECT_EQ(loads, 1); // not again while loading

    // More rows came: the footer moves down with the content.
    scroll->setContentSize(QSizeF(375, 2200));
    footer->endRefreshing();
    // After endRefreshing the footer follows the new content height, 2200 rather than 1320.
    EXPECT_EQ(footer->frame().top(), 2200);
    scroll->setContentOffset(scroll->maximumContentOffset());
    EXPECT_EQ(loads, 2);
    // From here reaching the end again, even after a trip to the top, must not call the block.
    footer->endRefreshingWithNoMoreData();
    EXPECT_EQ(footer->stateLabel()->text(), "No more data");
    scroll->setContentOffset(QPointF(0, 0));
    scroll->setContentOffset(scroll->maximumContentOffset());
    EXPECT_EQ(loads, 2);
    // Back to Idle, so a later scroll to the end could load again.
    footer->resetNoMoreData();
    EXPECT_EQ(footer->state(), RefreshFooter::State::Idle);

    // Hidden: no inset, no loading.
    footer->setHidden(true);
    // Hiding removes the footer's inset and stops it loading; showing it again brings the inset
    // back.
    EXPECT_EQ(scroll->contentInset().bottom, 0);
    scroll->setContentOffset(QPointF(0, 0));
    scroll->setContentOffset(scroll->maximumContentOffset());
    EXPECT_EQ(loads, 2);
    footer->setHidden(false);
    EXPECT_EQ(scroll->contentInset().bottom, RefreshFooter::kHeight);
}

TEST_F(RefreshControlTest, FooterOfAShortListLoadsOnDragUpOrTap)
{
    // 300 points of content in a 667-point view, so the content cannot scroll to its end.
    scroll->setContentSize(QSizeF(375, 300));
    int loads = 0;
    auto* footer = new RefreshFooter([&] { ++loads; });
    scroll->setRefreshFooter(footer);
    scroll->setContentOffset(QPointF(0, 10));
    EXPECT_EQ(loads, 0); // scrolling alone does not load a list shorter than the view
    scroll->setContentOffset(QPointF(0, 0));
    // A negative dy drags up by 80 points, which starts a load on a short list.
    pull(-80);
    EXPECT_EQ(loads, 1);
    footer->endRefreshing();
    // Animations finish and layout runs so the footer's frame is current before its centre is
    // converted to window coordinates for the tap.
    Clock::shared().runUntilIdle();
    window.layoutIfNeeded();
    window.tap(footer->convertPoint(footer->bounds().center(), nullptr));
    EXPECT_EQ(loads, 2);
}

} // namespace RefreshControlTestCases
