#pragma once
#include "kit/Button.h"

#include <QLineF>

// A button whose title is underlined: a line 1 point wide in the current title colour, from one point
// left of the title label to one point right of it, 2 points below the label's bottom.
class UnderLineButton : public kit::Button {
    Q_OBJECT
public:
    explicit UnderLineButton(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    // The underline in own coordinates.
    QLineF underline() const;

    void layoutSubviews() override;

protected:
    void draw(QPainter* painter, const QRectF& rect) override;
    bool hasContent() const override { return true; }
    void stateDidChange() override;
};
