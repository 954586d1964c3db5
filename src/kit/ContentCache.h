#pragma once
#include <QImage>
#include <QRectF>

#include <functional>

class QPainter;

namespace kit {

// A view's drawing kept as a picture at the device's pixels and copied onto the screen while it stays
// the same, as a layer keeps its contents: scaled, rounded or turned pictures and rounded fills are drawn
// once instead of on every frame. Not for text: glyphs drawn onto a transparent picture miss the
// gamma-corrected blending they get on the opaque screen and come out thinner.
//
// The picture is made at the second painting in a row with the same version, area, device transform
// (translation aside) and position within a device pixel; until then (a changing content, a view being
// scaled, turned or sliding) the content is drawn directly, so nothing is made only to be thrown away. A
// view turned to a fixed angle is kept as drawn at that angle; a perspective is always drawn directly.
class ContentCache {
public:
    // Draws `paint` through the cache. `area` (in the painter's current coordinates) is where paint draws:
    // the picture holds that much. `version` names what paint draws: a new version is a new drawing.
    void draw(QPainter* painter, const QRectF& area, quint64 version, const std::function<void(QPainter*)>& paint);
    void clear();
    bool isCached() const { return !m_image.isNull(); }

    struct Key {
        quint64 version = 0;
        QRectF area;
        // The device transform without its translation: scale, rotation, shear.
        qreal m11 = 0, m12 = 0, m21 = 0, m22 = 0;
        // Where the rect begins within a device pixel, in 1/64 of a pixel.
        int phaseX = 0, phaseY = 0;
        bool operator==(const Key& o) const
        {
            return version == o.version && area == o.area && m11 == o.m11 && m12 == o.m12 && m21 == o.m21
                && m22 == o.m22 && phaseX == o.phaseX && phaseY == o.phaseY;
        }
        bool operator!=(const Key& o) const { return !(*this == o); }
    };

private:
    QImage m_image;
    Key m_key;
    Key m_lastKey;
    bool m_hasLastKey = false;
};

// Draws a picture (or its part `source`) one pixel per device pixel with its top-left at the whole device
// pixel `devicePoint`: the raster engine copies it line by line instead of sampling it. False (nothing
// drawn) when the device itself rotates or stretches.
bool drawDevicePixels(QPainter* painter, const QPointF& devicePoint, const QImage& image, const QRect& source = QRect());

// Fills rect with a colour. A translucent fill of many device lines is split into bands of whole device
// lines: the raster engine hands a fill of many lines to worker threads, which costs more than the fill.
void fillRectInBands(QPainter* painter, const QRectF& rect, const QColor& color);

} // namespace kit
