/*
 * Tests kit::Window: screen sizes and offscreen rendering, replacing the root view and the root
 * view controller, desktop mouse input turned into touches, and the first frame cover. Most tests
 * make a window, add View subclasses that log their callbacks, drive it through show, tap, press
 * or repaint, and compare the logs. The touch test switches kit::Clock to manual so that tap
 * counts depend only on explicit advance calls, and it switches the clock back at the end.
 */
#include "kit/Application.h"
#include "kit/Clock.h"
#include "kit/View.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <gtest/gtest.h>

#include "common/TestSupport.h"

namespace WindowTestCases {

// Joins log lines with " | " so a whole sequence is compared in one assertion and printed readably
// when it fails.
std::string joined(const QStringList& list)
{
    return list.join(QStringLiteral(" | ")).toStdString();
}

using kit::View;
using kit::Window;

TEST(Window, ScreenSizesSetTheSceneTheRootAndTheRenderedImage)
{
    struct Case {
        QSizeF screen;
        QSize image2x;
    };
    const Case cases[] = {
        {Window::kScreen320x480, {640, 960}},
        {Window::kScreen320x568, {640, 1136}},
        {Window::kScreen375x667, {750, 1334}},
        {Window::kScreen414x736, {828, 1472}},
    };
    for (const Case& c : cases) {
        Window window(c.screen);
        window.makeKey();
        auto* root = new View();
        window.setRootView(root);
        EXPECT_EQ(root->frame(), QRectF(QPointF(0, 0), c.screen));
        EXPECT_EQ(window.graphicsScene()->sceneRect(), QRectF(QPointF(0, 0), c.screen));
        // After makeKey, the shared application reports that window's screen size.
        EXPECT_EQ(kit::Application::shared().screenSize(), c.screen);
        // renderToImage takes a scale: 375 by 667 points at scale 2 give 750 by 1334 pixels.
        EXPECT_EQ(window.renderToImage(2).size(), c.image2x);
        EXPECT_EQ(window.renderToImage(1).size(), c.screen.toSize());
    }
    // A default window is 375 by 667 points.
    EXPECT_EQ(Window().screenSize(), QSizeF(375, 667));
}

TEST(Window, RendersTheViewTreeOffscreen)
{
    Window window;
    auto* root = new View();
    root->setBackgroundColor(Qt::white);
    window.setRootView(root);
    auto* box = new View(QRectF(100, 100, 50, 50), root);
    box->setBackgroundColor(Qt::red);
    auto* overlay = new View(QRectF(0, 0, 375, 50));
    overlay->setBackgroundColor(Qt::blue);
    window.addOverlay(overlay);
    // At scale 2 the box at points 100 to 150 covers pixels 200 to 300, so pixel 250,250 is red;
    // the overlay is 50 points tall, so pixel 50,50 is blue.
    const QImage img = window.renderToImage(2);
    EXPECT_EQ(img.pixelColor(250, 250), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(50, 300), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(50, 50), QColor(Qt::blue));
    EXPECT_EQ(box->snapshotImage(2).size(), QSize(100, 100));
    EXPECT_EQ(box->snapshotImage(1).pixelColor(25, 25), QColor(Qt::red));
    // Overlays come after the root view in subviews, which draws them above it.
    EXPECT_EQ(window.subviews(), (QList<View*>{root, overlay}));
    // A new root view goes to the back and the old one goes away.
    QPointer<View> old(root);
    window.setRootView(new View());
    // The replaced root is freed by a deferred delete, so pending DeferredDelete events are sent
    // before checking it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(window.subviews().last(), overlay);
}

class Screen : public kit::ViewController {
public:
    explicit Screen(QStringList* log, QString name) : m_log(log), m_name(std::move(name)) {}

protected:
    void viewWillAppear(bool) override { *m_log << m_name + QStringLiteral(" will appear"); }
    void viewDidAppear(bool) override { *m_log << m_name + QStringLiteral(" did appear"); }
    void viewWillDisappear(bool) override { *m_log << m_name + QStringLiteral(" will disappear"); }
    void viewDidDisappear(bool) override { *m_log << m_name + QStringLiteral(" did disappear"); }

private:
    QStringList* m_log;
    QString m_name;
};

TEST(Window, RootScreenSwitchesWithAppearanceCallbacks)
{
    QStringList log;
    Window window;
    QPointer<Screen> a = new Screen(&log, QStringLiteral("a"));
    window.setRootViewController(a);
    EXPECT_EQ(joined(log), "a will appear | a did appear");
    EXPECT_EQ(window.rootViewController(), a.data());
    EXPECT_EQ(a->view()->superview(), &window);
    EXPECT_EQ(a->view()->frame(), window.bounds());

    log.clear();
    auto* b = new Screen(&log, QStringLiteral("b"));
    window.setRootViewController(b);
    // Both disappear and appear callbacks of the pair come before either did callback.
    EXPECT_EQ(joined(log), "a will disappear | b will appear | a did disappear | b did appear");
    EXPECT_EQ(window.rootView(), b->view());
    EXPECT_EQ(window.subviews(), QList<View*>{b->view()});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull()); // the window owned the screen it replaced
}

