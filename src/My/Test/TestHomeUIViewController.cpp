#include "My/Test/TestHomeUIViewController.h"

#include "App/AlertContainerView.h"
#include "App/ViewAnimator.h"
#include "Game/Framework/CoinAnimator.h"
#include "Home/CheckInView.h"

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
    for (const char* title : {"用户点主播", "用户点用户(网络加载)", "用户点用户", "主播点主播", "主播点用户", "点击直播+按钮"})
        addEmptyRow(QString::fromUtf8(title));
}

CheckInView* TestHomeUIViewController::showCheckInView()
{
    kit::View* host = view();
    const qreal width = host->bounds().width();
    const qreal height = host->bounds().height();
    const QPointF offscreen(width / 2, kOffscreenY);

    auto* checkIn = KXView::create<CheckInView>(QRectF(width / 2, kOffscreenY, 256, 192));
    QPointer<AlertContainerView> container = AlertContainerView::showView(checkIn, host);
    checkIn->setCenter(offscreen);
    ViewAnimator::showUp(checkIn, QPointF(width / 2, height / 2));

    QPointer<kit::View> weakHost(host);
    checkIn->action = [weakHost, container, offscreen, width](kit::Button*, CheckInView* popup) {
        if (!weakHost || !popup->imgGold)
            return;
        const QPointF start = popup->imgGold->convertPoint(popup->imgGold->bounds().center(), weakHost);
        QPointer<CheckInView> weakPopup(popup);
        CoinAnimator::flyCoin(kCoins, weakHost, start, QPointF(width - 30, 10),
                              [container, weakPopup, offscreen](kit::View*) {
                                  AlertContainerView::dismiss(container);
                                  if (weakPopup)
                                      ViewAnimator::dismiss(weakPopup, offscreen);
                              });
    };
    return checkIn;
}
