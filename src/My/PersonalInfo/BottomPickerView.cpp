/*
 * Slides a picker by its own height, up for show and down for hide; both go through slide, which
 * moves the center either at once or inside a timed animation and only then runs the completion.
 */
#include "My/PersonalInfo/BottomPickerView.h"

#include <QPointer>

BottomPickerView::BottomPickerView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview) {}

void BottomPickerView::show(bool animated, std::function<void()> completion)
{
    slide(-height(), animated, std::move(completion));
}

void BottomPickerView::hide(bool animated, std::function<void()> compeltion)
{
    slide(height(), animated, std::move(compeltion));
}

void BottomPickerView::slide(qreal dy, bool animated, std::function<void()> completion)
{
    // The animation can outlive the view, so the move goes through a guarded pointer and does
    // nothing once the view is gone.
    QPointer<BottomPickerView> self(this);
    const QPointF target = center() + QPointF(0, dy);
    auto move = [self, target] {
        if (self)
            self->setCenter(target);
    };
    if (!animated) {
        move();
        if (completion)
            completion();
        return;
    }
    kit::View::animate(kSlideSeconds, move, [completion](bool) {
        if (completion)
            completion();
    });
}
