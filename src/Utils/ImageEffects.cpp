/*
 * Builds new QImages from colours or from existing images, returning a null image for a null
 * source or an empty size and never writing to the source. Rotation and tint draw through a
 * QPainter onto a transparent premultiplied canvas. Greying instead rewrites the pixels of a
 * converted copy directly.
 */
#include "Utils/ImageEffects.h"

#include <QPainter>
#include <QTransform>
#include <QtMath>

QImage ImageEffects::imageFromColor(const QColor& color, const QSizeF& size)
{
    // Each side is rounded first, so a width of 0.4 rounds to 0 and gives a null image.
    const QSize pixels(qRound(size.width()), qRound(size.height()));
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QImage ImageEffects::imagePixelFromColor(const QColor& color)
{
    return imageFromColor(color, QSizeF(1, 1));
}

QImage ImageEffects::rotateByDegrees(const QImage& image, qreal degrees)
{
    if (image.isNull())
        return {};
    QTransform turn;
    turn.rotate(degrees);
    // The bounding box of the turned rectangle: a 100×50 picture turned 90 degrees needs a 50×100
    // canvas, and at 45 degrees about 106×106.
    const QRectF box = turn.mapRect(QRectF(QPointF(0, 0), QSizeF(image.size())));
    const QSize size(qMax(1, qRound(box.width())), qMax(1, qRound(box.height())));
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    // Moving the origin to the canvas centre before rotating turns the picture about its own
    // middle, which is then drawn centred there.
    p.translate(size.width() / 2.0, size.height() / 2.0);
    p.rotate(degrees);
    p.drawImage(QPointF(-image.width() / 2.0, -image.height() / 2.0), image);
    return out;
}

QImage ImageEffects::grayImage(const QImage& image)
{
    if (image.isNull())
        return {};
    // The non-premultiplied format lets qGray read the true channel values, while alpha is carried
    // over separately.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            const int g = qGray(c);
            line[x] = qRgba(g, g, g, qAlpha(c));
        }
    }
    out.setDevicePixelRatio(image.devicePixelRatio());
    return out;
}

QImage ImageEffects::tintedImage(const QImage& image, const QColor& color)
{
    if (image.isNull())
        return {};
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawImage(QRectF(out.rect()), image);
    // SourceIn keeps the alpha already drawn and replaces the colour, so a half-transparent pixel
    // becomes the colour at half opacity.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color);
    p.end();
    // The output was built at ratio 1, so the source's ratio is copied back to keep the same
    // logical size.
    out.setDevicePixelRatio(image.devicePixelRatio());
    return out;
}
