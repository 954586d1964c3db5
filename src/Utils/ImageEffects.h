#pragma once
#include <QColor>
#include <QImage>
#include <QSizeF>

// Picture routines: pictures of one colour and turned pictures.
class ImageEffects {
public:
    // A picture of that size (scale 1) filled with the colour; a null image for an empty size.
    static QImage imageFromColor(const QColor& color, const QSizeF& size);
    // The same at 1 by 1.
    static QImage imagePixelFromColor(const QColor& color);
    // A new picture of image turned clockwise by degrees about its centre, sized to the turned rectangle's
    // bounding box (transparent corners).
    static QImage rotateByDegrees(const QImage& image, qreal degrees);
    // The picture in shades of grey (luminance), keeping its transparency and its device pixel ratio.
    static QImage grayImage(const QImage& image);
    // The picture's shape in one colour: every pixel takes the colour at the pixel's own opacity.
    static QImage tintedImage(const QImage& image, const QColor& color);
};
