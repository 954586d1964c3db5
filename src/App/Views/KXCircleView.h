#pragma once
#include "kit/View.h"

#include <QColor>
#include <QPainterPath>

// A ring-shaped progress view: a circle inset 4 points from the view's square, stroked 8 points wide with
// round caps from the top, clockwise, up to the stroke end (0 to 1). The whole ring shows until a stroke
// end is set.
class KXCircleView : public kit::View {
    Q_OBJECT
public:
    static inline const QString kStrokeAnimationKey = QStringLiteral("layerStrokeAnimation");
    static inline const QString kStrokeEndKeyPath = QStringLiteral("strokeEnd");
    static constexpr qreal kLineWidth = 8;
    static constexpr qreal kInset = 4;
    static constexpr double kAnimationSeconds = 1.0;

    explicit KXCircleView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    // Stores value as progress; with animation the ring's end tweens there over 1 s (ease in), else it
    // jumps there (ending a running tween).
    void setStrokeEnd(double value, bool animated);
    // The end of the ring as drawn now (moves during the tween).
    double strokeEnd() const { return m_strokeEnd; }
    double progress() const { return m_progress; }

    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor& color);

    // The full ring, in own coordinates.
    QPainterPath circlePath() const;

    QVariant valueForKeyPath(const QString& keyPath) const override;
    bool setValueForKeyPath(const QString& keyPath, const QVariant& value) override;

protected:
    void draw(QPainter* painter, const QRectF& rect) override;
    bool hasContent() const override { return true; }

private:
    void applyStrokeEnd(double value);

    // The view's tint colour until a stroke colour is set.
    QColor m_strokeColor {0, 122, 255};
    double m_progress = 0;
    double m_strokeEnd = 1;
};
