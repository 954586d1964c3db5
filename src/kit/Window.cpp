/*
 * Hosts the view tree in a QGraphicsScene and turns left-button mouse input into a single touch,
 * routed to gesture recognisers and then to the hit view. The Scene subclass hands press, move and
 * release to handlePress, handleMove and handleRelease. These keep one Touch in m_touch and give
 * each phase to the enabled recognisers along the hit view's superview chain before the view.
 * recognizerDidBegin picks the winning recogniser, cancels the view's touch or fails rivals, and
 * endTouch resets finished recognisers. A process-wide list makes the most recently made or keyed
 * window the key window, whose screen size the application takes, while DesktopView shows the
 * scene scaled on a desktop and reports the first painted frame.
 */
#include "kit/Window.h"

#include "kit/Application.h"
#include "kit/Clock.h"
#include "kit/GestureRecognizer.h"
#include "kit/NavigationController.h"
#include "kit/TabBarController.h"
#include "kit/ViewController.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineF>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>

namespace kit {

namespace WindowDetail {

// A press counts as a further tap when it comes within 350 ms and 45 scene points of the previous
// release.
constexpr qint64 kMultiTapMs = 350;
constexpr qreal kMultiTapDistance = 45;

// Entries are QPointers that go null when a window is destroyed, so readers prune nulls before
// use.
QList<QPointer<Window>>& windows()
{
    static QList<QPointer<Window>> list;
    return list;
}

// The scene of a window: mouse input becomes touches of the window.
class Scene : public QGraphicsScene {
public:
    explicit Scene(Window* window) : m_window(window) {}

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override
    {
        // Only the left button becomes a touch; other buttons reach neither the window nor the
        // items.
        if (e->button() != Qt::LeftButton)
            return;
        m_window->handlePress(e->scenePos());
        // Items beneath get the press only when the hit view forwards mouse input to them.
        if (m_window->m_forwarding)
            QGraphicsScene::mousePressEvent(e);
        e->accept();
    }
    // A double click is handled as another press; handlePress's timing check gives the tap count.
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* e) override { mousePressEvent(e); }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override
    {
        // A move with no button held is hover, not a touch, and goes to items only while
        // forwarding.
        if (!(e->buttons() & Qt::LeftButton)) {
            if (m_window->m_forwarding)
                QGraphicsScene::mouseMoveEvent(e);
            return;
        }
        // Read before handling, so the items get this event under the same setting as the press,
        // whatever the handling changes.
        const bool forwarding = m_window->m_forwarding;
        m_window->handleMove(e->scenePos());
        if (forwarding)
            QGraphicsScene::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        const bool forwarding = m_window->m_forwarding;
        m_window->handleRelease(e->scenePos());
        if (forwarding)
            QGraphicsScene::mouseReleaseEvent(e);
    }

private:
    Window* m_window;
};

// The desktop view: the logical screen scaled to fit, letterboxed in black.
class DesktopView : public QGraphicsView {
public:
    DesktopView(QGraphicsScene* scene, Window* window) : QGraphicsView(scene), m_window(window)
    {
        setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        setBackgroundBrush(Qt::black);
        setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
        setOptimizationFlag(QGraphicsView::DontAdjustForAntialiasing, false);
        setTransformationAnchor(QGraphicsView::NoAnchor);
        setAlignment(Qt::AlignCenter);
        setWindowTitle(QCoreApplication::applicationName());
    }
    void fit()
    {
        const QSizeF screen = m_window->screenSize();
        if (screen.isEmpty() || width() <= 0 || height() <= 0)
            return;
        // Uniform scale that fits the whole screen. A 375×667 screen in a 750×1000 widget takes
        // min(2, 1.499), leaving black bars at the sides.
        const qreal s = qMin(width() / screen.width(), height() / screen.height());
        setTransform(QTransform::fromScale(s, s));
        // The scene rect is fixed to the logical screen, so centring letterboxes it in the widget.
        setSceneRect(QRectF(QPointF(0, 0), screen));
        centerOn(screen.width() / 2, screen.height() / 2);
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QGraphicsView::resizeEvent(e);
        fit();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        QGraphicsView::keyPressEvent(e);
        // Escape reaches pressEscape only without modifiers and only when nothing in the scene
        // accepted it. The result says whether a screen was popped.
        if (!e->isAccepted() && e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier)
            e->setAccepted(m_window->pressEscape());
        // Print Screen is accepted and reported to the application even when an item already
        // handled it.
        if (e->key() == Qt::Key_Print) {
            Application::shared().userDidTakeScreenshot();
            e->accept();
        }
    }
    void paintEvent(QPaintEvent* e) override
    {
        QGraphicsView::paintEvent(e);
        // The flag is set before emitting, so this block runs once per window even if painting
        // re-enters.
        if (!m_window->m_framePresented) {
            m_window->m_framePresented = true;
            if (m_window->m_covered) {
                // What the cover hid is laid out and drawn once this frame is on the screen.
                m_window->dropFirstFrameCover();
                QPointer<QWidget> viewport = this->viewport();
                // Queued so pending layout runs after this paint returns. The viewport is guarded
                // in case it is gone by then.
                QMetaObject::invokeMethod(m_window, [viewport] {
                    View::layoutPendingViews();
                    if (viewport)
                        viewport->update();
                }, Qt::QueuedConnection);
            }
            Q_EMIT m_window->firstFramePresented();
        }
    }

private:
    Window* m_window;
};

} // namespace WindowDetail

