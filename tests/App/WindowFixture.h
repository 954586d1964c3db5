#pragma once
#include "App/AppAppearance.h"
#include "common/ViewsOfClass.h"
#include "kit/Clock.h"
#include "kit/View.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <QList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// A key window of the default size on a stepped clock, with the application's looks and texts as the launch
// sets them; views under test go into its root view. The window and everything deleted later go at the end
// of each test, and what is still scheduled runs out.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::Clock::shared().setManual(true);
        AppAppearance::apply();
        m_window = std::make_unique<kit::Window>();
        m_window->makeKey();
        m_root = new kit::View(QRectF(QPointF(0, 0), m_window->screenSize()));
        m_window->setRootView(m_root);
    }
    void TearDown() override
    {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kit::Clock::shared().runUntilIdle(5000);
    }

    std::unique_ptr<kit::Window> m_window;
    kit::View* m_root = nullptr;
};
