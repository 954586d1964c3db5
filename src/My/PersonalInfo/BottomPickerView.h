#pragma once
#include "kit/View.h"

#include <functional>

// Base of the pickers that slide in from the bottom: show moves the view up by its own height, hide moves
// it down again, in 0.25 s when animated and at once otherwise; then the completion runs.
class BottomPickerView : public kit::View {
    Q_OBJECT
public:
    static constexpr qreal kSlideSeconds = 0.25;

    explicit BottomPickerView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    void show(bool animated, std::function<void()> completion = {});
    void hide(bool animated, std::function<void()> compeltion = {});

private:
    void slide(qreal dy, bool animated, std::function<void()> completion);
};