QList<QSizeF> Window::screenSizes()
{
    return {kScreen320x480, kScreen320x568, kScreen375x667, kScreen414x736};
}

Window::Window(const QSizeF& screenSize) : View(QRectF(QPointF(0, 0), screenSize))
{
    m_scene = new WindowDetail::Scene(this);
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    m_scene->addItem(this);
    setBackgroundColor(Qt::black);
    // Runs before the window joins the list. The first window, with the list empty, sets the
    // application's screen size; a later one does not.
    setScreenSize(screenSize);
    // Being last in the list makes a new window the key window.
    WindowDetail::windows().append(this);
}

Window::~Window()
{
    // The cover and the touch end first, while the view tree is whole, so recognisers and the hit
    // view hear the cancel.
    dropFirstFrameCover();
    endTouch(true);
    // The root screen keeps its view: take it out before the subviews go.
    if (m_rootViewController) {
        ViewController* vc = m_rootViewController;
        m_rootViewController = nullptr;
        // The root controller's view is taken out. The controller is deleted only when this window
        // is its QObject parent.
        if (vc->isViewLoaded() && vc->view()->superview() == this)
            vc->view()->removeFromSuperview();
        if (vc->parent() == this)
            delete vc;
    }
    WindowDetail::windows().removeAll(this);
    // Also clears entries left by windows destroyed earlier.
    WindowDetail::windows().removeAll(nullptr);
    if (m_graphicsView) {
        m_graphicsView->setScene(nullptr);
        delete m_graphicsView;
        m_graphicsView = nullptr;
    }
    // Taken out of the scene first, because deleting a QGraphicsScene deletes the items it still
    // holds, and this window is one of them.
    m_scene->removeItem(this);
    delete m_scene;
    m_scene = nullptr;
}

Window* Window::keyWindow()
{
    auto& list = WindowDetail::windows();
    // Nulls are pruned so the last live entry answers.
    list.removeAll(nullptr);
    return list.isEmpty() ? nullptr : list.last().data();
}

void Window::makeKey()
{
    auto& list = WindowDetail::windows();
    // Moving this window to the end makes it key, and its screen size becomes the application's.
    list.removeAll(this);
    list.append(this);
    Application::shared().setScreenSize(m_screenSize);
}

