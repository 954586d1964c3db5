#pragma once
#include "kit/View.h"

#include <QImage>
#include <functional>

namespace kit {

// A page that bends around a cylinder lying on it, drawn as a mesh of thin strips warped on the CPU.
//
// Page coordinates have their origin at the lower left corner of the view and y growing upwards. The
// cylinder lies on the page with its axis through cylinderPosition, running in the direction of
// cylinderAngle (radians; the axis direction is (cos a, sin a)). The page beyond the axis, on the side of
// the normal n = (sin a, -cos a), is lifted: it rolls around the cylinder of cylinderRadius r and, past
// half a turn, lies flat on top of the page upside down. For a point at distance d beyond the axis:
//   d <= 0         flat, its front facing the viewer;
//   0 < d <= pi r  on the cylinder, seen at r sin(d / r) beyond the axis and r (1 - cos(d / r)) above the
//                  page; its front faces the viewer while d < pi r / 2, its reverse side after that;
//   d > pi r       laid over, seen at pi r - d (back on the flat side), 2 r above the page, reverse up.
// Where the page no longer covers the view, the next page (the one lying beneath) shows. An angle of pi
// with the axis at the top edge leaves the page flat; moving the axis down rolls the page down from the
// top edge.
//
// Pictures: the front of the page, its reverse side and the next page are drawn from views (snapshots
// taken at the call) or given as images, each filling the view. The reverse side shows its picture as if
// printed through the paper (at the same page point as the front), or flipped vertically when asked, which
// reads upright on a page turned over a horizontal axis; it can also be blurred.
//
// Rendering: each change of the cylinder draws the page anew at the next frame. stopAnimating() freezes the
// picture drawn last until startAnimating() (or until the view has to draw at another scale).
class PageCurlView : public View {
    Q_OBJECT
public:
    static inline const QString kCurlAnimationKey = QStringLiteral("curl");

    explicit PageCurlView(const QRectF& frame, bool blurBackSide = false, View* superview = nullptr);
    ~PageCurlView() override;

    bool blursBackSide() const { return m_blurBack; }
    // A non-opaque page leaves the transparent parts of its pictures transparent; an opaque page is white
    // beneath its pictures.
    bool isPageOpaque() const { return m_pageOpaque; }
    void setPageOpaque(bool opaque);

    void drawViewOnFrontOfPage(View* view);
    void drawViewOnBackOfPage(View* view, bool flipVertically);
    void drawViewOnNextPage(View* view);
    void setFrontImage(const QImage& image);
    void setBackImage(const QImage& image, bool flipVertically);
    void setNextPageImage(const QImage& image);
    QImage frontImage() const { return m_front; }
    QImage backImage() const { return m_back; }
    bool backFlippedVertically() const { return m_backFlipped; }
    QImage nextPageImage() const { return m_next; }

    QPointF cylinderPosition() const { return m_position; }
    void setCylinderPosition(const QPointF& position);
    qreal cylinderAngle() const { return m_angle; }
    void setCylinderAngle(qreal radians);
    qreal cylinderRadius() const { return m_radius; }
    void setCylinderRadius(qreal radius);
    // Moves position, angle and radius together from their current values in duration seconds (ease in and
    // out; at once for 0) under kCurlAnimationKey; completion(finished) runs at the end (false when a later
    // move or removal cut it short).
    void setCylinder(const QPointF& position, qreal angle, qreal radius, double duration,
                     std::function<void(bool finished)> completion = {});

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_rendering; }

    // ---- geometry (page coordinates) ---------------------------------------------------------------------
    struct PagePoint {
        QPointF position;     // where the page point is seen, in page coordinates
        qreal height = 0;     // above the page plane
        bool reverseSide = false; // the reverse side faces the viewer there
        bool folded = false;  // lies beyond the cylinder's axis (lifted off the page plane)
    };
    PagePoint mapPagePoint(const QPointF& pagePoint) const;
    // Distance of a page point beyond the axis (negative on the flat side).
    qreal distanceBeyondAxis(const QPointF& pagePoint) const;
    bool isFolded(const QPointF& pagePoint) const { return distanceBeyondAxis(pagePoint) > 0; }
    // True when the page (or part of it) is seen at this page point; false where only the next page shows.
    bool isCoveredAt(const QPointF& pagePoint) const;
    // Between view coordinates (y down) and page coordinates (y up).
    QPointF pagePointFromViewPoint(const QPointF& viewPoint) const;
    QPointF viewPointFromPagePoint(const QPointF& pagePoint) const;

    QVariant valueForKeyPath(const QString& keyPath) const override;
    bool setValueForKeyPath(const QString& keyPath, const QVariant& value) override;

protected:
    void draw(QPainter* painter, const QRectF& rect) override;
    bool hasContent() const override { return true; }
    void boundsSizeChanged(const QSizeF& oldSize) override;

private:
    void changed();
    void render(QPainter& painter) const;
    static QImage snapshot(View* view);

    QImage m_front, m_back, m_next;
    bool m_backFlipped = false;
    bool m_blurBack = false;
    bool m_pageOpaque = false;
    QPointF m_position;
    qreal m_angle = 0;
    qreal m_radius = 10;
    bool m_rendering = false;
    bool m_frozen = false;
    bool m_dirty = true;
    QImage m_cache;
    qreal m_cacheScale = 0;
};

} // namespace kit
