#pragma once
#include "kit/Clock.h"
#include "kit/View.h"
#include "kit/Window.h"

#include <gtest/gtest.h>

namespace KitFixtureDetail {

// The shared clock stepped by the test while this lives; the mode it found comes back after, so a test on
// real time never meets a clock that an earlier test left stepped.
class SteppedClock {
public:
    SteppedClock() : m_wasManual(kit::Clock::shared().isManual()) { kit::Clock::shared().setManual(true); }
    ~SteppedClock() { kit::Clock::shared().setManual(m_wasManual); }
    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;

private:
    bool m_wasManual;
};

// A key window with an empty root view on the stepped clock; what is still scheduled runs out after
// each test.
class KitFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.makeKey();
        root = new kit::View();
        window.setRootView(root);
    }
    void TearDown() override { kit::Clock::shared().runUntilIdle(); }

    SteppedClock stepped;
    kit::Window window;
    kit::View* root = nullptr;
};

} // namespace KitFixtureDetail
