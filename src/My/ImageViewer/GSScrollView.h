#pragma once
#include "kit/ScrollView.h"

#include <QPointer>

// The image viewer's scroll view: it takes every touch aimed at its window area (also outside its bounds),
// and zooms one view of its content between a smallest and a largest scale.
class GSScrollView : public kit::ScrollView {
    Q_OBJECT
public:
    explicit GSScrollView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    bool pointInside(const QPointF& point) const override;

    qreal minimumZoomScale = 1;
    qreal maximumZoomScale = 1;
    // The view that zooms (none: nothing zooms).
    kit::View* zoomView() const { return m_zoomView; }
    void setZoomView(kit::View* view);
    qreal zoomScale() const { return m_zoomScale; }
    // Scales the zoom view about its centre, kept within the smallest and largest scale; the content grows
    // with it.
    void setZoomScale(qreal scale);

private:
    QPointer<kit::View> m_zoomView;
    qreal m_zoomScale = 1;
};
