/*
 * A test screen on the share base: after the base setup it shows a white view with one button.
 * Each tap of that button adds a new share sheet along the bottom and pops it in, and myShareView
 * then points at the newest sheet.
 */
#include "My/Test/TextShareFlowViewController.h"

#include "Live/ShareView.h"
#include "My/Test/TestShareViewController.h"

#include "kit/Button.h"

TextShareFlowViewController::TextShareFlowViewController(QObject* parent) : HaveShareViewController(parent) {}

void TextShareFlowViewController::viewDidLoad()
{
    HaveShareViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    auto* automatic = new kit::Button(QRectF(100, 100, 100, 30), view());
    automatic->setTitle(kAutomaticTitle);
    automatic->setTitleColor(QColor(0, 122, 255));
    // The guarded pointer makes a tap that arrives after the controller is deleted do nothing.
    const QPointer<TextShareFlowViewController> self(this);
    automatic->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->automicShareMyImage();
    }, this);
    setEnableScreenshot(true, QStringLiteral("1"), QStringLiteral("22"));
}

void TextShareFlowViewController::automicShareMyImage()
{
    const QRectF frame = view()->frame();
    // The sheet spans the full width and sits flush with the bottom: for a 600-high view it starts
    // at 600 - ShareView::kSheetHeight.
    myShareView = new ShareView(QRectF(0, frame.height() - ShareView::kSheetHeight, frame.width(), ShareView::kSheetHeight));
    view()->addSubview(myShareView);
    TestShareViewController::popIn(myShareView);
}
