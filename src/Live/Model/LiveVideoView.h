#pragma once
#include "kit/View.h"

#include <QImage>
#include <QSize>

// The surface a live picture is shown on: the newest frame of a player or of the camera preview, scaled
// to fill the view with its aspect kept (the overflow is cut off). A picture that already comes at the
// size the view is painted at (see pictureSizeChanged) is copied as it is, without scaling.
class LiveVideoView : public kit::View {
    Q_OBJECT
public:
    explicit LiveVideoView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    // The size in pixels the view was last painted at (empty before the first painting).
    QSize pictureSize() const { return m_pictureSize; }

    // The part of a picture of imageSize that fills a view of viewSize (centred, aspect kept).
    static QRectF aspectFillSource(const QSizeF& imageSize, const QSizeF& viewSize);

Q_SIGNALS:
    // The view is now painted at this many pixels: pictures that cover it need no scaling.
    void pictureSizeChanged(const QSize& pixels);

protected:
    void draw(QPainter* painter, const QRectF& rect) override;
    bool hasContent() const override { return !m_image.isNull(); }
    bool clipsContentItself() const override { return true; }

private:
    QImage m_image;
    QSize m_pictureSize;
};
