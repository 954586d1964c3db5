#pragma once
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSizeF>

namespace kit {
class View;
}

// Picture routines of the application: screenshots of views, resized, rounded and compressed pictures, and
// pictures of one colour. Sizes are in points; a picture's size in points is its pixel size divided by its
// device pixel ratio.
class ImageHelpers {
public:
    // Resize options of imageWithNewSize.
    enum ResizeOption { Fill = 0, Fit = 1 };

    // The view and its subtree rendered into an opaque picture of the view's bounds size at scale 1.
    static QImage screenShoot(kit::View* view);
    // The image drawn into a picture of the size at scale 1 (stretched to fill it).
    static QImage imageWithImage(const QImage& image, const QSizeF& size);
    // The image drawn into a transparent picture of the size at the screen's scale.
    static QImage scaleDown(const QImage& image, const QSizeF& size);
    // The same with the image's own size multiplied by factor.
    static QImage scaleDown(const QImage& image, float factor);
    // A picture of the size filled with the colour at scale 1; a null picture for an empty size.
    static QImage imageWithRenderColor(const QColor& color, const QSizeF& size);
    // The same (point is not used).
    static QImage imageWithRenderColor(const QColor& color, const QSizeF& size, bool point);
    // The image unchanged when its longer side is shorter than the shorter side of size; otherwise a
    // transparent picture of size at the screen's scale with the image scaled to fit (Fit: centred, the
    // longer side meets the shorter side of size) or to fill (any other option: the shorter side meets the
    // longer side of size, left aligned and centred vertically).
    static QImage imageWithNewSize(const QImage& image, const QSizeF& size, int resizeOption);
    // The image clipped to a rounded rectangle of its own size with corner radius 2 x r, at scale 1.
    static QImage cutImageWithRadius(int r, const QImage& img);
    // JPEG data of the image at quality 0.3, then 0.2, 0.1 and about 0 while the data is longer than
    // maxFileSize; the picture decoded from the last data.
    static QImage compressImage(const QImage& image, qint64 maxFileSize);

    // Size of a picture in points.
    static QSizeF pointSize(const QImage& image);
};
