#pragma once
#include "kit/View.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QSizeF>

class QGraphicsScene;
class QGraphicsView;

namespace kit {

class ViewController;
class GestureRecognizer;
namespace WindowDetail { class Scene; class DesktopView; }

// The root of everything: a logical phone screen in points (375 x 667 by default) with its own
// QGraphicsScene. Shown in a QGraphicsView scaled to fit a phone-sized desktop window, or not shown at all
// (tests, offscreen rendering). The window is itself the top view: window coordinates are scene coordinates.
//
// Subviews: the root view (or the root screen's view) at the back, overlays (banners, pop-ups, HUD) above.
// Mouse events from the desktop view, and the test helpers below, go through one path: hit testing, the
// gesture recognisers of the hit view and its ancestors, then the hit view's touch callbacks.
class Window : public View {
    Q_OBJECT
public:
    static constexpr QSizeF kScreen320x480 {320, 480};
    static constexpr QSizeF kScreen320x568 {320, 568};
    static constexpr QSizeF kScreen375x667 {375, 667};
    static constexpr QSizeF kScreen414x736 {414, 736};
    static QList<QSizeF> screenSizes();

    explicit Window(const QSizeF& screenSize = kScreen375x667);
    ~Window() override;

    // The window that was made key last, else the newest window (nullptr when none lives).
    static Window* keyWindow();
    void makeKey();
    // Makes the window key and shows it on the desktop (stays headless under the offscreen platform). Its
    // desktop view is made at once and put on the desktop when the event loop next runs: what the launch does
    // after this call (the launch picture it waits for) is done before the desktop shows an empty window.
    void makeKeyAndVisible();
    bool isKeyWindow() const { return keyWindow() == this; }

    // Logical screen size in points; also the window's frame and kit::Application's screen size.
    QSizeF screenSize() const { return m_screenSize; }
    void setScreenSize(const QSizeF& size);

    QGraphicsScene* graphicsScene() const { return m_scene; }
    // The desktop view, made by show(); nullptr while headless.
    QGraphicsView* graphicsView() const { return m_graphicsView; }
    // Shows the window in a desktop view of screen size x scale (the content scales with the window).
    void show(qreal scale = 1);
    void hideDesktopView();
    // A window shown on the desktop is typed on with the desktop's own keyboard: no on-screen keyboard comes
    // up over it (see Keyboard). A headless window simulates the phone's on-screen keyboard.
    bool hasHardwareKeyboard() const { return m_graphicsView != nullptr; }
    // Desktop pixels per point of the shown view (1 when headless).
    qreal displayScale() const;
    // Device pixels per point of a window shown at its own size (show() at scale 1) on the primary screen;
    // 0 where windows are not shown (the offscreen platform).
    static qreal shownPixelRatio();
    // True from show() until the desktop view has painted its first frame (never while headless). Block
    // animations begun meanwhile start with that frame, so the first picture on screen is their start.
    bool awaitsFirstFrame() const { return m_graphicsView && !m_framePresented; }

    // The view at the back, filling the window (replaces the previous root view, which is deleted).
    void setRootView(View* view);
    View* rootView() const { return m_rootView; }
    // Switches the root screen without a transition, sending the appearance callbacks. The window owns
    // a root screen without a QObject parent; a replaced screen that the window owns is deleted later.
    void setRootViewController(ViewController* controller);
    ViewController* rootViewController() const;
    // Adds a view above the root view and the earlier overlays.
    void addOverlay(View* view) { addSubview(view); }
    // The view that the desktop view's first frame shows alone: an opaque view over the whole window (the
    // launch picture). Until that frame has been painted the views beneath it are neither laid out nor
    // drawn, so the first frame does not wait for their work (text, fonts); they are laid out and drawn
    // right after it. Only for a window awaiting its first frame; elsewhere nothing changes.
    void setFirstFrameCover(View* cover);
    // True while view is beneath the first frame's cover.
    bool isBeneathFirstFrameCover(const View* view) const;
    // Whether any window has a first frame cover now (a quick test before the one above).
    static bool anyFirstFrameCover() { return s_coveredWindows > 0; }

    // The whole logical screen as an image of screen size x scale (750 x 1334 for 375 x 667 at 2).
    QImage renderToImage(qreal scale = 2);

    // Input in window points, through the same path as mouse events.
    void tap(const QPointF& point);
    void press(const QPointF& point);
    void move(const QPointF& point);
    void release(const QPointF& point);
    // press at from, steps moves along the line to `to`, release at `to`.
    void drag(const QPointF& from, const QPointF& to, int steps = 10);
    // Ends a touch in progress as cancelled (as when the window loses the pointer).
    void cancelTouch();
    // The Escape key (also what the desktop view does with one nothing else took): goes back one screen
    // in the front navigation stack, animated. False when no stack in front holds more than one screen.
    bool pressEscape();

    // The touch in progress (nullptr when none).
    const Touch* currentTouch() const { return m_touchActive ? &m_touch : nullptr; }
    // Recognisers call this when they begin or recognise. Returns false when another recogniser of the
    // touch has won already (the caller then fails); otherwise the hit view's touch is cancelled (when
    // cancelsTouchesInView) and the other recognisers of the touch fail unless they run simultaneously.
    bool recognizerDidBegin(GestureRecognizer* recognizer);
    // True while recognizer takes part in the touch in progress.
    bool tracksRecognizer(const GestureRecognizer* recognizer) const;

    void layoutSubviews() override;

Q_SIGNALS:
    void firstFramePresented();
    // A finger came down on the window (at its point in window points), before any view or recogniser hears
    // of it: also a touch that a prompt holds, or that no view takes.
    void touchBegan(const QPointF& windowLocation);

private:
    friend class WindowDetail::Scene;
    friend class WindowDetail::DesktopView;
    void handlePress(const QPointF& scenePos);
    void handleMove(const QPointF& scenePos);
    void handleRelease(const QPointF& scenePos);
    void sendMouse(int type, const QPointF& point);
    void endTouch(bool cancelled);
    void fitView();
    void dropFirstFrameCover();
    void makeDesktopView(qreal scale);

    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_graphicsView = nullptr;
    QSizeF m_screenSize;
    QPointer<View> m_rootView;
    QPointer<ViewController> m_rootViewController;

    Touch m_touch;
    bool m_touchActive = false;
    bool m_touchCancelled = false;
    bool m_forwarding = false;
    bool m_framePresented = false;
    bool m_desktopShowPending = false; // makeKeyAndVisible's, until the event loop runs
    QPointer<View> m_firstFrameCover;
    bool m_covered = false;
    static inline int s_coveredWindows = 0;
    QList<QPointer<GestureRecognizer>> m_touchRecognizers;
    QPointer<GestureRecognizer> m_touchWinner;
    QPointF m_lastTapPoint;
    qint64 m_lastTapTime = -1000000;
    int m_lastTapCount = 0;
};

} // namespace kit
