#include "App/ModalMaskView.h"

ModalMaskView::ModalMaskView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview) {}

void ModalMaskView::closeAction(QObject* sender)
{
    if (closeBlock)
        closeBlock(sender);
}
