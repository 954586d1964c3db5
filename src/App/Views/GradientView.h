#pragma once
#include "kit/View.h"

#include <QColor>

// A view whose backmost content is a gradient from the start colour at the top to the end colour at the
// bottom, over the bounds the view had when it was made.
class GradientView : public kit::View {
    Q_OBJECT
public:
    GradientView(const QRectF& frame, const QColor& startColor, const QColor& endColor,
                 kit::View* superview = nullptr);

    QColor startColor() const { return m_startColor; }
    QColor endColor() const { return m_endColor; }
    // Where the gradient is drawn, in own coordinates.
    QRectF gradientFrame() const { return m_gradientFrame; }

protected:
    void draw(QPainter* painter, const QRectF& rect) override;
    bool hasContent() const override { return true; }

private:
    QColor m_startColor;
    QColor m_endColor;
    QRectF m_gradientFrame;
};
