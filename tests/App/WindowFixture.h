#pragma once
#include "App/AppAppearance.h"
#include "kit/Clock.h"
#include "kit/View.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <QList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The views of class T under root, root included, at any depth; with shownOnly, none that is hidden or
// transparent, nor any under one.
template <typename T> QList<T*> viewsOfClass(kit::View* root, bool shownOnly = false)
{
    QList<T*> found;
    std::function<void(kit::View*)> walk = [&](kit::View* v) {
        if (shownOnly && (v->isHidden() || v->alpha() <= 0.01))
            return;
        if (auto* t = qobject_cast<T*>(v))
            found.append(t);
        for (kit::View* sub : v->subviews())
            walk(sub);
    };
    walk(root);
    return found;
}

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
