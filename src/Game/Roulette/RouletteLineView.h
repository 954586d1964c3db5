#pragma once
#include "kit/View.h"

// A divider between two segments of the wheel: a 1-point line of solidLineLength points from the top of the
// view (the wheel's rim) towards its centre.
class RouletteLineView : public kit::View {
    Q_OBJECT
public:
    static QColor lineColor() { return QColor(178, 155, 122); }
    RouletteLineView(const QRectF& frame, int solidLineLength);
    int solidLineLength() const { return m_solidLineLength; }

protected:
    void draw(QPainter* painter, const QRectF& rect) override;
    bool hasContent() const override { return true; }

private:
    int m_solidLineLength = 0;
};
