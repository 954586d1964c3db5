/*
 * Shows lobby views in isolation over this menu: a check-in pop-up with flying coins, a dimmed
 * sign-in layer, and a bottom bar. The sign-in layer and the bottom bar are single-instance, and
 * each new one removes and deletes the last through its QPointer. The check-in pop-up adds a new
 * container on every tap. Six rows are titles with no action.
 */
#include "My/Test/TestHomeUIViewController.h"

#include "App/AlertContainerView.h"
#include "App/ViewAnimator.h"
#include "Game/Framework/CoinAnimator.h"
#include "Home/CheckInView.h"
#include "Home/DWsigninView.h"
#include "Home/GameListBottomBar.h"
#include "My/Test/TestRankCellViewController.h"

#include "kit/GestureRecognizer.h"
#include "kit/ImageView.h"

#include <QPointer>

TestHomeUIViewController::TestHomeUIViewController(QObject* parent) : TestMenuViewController(parent) {}

void TestHomeUIViewController::viewDidLoad()
{
    TestMenuViewController::viewDidLoad();
    setTitle(QStringLiteral("Home UI测试"));
    addSection();
    addRow<TestHomeUIViewController>(QStringLiteral("签到页面测试"),
                                     [](TestHomeUIViewController* menu) { menu->showCheckInView(); });
    // These rows only take up places in the table. Tapping them does nothing.
    for (const char* title : {"用户点主播", "用户点用户(网络加载)", "用户点用户", "主播点主播", "主播点用户", "点击直播+按钮"})
        addEmptyRow(QString::fromUtf8(title));
    addRow<TestHomeUIViewController>(kSigninRow, [](TestHomeUIViewController* menu) { menu->showSigninView(); });
    addRow<TestHomeUIViewController>(kBottomBarRow, [](TestHomeUIViewController* menu) { menu->showBottomBar(); });
    addRow<TestHomeUIViewController>(kRankCellRow, [](TestHomeUIViewController* menu) {
        menu->pushScreen(new TestRankCellViewController);
    });
}

DWsigninView* TestHomeUIViewController::showSigninView(bool request)
{
    if (m_signinLayer)
        m_signinLayer->removeFromSuperview();
    // Deleting through a QPointer that is already null does nothing, so a first call or an already
    // closed layer is fine.
    delete m_signinLayer;
    kit::View* host = view();
    auto* layer = new kit::View(host->bounds(), host);
    layer->setBackgroundColor(QColor(0, 0, 0, 100));
    auto* panel = new DWsigninView(QRectF(0, 0, DWsigninView::kWidth, DWsigninView::kHeight), layer);
    panel->setCenter(layer->bounds().center());
    const QPointer<kit::View> held(layer);
    const QPointer<DWsigninView> heldPanel(panel);
    // Taps inside the panel's frame are ignored. Only a tap on the dimmed area around it closes
    // the layer.
    layer->addGestureRecognizer(new kit::TapGestureRecognizer([held, heldPanel](kit::GestureRecognizer* tap) {
        if (!held || (heldPanel && heldPanel->frame().contains(tap->locationInView(held))))
            return;
        held->removeFromSuperview();
        // The layer is deleted late because this code runs inside the layer's own gesture
        // recogniser.
        held->deleteLater();
    }));
    m_signinLayer = layer;
    // The default is true. Passing false shows the panel without starting the sign-in request.
    if (request)
        panel->requestSignIn();
    return panel;
}

GameListBottomBar* TestHomeUIViewController::showBottomBar()
{
    if (m_bottomBar)
        m_bottomBar->removeFromSuperview();
    delete m_bottomBar;
    kit::View* host = view();
    const QRectF bounds = host->bounds();
    // The bar is pinned to the bottom across the full width. For example, a host 600 high puts its
    // top at 600 minus kHeight.
    auto* bar = KXView::create<GameListBottomBar>(
        QRectF(0, bounds.height() - GameListBottomBar::kHeight, bounds.width(), GameListBottomBar::kHeight));
    host->addSubview(bar);
    const QPointer<GameListBottomBar> held(bar);
    // The weak pointer keeps a touch that arrives after the bar is replaced from touching a
    // deleted bar.
    bar->touchBlock = [held](int tag) {
        if (held)
            held->selectImageView(tag);
    };
    m_bottomBar = bar;
    return bar;
}

CheckInView* TestHomeUIViewController::showCheckInView()
{
    kit::View* host = view();
    const qreal width = host->bounds().width();
    const qreal height = host->bounds().height();
    // The pop-up starts and ends here, horizontally centred and 300 points above the top edge.
    const QPointF offscreen(width / 2, kOffscreenY);

    // Only the frame's size of 256 by 192 matters. setCenter below moves it to the offscreen point
    // once the container has taken it.
    auto* checkIn = KXView::create<CheckInView>(QRectF(width / 2, kOffscreenY, 256, 192));
    QPointer<AlertContainerView> container = AlertContainerView::showView(checkIn, host);
    checkIn->setCenter(offscreen);
    ViewAnimator::showUp(checkIn, QPointF(width / 2, height / 2));

    QPointer<kit::View> weakHost(host);
    checkIn->action = [weakHost, container, offscreen, width](kit::Button*, CheckInView* popup) {
        // Taps are ignored once the host is gone or the pop-up has no gold image to fly from.
        if (!weakHost || !popup->imgGold)
            return;
        // The gold image's centre is converted into host coordinates so the coins start exactly
        // over it.
        const QPointF start = popup->imgGold->convertPoint(popup->imgGold->bounds().center(), weakHost);
        QPointer<CheckInView> weakPopup(popup);
        // The coins land 30 points in from the right edge and 10 down. A host 375 wide gives the
        // point (345, 10).
        CoinAnimator::flyCoin(kCoins, weakHost, start, QPointF(width - 30, 10),
                              [container, weakPopup, offscreen](kit::View*) {
                                  // The container goes first, then the pop-up, if it still exists,
                                  // slides back to the same offscreen point it came from.
                                  AlertContainerView::dismiss(container);
                                  if (weakPopup)
                                      ViewAnimator::dismiss(weakPopup, offscreen);
                              });
    };
    return checkIn;
}
