#pragma once
#include "kit/Clock.h"
#include "kit/View.h"
#include "kit/Window.h"

#include <gtest/gtest.h>

namespace KitFixtureDetail {

// A key window with an empty root view on the stepped clock; what is still scheduled runs out after
// each test.
class KitFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::Clock::shared().setManual(true);
        window.makeKey();
        root = new kit::View();
        window.setRootView(root);
    }
    void TearDown() override { kit::Clock::shared().runUntilIdle(); }

    kit::Window window;
    kit::View* root = nullptr;
};

} // namespace KitFixtureDetail