void Window::makeKeyAndVisible()
{
    makeKey();
    // On the offscreen platform nothing is shown; the window only becomes key.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    // The view is made now at scale 1 but shown a turn later. hideDesktopView or an explicit show
    // before then clears the pending flag, so the queued show does nothing.
    makeDesktopView(1);
    m_desktopShowPending = true;
    QMetaObject::invokeMethod(this, [this] {
        if (m_desktopShowPending && m_graphicsView)
            show();
    }, Qt::QueuedConnection);
}

void Window::setScreenSize(const QSizeF& size)
{
    m_screenSize = size;
    setFrame(QRectF(QPointF(0, 0), size));
    m_scene->setSceneRect(QRectF(QPointF(0, 0), size));
    if (m_graphicsView)
        static_cast<WindowDetail::DesktopView*>(m_graphicsView)->fit();
    // Only the key window, or a window when none is registered, drives the application's screen
    // size.
    if (keyWindow() == this || WindowDetail::windows().isEmpty())
        Application::shared().setScreenSize(size);
}

void Window::makeDesktopView(qreal scale)
{
    if (m_graphicsView)
        return;
    m_graphicsView = new WindowDetail::DesktopView(m_scene, this);
    m_graphicsView->resize(qRound(m_screenSize.width() * scale), qRound(m_screenSize.height() * scale));
}

void Window::show(qreal scale)
{
    // The scale only matters when the view is created here; an existing view keeps its size.
    m_desktopShowPending = false;
    makeDesktopView(scale);
    m_graphicsView->show();
    fitView();
}

void Window::setFirstFrameCover(View* cover)
{
    dropFirstFrameCover();
    // Any earlier cover is dropped first. A null cover, or a window no longer awaiting its first
    // frame, leaves none.
    if (!cover || !awaitsFirstFrame())
        return;
    m_firstFrameCover = cover;
    m_covered = true;
    // Counts covered windows. dropFirstFrameCover decrements only when m_covered was set, so the
    // count stays matched.
    ++s_coveredWindows;
}

void Window::dropFirstFrameCover()
{
    m_firstFrameCover = nullptr;
    if (m_covered) {
        m_covered = false;
        --s_coveredWindows;
    }
}

bool Window::isBeneathFirstFrameCover(const View* view) const
{
    if (!m_covered || !m_firstFrameCover || !awaitsFirstFrame() || view == this)
        return false;
    // A cover taken away or hidden before the frame covers nothing.
    if (m_firstFrameCover->isHidden() || m_firstFrameCover->window() != this)
        return false;
    // Walks up from the view. Meeting the cover first means the view is the cover or inside it and
    // shows; reaching the window means it lies beneath. A view in another tree answers false.
    for (const View* v = view; v; v = v->superview()) {
        if (v == m_firstFrameCover)
            return false;
        if (v == this)
            return true;
    }
    return false;
}

void Window::hideDesktopView()
{
    m_desktopShowPending = false;
    if (m_graphicsView)
        m_graphicsView->hide();
}

void Window::fitView()
{
    if (m_graphicsView)
        static_cast<WindowDetail::DesktopView*>(m_graphicsView)->fit();
}

qreal Window::shownPixelRatio()
{
    // 0 means nothing is shown: the offscreen platform, or no primary screen.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return 0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 0;
}

qreal Window::displayScale() const
{
    // The fit transform's uniform scale, or 1 without a desktop view.
    return m_graphicsView ? m_graphicsView->transform().m11() : 1.0;
}

void Window::setRootView(View* view)
{
    if (view == m_rootView)
        return;
    View* old = m_rootView;
    m_rootView = view;
    // The old root is removed and deleted later, unless it is the loaded view of the root
    // controller, which keeps it.
    if (old && !(m_rootViewController && m_rootViewController->isViewLoaded() && m_rootViewController->view() == old)) {
        old->removeFromSuperview();
        old->deleteLater();
    }
    if (view) {
        // Index 0 puts the root beneath any other subviews of the window.
        insertSubview(view, 0);
        view->setFrame(bounds());
    }
}

