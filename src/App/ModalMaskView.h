#pragma once
#include "kit/View.h"

#include <functional>

// A plain mask view whose close action runs a closure.
class ModalMaskView : public kit::View {
    Q_OBJECT
public:
    static constexpr qreal kMarkSize = 30;

    // The mask as it hangs under a pop-up: a thin white line down from its top to a round white close
    // mark, centred in the frame.
    static ModalMaskView* view(const QRectF& frame);

    explicit ModalMaskView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    std::function<void(QObject* sender)> closeBlock;

    // The action of a close control: runs closeBlock with the sender when it is set.
    void closeAction(QObject* sender);
};
