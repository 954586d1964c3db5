/*
 * Checks kit::TabBarController and its TabBar in a key window on a 375 by 667 screen. Items tint
 * their picture and title by selection. Taps ask shouldSelectViewController before switching and
 * report through didSelectViewController. The bar hides while a pushed screen of the selected
 * navigation stack asks for it. The fixture steps the shared clock and drains it after each test,
 * so pending animations finish before the window goes.
 */
#include "KitFixture.h"
#include "kit/Clock.h"
#include "kit/Label.h"
#include "kit/NavigationController.h"
#include "kit/TabBar.h"
#include "kit/TabBarController.h"
#include "kit/Window.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace TabBarControllerTestCases {

using kit::TabBar;
using kit::TabBarController;
using kit::ViewController;

// A 20 by 20 transparent picture with a black square from 5 to 15 on both axes, so the pixel at
// (10, 10) shows the drawn colour after any tint.
QImage blackDot()
{
    QImage img(20, 20, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(5, 5, 10, 10, Qt::black);
    return img;
}

class TabBarControllerTest : public ::testing::Test {
protected:
    // First made, last gone: the clock is stepped for the whole test and given back after it.
    KitFixtureDetail::SteppedClock stepped;
    void SetUp() override
    {
        window.makeKey();
    }
    // Finishes pending animations while the window still exists, since members are destroyed only
    // after TearDown returns.
    void TearDown() override { kit::Clock::shared().runUntilIdle(); }
    // Builds a tab screen whose item always has the black dot as its normal picture. A selected
    // picture is set only when one is passed, and original chooses whether it keeps its own
    // colours.
    ViewController* tabScreen(const QString& title, const QImage& selected = QImage(), bool original = false)
    {
        auto* vc = new ViewController();
        vc->tabBarItem()->setTitle(title);
        vc->tabBarItem()->setImage(blackDot());
        if (!selected.isNull())
            vc->tabBarItem()->setSelectedImage(selected, original);
        return vc;
    }
    // Declared after stepped, so it is destroyed first and the clock is given back only once the
    // window is gone.
    kit::Window window;
};

TEST_F(TabBarControllerTest, ItemsShowTitlesAndTintTheSelectedOne)
{
    QImage own = blackDot();
    auto* tab = new TabBarController();
    tab->tabBar()->setTintColor(QColor(255, 128, 0));
    // The second screen keeps its selected picture untinted; the third has a selected picture but
    // not marked original.
    tab->setViewControllers({tabScreen("首页"), tabScreen("排行榜", own, true), tabScreen("我", blackDot(), false)});
    window.setRootViewController(tab);
    TabBar* bar = tab->tabBar();
    // The bar sits on the bottom edge of the 667-point window, so its top is at 667 - 49 = 618.
    EXPECT_EQ(bar->frame(), QRectF(0, 667 - 49, 375, 49));
    EXPECT_EQ(bar->titleLabel(1)->text(), "排行榜");
    EXPECT_EQ(tab->selectedIndex(), 0);

    struct Case {
        int selected;
        int index;
        QColor pixel; // centre of the drawn picture
    };
    const Case cases[] = {
        {0, 0, QColor(255, 128, 0)},     // selected template picture: tint
        {0, 1, QColor(146, 146, 146)},   // unselected: grey
        {1, 1, QColor(Qt::black)},       // selected picture kept in its own colours
        {2, 2, QColor(255, 128, 0)},     // a selected picture without "original" is tinted too
    };
    // Each case reselects first, so the title colour is checked for the selected item and for an
    // unselected one.
    for (const Case& c : cases) {
        tab->setSelectedIndex(c.selected);
        EXPECT_EQ(bar->renderedImage(c.index).pixelColor(10, 10), c.pixel) << c.selected << "/" << c.index;
        EXPECT_EQ(bar->titleLabel(c.index)->textColor(), c.selected == c.index ? QColor(255, 128, 0) : QColor(146, 146, 146));
    }
}

TEST_F(TabBarControllerTest, TapsAskShouldSelectAndTellDidSelect)
{
    auto* tab = new TabBarController();
    ViewController* locked = tabScreen("锁");
    tab->setViewControllers({tabScreen("一"), locked, tabScreen("三")});
    window.setRootViewController(tab);
    QList<ViewController*> told;
    // Refusing the locked screen means a tap on its item leaves the selection at 0 and reports
    // nothing.
    tab->shouldSelectViewController = [&](ViewController* vc) { return vc != locked; };
    tab->didSelectViewController = [&](ViewController* vc) { told.append(vc); };
    // Lays out first so the item views have frames before the taps hit-test them.
    window.layoutIfNeeded();
    auto tapTab = [&](int i) {
        kit::View* item = tab->tabBar()->itemView(i);
        // Maps the item's centre from its own coordinates into window coordinates, since the
        // target is nullptr.
        window.tap(item->convertPoint(item->bounds().center(), nullptr));
    };
    tapTab(1);
    EXPECT_EQ(tab->selectedIndex(), 0);
    tapTab(2);
    EXPECT_EQ(tab->selectedIndex(), 2);
    // A second tap on the item already selected is still reported, which brings told to two
    // entries.
    tapTab(2);
    tab->setSelectedIndex(0); // not a tap: not told
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[0], tab->viewControllers()[2]);
    // Only the selected screen's view is inside the controller's view; the view of the screen just
    // left has been removed.
    EXPECT_EQ(tab->selectedViewController()->view()->superview(), tab->view());
    EXPECT_EQ(tab->viewControllers()[2]->view()->superview(), nullptr);
}

TEST_F(TabBarControllerTest, BarHidesWhileAScreenOfTheSelectedStackAsks)
{
    auto* nav = new kit::NavigationController(tabScreen("首页"));
    auto* tab = new TabBarController();
    tab->setViewControllers({nav, tabScreen("我")});
    window.setRootViewController(tab);
    auto* detail = new ViewController();
    detail->hidesBottomBarWhenPushed = true;
    // Because detail asks, the bar is already hidden when the push starts, before its animation
    // has run.
    nav->pushViewController(detail, true);
    EXPECT_TRUE(tab->isTabBarHidden());
    EXPECT_TRUE(tab->tabBar()->isHidden());
    kit::Clock::shared().runUntilIdle();
    // A screen pushed from one that hides the bar keeps it hidden, and fills the screen to its bottom.
    auto* further = new ViewController();
    nav->pushViewController(further, true);
    kit::Clock::shared().runUntilIdle();
    EXPECT_TRUE(tab->isTabBarHidden());
    EXPECT_TRUE(tab->tabBar()->isHidden());
    EXPECT_EQ(further->view()->frame(), detail->view()->frame());
    nav->popViewController(true);
    kit::Clock::shared().runUntilIdle();
    EXPECT_TRUE(tab->isTabBarHidden());
    // Only popping back to the root screen, which does not ask, brings the bar back.
    nav->popViewController(true);
    kit::Clock::shared().runUntilIdle();
    EXPECT_FALSE(tab->isTabBarHidden());
    EXPECT_FALSE(tab->tabBar()->isHidden());
}

} // namespace TabBarControllerTestCases
