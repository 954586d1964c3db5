/*
 * Shows the share sheet on its own. viewDidLoad builds it full width at y 300 with the sheet's
 * height and starts the grow animation before adding it. The screenshot test reuses popIn.
 */
#include "My/Test/TestShareViewController.h"

#include "Live/ShareView.h"

TestShareViewController::TestShareViewController(QObject* parent) : KXScene(parent) {}

void TestShareViewController::viewDidLoad()
{
    KXScene::viewDidLoad();
    shareView = new ShareView(QRectF(0, 300, view()->frame().width(), ShareView::kSheetHeight));
    popIn(shareView);
    view()->addSubview(shareView);
}

void TestShareViewController::popIn(kit::View* view)
{
    view->setTransformScale(1.0 / 300, 1.0 / 270);
    kit::View::animate(kPopSeconds, [view] {
        view->setTransformScale(1, 1);
        view->setAlpha(1);
    });
}
