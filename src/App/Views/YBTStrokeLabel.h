#pragma once
#include "kit/Label.h"

#include <QPainterPath>

// A label whose text is outlined: the glyphs are first stroked 2 points wide with round joins in the
// application's main colour, then filled in the label's text colour without shadow. Text colour and
// shadow are left as they were set.
class YBTStrokeLabel : public kit::Label {
    Q_OBJECT
public:
    static constexpr qreal kOutlineWidth = 2;

    explicit YBTStrokeLabel(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    // Outlines of the laid-out glyphs in own coordinates, as they are drawn (plain text only).
    QPainterPath textPath() const;

protected:
    void draw(QPainter* painter, const QRectF& rect) override;

private:
    QPainterPath textPathIn(const QRectF& rect) const;
};
