#pragma once
#include <QImage>
#include <QRectF>

#include <functional>

class QPainter;

namespace kit {

// A view's drawing kept as a picture at the device's pixels and copied onto the screen while it stays
// the same, as a layer keeps its contents: scaled, rounded or turned pictures and rounded fills are drawn
// once instead of on every frame. Not for text at full opacity: glyphs drawn onto a transparent picture miss
// the gamma-corrected blending they get on the opaque screen and come out thinner. (Under an opacity Qt
// blends them without that correction on the screen too, so there the picture shows them the same but for
// rounding: a level in a few pixels.)
//
// The picture is made at the second painting in a row with the same version, area, device transform
// (translation aside) and position within a device pixel; until then (a changing content, a view being
// scaled, turned or sliding) the content is drawn directly, so nothing is made only to be thrown away. A
// view turned to a fixed angle is kept as drawn at that angle; a perspective is always drawn directly.
class ContentCache {
public:
    // When the picture is made and where it may be copied.
    enum class Mode {
        // As above: made at the second painting with the same key, copied only where it was drawn within a
        // device pixel.
        Exact,
        // Also copied after the view has moved to another position within a device pixel, at the nearest
        // whole device pixel (at most half a device pixel from where it would be drawn): for fills, whose
        // edges nothing drawn directly lines up with, so that a sliding view keeps its picture instead of
        // being filled anew on every frame.
        Sliding,
        // As Sliding, and made at the first painting: for a drawing too costly to make directly on every
        // frame of a slide (text under an opacity, which Qt draws glyph by glyph through its worker threads).
        SlidingAtOnce,
    };

    // Draws `paint` through the cache. `area` (in the painter's current coordinates) is where paint draws:
    // the picture holds that much. `version` names what paint draws: a new version is a new drawing.
    void draw(QPainter* painter, const QRectF& area, quint64 version, const std::function<void(QPainter*)>& paint,
              Mode mode = Mode::Exact);
    void clear();
    bool isCached() const { return !m_image.isNull(); }

    struct Key {
        quint64 version = 0;
        QRectF area;
        // The device transform without its translation: scale, rotation, shear.
        qreal m11 = 0, m12 = 0, m21 = 0, m22 = 0;
        // Where the rect begins within a device pixel, in 1/64 of a pixel (0 for a sliding cache).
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
    // Where the picture's drawing begins within its first device pixel, in 1/64 of a pixel.
    int m_phaseX = 0, m_phaseY = 0;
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
