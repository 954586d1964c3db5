/*
 * Checks that a tap on the page control moves one page towards the tapped side, clamped to the
 * ends, reporting each real change through onValueChanged. It also checks clamping in
 * setCurrentPage and hiding when there is only one page.
 */
#include "kit/PageControl.h"
#include "kit/Window.h"

#include <gtest/gtest.h>

namespace PageControlTestCases {

TEST(PageControl, TapsStepOnePageTowardsTheTappedSide)
{
    kit::Window window;
    window.setRootView(new kit::View());
    auto* dots = new kit::PageControl(QRectF(0, 500, 375, 37), window.rootView());
    dots->setNumberOfPages(5);
    EXPECT_EQ(kit::PageControl::sizeForNumberOfPages(5).width(), 5 * 7 + 4 * 9);
    QList<int> told;
    dots->onValueChanged = [&](int page) { told << page; };
    window.tap(QPointF(300, 510));
    window.tap(QPointF(300, 510));
    window.tap(QPointF(50, 510));
    // Taps at x 300 move from 0 to 1 to 2; the tap at x 50 goes back to 1.
    EXPECT_EQ(dots->currentPage(), 1);
    EXPECT_EQ(told, (QList<int> {1, 2, 1}));
    window.tap(QPointF(50, 510));
    window.tap(QPointF(50, 510)); // already on the first page
    // The fourth tap reaches page 0; the fifth changes nothing and reports nothing.
    EXPECT_EQ(told.size(), 4);

    dots->setCurrentPage(9);
    // Page 9 is past the last of five pages, so it is clamped to 4.
    EXPECT_EQ(dots->currentPage(), 4);
    dots->setHidesForSinglePage(true);
    dots->setNumberOfPages(1);
    EXPECT_TRUE(dots->isHidden());
    dots->setNumberOfPages(3);
    EXPECT_FALSE(dots->isHidden());
}

} // namespace PageControlTestCases
