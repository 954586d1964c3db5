#pragma once
#include "kit/View.h"

#include <QImage>

// The surface a live picture is shown on: the newest frame of a player or of the camera preview, scaled
// to fill the view with its aspect kept (the overflow is cut off).
class LiveVideoView : public kit::View {
    Q_OBJECT
public:
    explicit LiveVideoView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);

    // The part of a picture of imageSize that fills a view of viewSize (centred, aspect kept).
    static QRectF aspectFillSource(const QSizeF& imageSize, const QSizeF& viewSize);

protected:
    void draw(QPainter* painter, const QRectF& rect) override;
    bool hasContent() const override { return !m_image.isNull(); }
    bool clipsContentItself() const override { return true; }

private:
    QImage m_image;
};
