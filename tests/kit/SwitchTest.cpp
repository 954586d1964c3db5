/*
 * Drives a kit::Switch in a window while the clock is stepped. A tap flips the switch and reports
 * through onValueChanged, and the thumb slides until the clock runs idle. setOn(false, false)
 * moves the thumb at once and reports nothing, and a disabled switch ignores taps.
 */
#include "KitFixture.h"
#include "kit/Clock.h"
#include "kit/Switch.h"
#include "kit/Window.h"

#include <gtest/gtest.h>

namespace SwitchTestCases {

TEST(Switch, TapTogglesAndTellsProgrammaticChangesDoNot)
{
    KitFixtureDetail::SteppedClock stepped;
    kit::Window window;
    window.setRootView(new kit::View());
    auto* sw = new kit::Switch(QPointF(100, 100), window.rootView());
    EXPECT_EQ(sw->frame(), QRectF(100, 100, 51, 31));
    QList<bool> told;
    sw->onValueChanged = [&](bool on) { told << on; };
    window.tap(QPointF(120, 115));
    EXPECT_TRUE(sw->isOn());
    EXPECT_LT(sw->thumbPosition(), 1); // the thumb slides over
    kit::Clock::shared().runUntilIdle();
    EXPECT_EQ(sw->thumbPosition(), 1);
    sw->setOn(false, false);
    EXPECT_EQ(sw->thumbPosition(), 0);
    sw->setEnabled(false);
    window.tap(QPointF(120, 115));
    EXPECT_FALSE(sw->isOn());
    // Only the first tap was reported; neither the programmatic setOn nor the tap on the disabled
    // switch added an entry.
    EXPECT_EQ(told, QList<bool> {true});
}

} // namespace SwitchTestCases
