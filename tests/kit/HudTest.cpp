/*
 * Checks `Hud`, one overlay per host view found through `Hud::forView`. A text toast hides itself
 * after its duration and lets touches through. A second show updates the existing hud in place and
 * cancels a toast's self-hiding. A global minimum display time delays an early hide. The clock is
 * stepped for the whole fixture, and `TearDown` resets the static minimum, hides any hud and runs
 * pending clock work so nothing carries into another test.
 */
#include "KitFixture.h"
#include "kit/ActivityIndicator.h"
#include "kit/Clock.h"
#include "kit/Hud.h"
#include "kit/Label.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace HudTestCases {

using kit::Clock;
using kit::Hud;

class HudTest : public ::testing::Test {
protected:
    // First made, last gone: the clock is stepped for the whole test and given back after it.
    KitFixtureDetail::SteppedClock stepped;
    void SetUp() override
    {
        window.makeKey();
        host = new kit::View();
        window.setRootView(host);
    }
    void TearDown() override
    {
        // The minimum display time is global; left set, it would hold back hides in other tests.
        Hud::setMinimumDisplayTime(0);
        Hud::hideFor(host, false);
        Clock::shared().runUntilIdle();
    }
    // Counts `Hud` subviews so a duplicate hud on the same view would show.
    int hudsOn(kit::View* v)
    {
        int n = 0;
        for (kit::View* s : v->subviews())
            n += qobject_cast<Hud*>(s) ? 1 : 0;
        return n;
    }
    kit::Window window;
    kit::View* host = nullptr;
};

TEST_F(HudTest, ToastHidesItselfAfterItsDuration)
{
    Hud* toast = Hud::showText(host, QStringLiteral("暂无信息"), 1.5);
    EXPECT_EQ(toast->label()->text(), "暂无信息");
    EXPECT_FALSE(toast->indicator()->isAnimating());
    EXPECT_FALSE(toast->isUserInteractionEnabled()); // touches go through a toast
    // Still there at 1.4 s of a 1.5 s toast. Later it is gone once the fade has run, with a 20 ms
    // margin, and removed from the subviews.
    Clock::shared().advance(1400);
    EXPECT_EQ(Hud::forView(host), toast);
    Clock::shared().advance(100 + int(Hud::kFadeSeconds * 1000) + 20);
    EXPECT_EQ(Hud::forView(host), nullptr);
    EXPECT_EQ(hudsOn(host), 0);
}

TEST_F(HudTest, OneHudPerViewUpdatedInPlace)
{
    Hud* hud = Hud::show(host, QStringLiteral("上传中.."));
    EXPECT_TRUE(hud->indicator()->isAnimating());
    EXPECT_TRUE(hud->isUserInteractionEnabled());
    EXPECT_EQ(hud->frame(), host->bounds());
    // The second show returns the same hud, switched to determinate mode, and its indicator stops
    // spinning.
    Hud* again = Hud::show(host, QStringLiteral("正在上传50%"), Hud::Mode::Determinate);
    EXPECT_EQ(again, hud);
    EXPECT_EQ(hudsOn(host), 1);
    hud->setProgress(0.5);
    EXPECT_EQ(hud->progress(), 0.5);
    EXPECT_FALSE(hud->indicator()->isAnimating());

    // A new show cancels the self-hiding of a toast shown before.
    Hud::showText(host, QStringLiteral("上传失败.."));
    // Had the toast's 1.5 s timer survived, this hud would be gone after 5 s.
    Hud* stays = Hud::show(host, QStringLiteral("处理中..."));
    Clock::shared().advance(5000);
    EXPECT_EQ(Hud::forView(host), stays);
    // `hideFor` reports whether there was a hud to hide; the second call finds none.
    EXPECT_TRUE(Hud::hideFor(host, true));
    EXPECT_EQ(Hud::forView(host), nullptr); // fading out counts as gone
    EXPECT_FALSE(Hud::hideFor(host));
}

TEST_F(HudTest, MinimumDisplayTimeHoldsAnEarlyHide)
{
    Hud::setMinimumDisplayTime(1.5);
    Hud* hud = Hud::show(host, QString());
    Clock::shared().advance(500);
    // Hiding without animation at 500 ms is held until 1.5 s after the show: still there at 1499
    // ms, gone at 1501 ms.
    hud->hide(false);
    EXPECT_EQ(Hud::forView(host), hud);
    Clock::shared().advance(999);
    EXPECT_EQ(Hud::forView(host), hud);
    Clock::shared().advance(2);
    EXPECT_EQ(Hud::forView(host), nullptr);
}

} // namespace HudTestCases
