/*
 * Checks that the large white spinner is hidden until it animates, that its head spoke follows the
 * stepped shared clock, and that it hides again when stopped unless told otherwise.
 */
#include "KitFixture.h"
#include "kit/ActivityIndicator.h"
#include "kit/Clock.h"

#include <gtest/gtest.h>

namespace ActivityIndicatorTestCases {

TEST(ActivityIndicator, SpinsOnTheClockAndHidesWhenStopped)
{
    KitFixtureDetail::SteppedClock stepped;
    kit::ActivityIndicator spinner(kit::ActivityIndicator::Style::WhiteLarge);
    EXPECT_EQ(spinner.bounds().size(), QSizeF(37, 37));
    EXPECT_TRUE(spinner.isHidden());
    spinner.startAnimating();
    EXPECT_FALSE(spinner.isHidden());
    const int start = spinner.headSpoke();
    kit::Clock::shared().advance(260); // frames come every 16 ms
    // 260 ms over steps of about 83 ms makes three whole steps, wrapping past the last spoke.
    EXPECT_EQ(spinner.headSpoke(), (start + 3) % 12); // a turn a second in twelve steps
    spinner.stopAnimating();
    EXPECT_FALSE(spinner.isAnimating());
    EXPECT_TRUE(spinner.isHidden());
    spinner.setHidesWhenStopped(false);
    EXPECT_FALSE(spinner.isHidden());
}

} // namespace ActivityIndicatorTestCases