void Window::setRootViewController(ViewController* controller)
{
    if (controller == m_rootViewController)
        return;
    QPointer<ViewController> old = m_rootViewController.data();
    // Both controllers begin their appearance transitions before the views are swapped and end
    // them afterwards, the old one first in each step.
    if (old)
        old->beginAppearanceTransition(false, false);
    if (controller) {
        // A controller without a QObject parent is adopted, so the window deletes it when it is
        // replaced or the window goes.
        if (!controller->parent())
            controller->setParent(this);
        controller->beginAppearanceTransition(true, false);
    }
    View* oldView = old && old->isViewLoaded() ? old->view() : nullptr;
    m_rootViewController = controller;
    if (oldView && oldView->superview() == this)
        oldView->removeFromSuperview();
    // A bare root view from setRootView is removed and deleted; the old controller's view is only
    // removed.
    if (m_rootView && m_rootView != oldView) {
        m_rootView->removeFromSuperview();
        m_rootView->deleteLater();
    }
    m_rootView = nullptr;
    if (controller) {
        View* v = controller->view();
        m_rootView = v;
        insertSubview(v, 0);
        v->setFrame(bounds());
    }
    if (old)
        old->endAppearanceTransition();
    if (controller)
        controller->endAppearanceTransition();
    // deleteLater defers deletion until callers up the stack have returned.
    if (old && old->parent() == this)
        old->deleteLater();
}

ViewController* Window::rootViewController() const
{
    return m_rootViewController.data();
}

void Window::layoutSubviews()
{
    if (m_rootView)
        m_rootView->setFrame(bounds());
}

