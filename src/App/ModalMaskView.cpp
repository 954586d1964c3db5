/*
 * Builds the close mask hung under a pop-up and forwards its close action to a stored closure.
 */
#include "App/ModalMaskView.h"

#include "kit/Font.h"
#include "kit/Label.h"

ModalMaskView* ModalMaskView::view(const QRectF& frame)
{
    auto* mask = new ModalMaskView(frame);
    mask->setBackgroundColor(Qt::transparent);
    const qreal centreX = frame.width() / 2;
    // The mark sits at the bottom. A 100-point frame gives a 70-point line and a mark from 70 to
    // 100; a frame shorter than the mark clamps markTop to 0, leaving the line with no height.
    const qreal markTop = qMax<qreal>(0, frame.height() - kMarkSize);
    auto* line = new kit::View(QRectF(centreX - 0.5, 0, 1, markTop), mask);
    line->setBackgroundColor(Qt::white);
    auto* mark = new kit::Label(QRectF(centreX - kMarkSize / 2, markTop, kMarkSize, kMarkSize), mask);
    mark->setBorder(Qt::white, 1);
    mark->setCornerRadius(kMarkSize / 2);
    mark->setText(QStringLiteral("×"));
    mark->setTextColor(Qt::white);
    mark->setFont(kit::Font::systemFont(20));
    mark->setTextAlignment(kit::TextAlignment::Center);
    return mask;
}

ModalMaskView::ModalMaskView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview) {}

void ModalMaskView::closeAction(QObject* sender)
{
    if (closeBlock)
        closeBlock(sender);
}