class TouchLog : public View {
public:
    using View::View;
    QStringList events;
    // tapCount shows whether quick taps at one place were counted up.
    void touchesBegan(const kit::Touch& t) override { events << QStringLiteral("began %1").arg(t.tapCount); }
    void touchesMoved(const kit::Touch&) override { events << QStringLiteral("moved"); }
    void touchesEnded(const kit::Touch& t) override
    {
        const QPointF p = t.locationInView(this);
        events << QStringLiteral("ended %1,%2").arg(p.x()).arg(p.y());
    }
    void touchesCancelled(const kit::Touch&) override { events << QStringLiteral("cancelled"); }
};

TEST(Window, DesktopMouseEventsArriveAsTouchesInPoints)
{
    kit::Clock::shared().setManual(true);
    Window window;
    auto* target = new TouchLog(QRectF(100, 100, 100, 100), &window);
    // passive lies over target with the same frame; with user interaction off it must get no
    // touches, and they go to target.
    auto* passive = new TouchLog(QRectF(100, 100, 100, 100), &window);
    passive->setUserInteractionEnabled(false);
    window.show(2); // 750 x 1334 pixels for 375 x 667 points
    QGraphicsView* gv = window.graphicsView();
    ASSERT_NE(gv, nullptr);
    EXPECT_DOUBLE_EQ(window.displayScale(), 2.0);
    QWidget* vp = gv->viewport();
    // At display scale 2 the scene point 150,150 maps to pixel 300,300 of the viewport.
    const QPoint px = gv->mapFromScene(QPointF(150, 150));
    EXPECT_EQ(px, QPoint(300, 300));
    QTest::mousePress(vp, Qt::LeftButton, {}, px);
    // Built by hand so that the move carries the held left button, as a drag does.
    QMouseEvent move(QEvent::MouseMove, QPointF(px + QPoint(20, 0)), vp->mapToGlobal(QPointF(px + QPoint(20, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, px + QPoint(20, 0));
    // 20 pixels at scale 2 are 10 points, so the release lands at scene point 160,150, which is
    // 60,50 inside target.
    EXPECT_EQ(joined(target->events), "began 1 | moved | ended 60,50");
    EXPECT_TRUE(passive->events.isEmpty());

    // The test helpers take the same path; quick taps at one place count up.
    target->events.clear();
    // A full second apart, so this tap cannot count on the earlier touches.
    kit::Clock::shared().advance(1000);
    window.tap(QPointF(150, 150));
    kit::Clock::shared().advance(200);
    // 200 ms later and 2 points away, so it counts as the second tap.
    window.tap(QPointF(152, 150));
    kit::Clock::shared().advance(200);
    window.tap(QPointF(152, 196)); // too far from the last tap to count on
    EXPECT_EQ(joined(target->events), "began 1 | ended 50,50 | began 2 | ended 52,50 | began 1 | ended 52,96");
    target->events.clear();
    kit::Clock::shared().advance(1000);
    // press begins a touch without ending it, so cancelTouch has a touch to cancel.
    window.press(QPointF(150, 150));
    window.cancelTouch();
    EXPECT_EQ(joined(target->events), "began 1 | cancelled");
    // The desktop view and the manual clock are reset so that they do not carry into later tests.
    window.hideDesktopView();
    kit::Clock::shared().setManual(false);
}

// Counts its layout passes and its drawings.
class Counting : public View {
public:
    using View::View;
    void layoutSubviews() override { ++layouts; }
    void draw(QPainter*, const QRectF&) override { ++draws; }
    int layouts = 0;
    int draws = 0;
};

TEST(Window, AFirstFrameCoverHoldsBackTheWorkBeneathItUntilThatFrameIsPainted)
{
    Window window;
    auto* root = new View();
    window.setRootView(root);
    auto* beneath = new Counting(QRectF(0, 0, 100, 100), root);
    auto* cover = new View(window.bounds());
    cover->setBackgroundColor(Qt::blue);
    auto* onCover = new Counting(QRectF(0, 0, 100, 100), cover);
    // Made for the screen and added to it later (a button shown on the last page): in no window yet.
    auto outside = std::make_unique<Counting>(QRectF(0, 0, 100, 100));
    window.addOverlay(cover);
    window.show();
    // The cover is set after show; a window not on the desktop takes none, as the second part
    // shows.
    window.setFirstFrameCover(cover);
    beneath->setNeedsLayout();
    onCover->setNeedsLayout();
    outside->setNeedsLayout();
    // Runs the pending layouts: only views on the cover and views in no window are expected to
    // run, and here the detached view is held back as well.
    View::layoutPendingViews();
    EXPECT_EQ(beneath->layouts, 0);
    EXPECT_EQ(outside->layouts, 0);
    EXPECT_EQ(onCover->layouts, 1);
    EXPECT_TRUE(window.isBeneathFirstFrameCover(beneath));
    EXPECT_FALSE(window.isBeneathFirstFrameCover(onCover));

    // Left at -1 unless firstFramePresented fires; the slot records how often each view had drawn
    // by then.
    int drawnBeneath = -1, drawnOnCover = -1;
    QObject::connect(&window, &Window::firstFramePresented, [&] {
        drawnBeneath = beneath->draws;
        drawnOnCover = onCover->draws;
    });
    QCoreApplication::processEvents(); // the desktop view is exposed and paints
    // Paints the viewport at once, so the first frame exists before the checks.
    window.graphicsView()->viewport()->repaint();
    ASSERT_FALSE(window.awaitsFirstFrame());
    // When the first frame is reported, the view beneath has not drawn yet and the view on the
    // cover has drawn once.
    EXPECT_EQ(drawnBeneath, 0);
    EXPECT_EQ(drawnOnCover, 1);
    // Right after the first frame, the views beneath are laid out and drawn.
    ASSERT_TRUE(testsupport::waitUntil([&] { return beneath->layouts == 1 && beneath->draws >= 1; }));
    EXPECT_EQ(outside->layouts, 1);
    // Once the frame is painted, no window holds a cover.
    EXPECT_FALSE(Window::anyFirstFrameCover());
    window.hideDesktopView();

    // A cover hidden or taken away before the frame hides nothing; a window off the desktop takes none.
    Window other;
    auto* below = new Counting(QRectF(0, 0, 100, 100), &other);
    auto* gone = new View(other.bounds());
    other.addOverlay(gone);
    other.setFirstFrameCover(gone);
    // other has not been shown, so setting a cover leaves none.
    EXPECT_FALSE(Window::anyFirstFrameCover());
    other.show();
    other.setFirstFrameCover(gone);
    gone->setHidden(true);
    // A hidden cover hides nothing beneath it.
    EXPECT_FALSE(other.isBeneathFirstFrameCover(below));
    gone->setHidden(false);
    gone->removeFromSuperview();
    // A cover taken out of the window hides nothing either.
    EXPECT_FALSE(other.isBeneathFirstFrameCover(below));
    // Removed from its superview, the cover is deleted by the test itself.
    delete gone;
    other.hideDesktopView();
}

} // namespace WindowTestCases