QImage Window::renderToImage(qreal scale)
{
    // Pending layout runs first, so the image shows current frames.
    View::layoutPendingViews();
    const QSize px(qRound(m_screenSize.width() * scale), qRound(m_screenSize.height() * scale));
    QImage img(px, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // The logical screen is stretched onto the pixel size; 375×667 at scale 2 gives 750×1334.
    m_scene->render(&p, QRectF(QPointF(0, 0), QSizeF(px)), QRectF(QPointF(0, 0), m_screenSize),
                    Qt::IgnoreAspectRatio);
    p.end();
    return img;
}

// ---- input -------------------------------------------------------------------------------------------

void Window::sendMouse(int type, const QPointF& point)
{
    // Fills the fields the Scene handlers read. Press and release carry the left button, and every
    // type but release holds it. During a touch, the last and button-down positions come from it.
    QGraphicsSceneMouseEvent e{static_cast<QEvent::Type>(type)};
    e.setScenePos(point);
    e.setPos(point);
    e.setLastScenePos(m_touchActive ? m_touch.windowLocation : point);
    e.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    e.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    e.setButtonDownScenePos(Qt::LeftButton, m_touchActive ? m_touch.windowLocation : point);
    QCoreApplication::sendEvent(m_scene, &e);
}

bool Window::pressEscape()
{
    // Down the screens on show: what is presented, then the top of each stack and the selected tab.
    NavigationController* front = nullptr;
    ViewController* vc = rootViewController();
    // The depth cap of 64 ends the walk even if controllers present one another in a cycle.
    for (int depth = 0; vc && depth < 64; ++depth) {
        if (ViewController* presented = vc->presentedViewController(); presented && presented != vc) {
            front = nullptr; // stacks below a presented screen are covered
            vc = presented;
        } else if (auto* nav = qobject_cast<NavigationController*>(vc)) {
            // Only a stack with more than one screen can pop. A deeper such stack replaces a
            // shallower one, so the frontmost is popped.
            if (nav->viewControllers().size() > 1)
                front = nav;
            vc = nav->topViewController();
        } else if (auto* tabs = qobject_cast<TabBarController*>(vc)) {
            vc = tabs->selectedViewController();
        } else {
            break;
        }
    }
    // false leaves the Escape key unhandled.
    if (!front)
        return false;
    front->popViewController(true);
    return true;
}

void Window::tap(const QPointF& point)
{
    press(point);
    release(point);
}

void Window::press(const QPointF& point)
{
    sendMouse(QEvent::GraphicsSceneMousePress, point);
}

void Window::move(const QPointF& point)
{
    sendMouse(QEvent::GraphicsSceneMouseMove, point);
}

void Window::release(const QPointF& point)
{
    sendMouse(QEvent::GraphicsSceneMouseRelease, point);
}

void Window::drag(const QPointF& from, const QPointF& to, int steps)
{
    press(from);
    // At least one move, the last landing exactly on to. Four steps from (0,0) to (100,0) move to
    // 25, 50, 75 and 100.
    steps = qMax(1, steps);
    for (int i = 1; i <= steps; ++i)
        move(from + (to - from) * (qreal(i) / steps));
    release(to);
}

void Window::cancelTouch()
{
    endTouch(true);
}

void Window::handlePress(const QPointF& p)
{
    // A new press while a touch is active cancels the old touch first.
    if (m_touchActive)
        endTouch(true);
    Q_EMIT touchBegan(p);
    // Layout runs before hit testing, so the hit test sees current frames.
    View::layoutPendingViews();
    View* hit = hitTest(p);
    // A prompt that holds its touches (opening or closing) ends the touch: neither it, nor its controls, nor
    // the views and recognisers around it hear of it.
    if (hit && hit->holdsTouches())
        hit = nullptr;
    // Forwarding is decided per press; with no hit view it is off.
    m_forwarding = hit && hit->forwardsMouseToItems();
    if (!hit)
        return;
    const qint64 now = Clock::shared().now();
    int count = 1;
    // For example, a release at 1000 ms and a press at 1300 ms within 45 points gives the previous
    // count plus one; at 1400 ms the count goes back to 1.
    if (now - m_lastTapTime <= WindowDetail::kMultiTapMs
        && QLineF(p, m_lastTapPoint).length() <= WindowDetail::kMultiTapDistance)
        count = m_lastTapCount + 1;
    m_touch = Touch();
    m_touch.windowLocation = m_touch.previousWindowLocation = p;
    m_touch.tapCount = count;
    m_touch.timestamp = now;
    m_touch.phase = TouchPhase::Began;
    m_touch.view = hit;
    m_touch.window = this;
    m_touchActive = true;
    m_touchCancelled = false;
    m_touchWinner = nullptr;
    m_touchRecognizers.clear();
    // Recognisers are collected from the hit view up to the root. A hit view that blocks ancestor
    // taps excludes only its ancestors' tap recognisers.
    for (View* v = hit; v; v = v->superview()) {
        for (GestureRecognizer* r : v->gestureRecognizers()) {
            if (!r->isEnabled())
                continue;
            if (v != hit && hit->blocksAncestorTaps() && qobject_cast<TapGestureRecognizer*>(r))
                continue;
            m_touchRecognizers.append(r);
        }
    }
    // A copy is iterated because callbacks may end the touch and clear the list. m_touchActive is
    // rechecked each step, so the rest are skipped once that happens.
    const auto recognizers = m_touchRecognizers;
    for (const auto& r : recognizers) {
        if (r && m_touchActive && !r->isFinalState()) {
            r->m_engaged = true;
            r->m_lastWindowLocation = p;
            r->touchBegan(m_touch);
        }
    }
    // The view hears the touch after the recognisers, and not at all once one of them cancelled or
    // ended it.
    if (m_touchActive && !m_touchCancelled && m_touch.view)
        m_touch.view->touchesBegan(m_touch);
}

void Window::handleMove(const QPointF& p)
{
    if (!m_touchActive)
        return;
    m_touch.previousWindowLocation = m_touch.windowLocation;
    m_touch.windowLocation = p;
    m_touch.timestamp = Clock::shared().now();
    m_touch.phase = TouchPhase::Moved;
    const auto recognizers = m_touchRecognizers;
    for (const auto& r : recognizers)
        if (r && m_touchActive && r->isEnabled() && !r->isFinalState()) {
            r->m_lastWindowLocation = p;
            r->touchMoved(m_touch);
        }
    if (m_touchActive && !m_touchCancelled && m_touch.view)
        m_touch.view->touchesMoved(m_touch);
}

void Window::handleRelease(const QPointF& p)
{
    if (!m_touchActive)
        return;
    m_touch.previousWindowLocation = m_touch.windowLocation;
    m_touch.windowLocation = p;
    m_touch.timestamp = Clock::shared().now();
    m_touch.phase = TouchPhase::Ended;
    const auto recognizers = m_touchRecognizers;
    for (const auto& r : recognizers)
        if (r && m_touchActive && r->isEnabled() && !r->isFinalState()) {
            r->m_lastWindowLocation = p;
            r->touchEnded(m_touch);
        }
    // If a recogniser ended the touch during touchEnded, the view gets no end and the tap is not
    // remembered.
    if (!m_touchActive)
        return;
    if (!m_touchCancelled && m_touch.view)
        m_touch.view->touchesEnded(m_touch);
    // The release's time, point and count seed the next press's multi-tap check.
    m_lastTapTime = m_touch.timestamp;
    m_lastTapPoint = p;
    m_lastTapCount = m_touch.tapCount;
    endTouch(false);
}

void Window::endTouch(bool cancelled)
{
    if (!m_touchActive)
        return;
    // On cancel, unfinished recognisers hear it, and the view hears it unless it was already
    // cancelled.
    if (cancelled) {
        m_touch.phase = TouchPhase::Cancelled;
        const auto recognizers = m_touchRecognizers;
        for (const auto& r : recognizers)
            if (r && !r->isFinalState())
                r->touchCancelled(m_touch);
        if (!m_touchCancelled && m_touch.view) {
            m_touchCancelled = true;
            m_touch.view->touchesCancelled(m_touch);
        }
    }
    // Only recognisers in a final state are reset, ready for the next touch; unfinished ones are
    // left as they are.
    m_touchActive = false;
    const auto recognizers = m_touchRecognizers;
    m_touchRecognizers.clear();
    m_touchWinner = nullptr;
    for (const auto& r : recognizers)
        if (r && r->isFinalState())
            r->reset();
}

bool Window::tracksRecognizer(const GestureRecognizer* recognizer) const
{
    if (!m_touchActive)
        return false;
    for (const auto& r : m_touchRecognizers)
        if (r == recognizer)
            return true;
    return false;
}

bool Window::recognizerDidBegin(GestureRecognizer* recognizer)
{
    if (!m_touchActive || !m_touchRecognizers.contains(recognizer))
        return true; // recognised after its touch ended (a tap that waited for another to fail)
    auto simultaneous = [](GestureRecognizer* a, GestureRecognizer* b) {
        return (a->shouldRecognizeSimultaneously && a->shouldRecognizeSimultaneously(a, b))
            || (b->shouldRecognizeSimultaneously && b->shouldRecognizeSimultaneously(b, a));
    };
    // A second recogniser may begin only when either of the pair allows simultaneous recognition;
    // otherwise it is refused. The first to begin becomes the winner.
    if (m_touchWinner && m_touchWinner != recognizer && !simultaneous(m_touchWinner, recognizer))
        return false;
    if (!m_touchWinner)
        m_touchWinner = recognizer;
    // The view's touch is cancelled at most once per touch.
    if (recognizer->cancelsTouchesInView && !m_touchCancelled) {
        m_touchCancelled = true;
        Touch t = m_touch;
        t.phase = TouchPhase::Cancelled;
        if (t.view)
            t.view->touchesCancelled(t);
    }
    // Every other unfinished recogniser that cannot run alongside this one is forced to fail,
    // leaving the winner and its partners.
    const auto recognizers = m_touchRecognizers;
    for (const auto& r : recognizers)
        if (r && r != recognizer && !r->isFinalState() && !simultaneous(recognizer, r))
            r->forceFail();
    return true;
}

} // namespace kit
