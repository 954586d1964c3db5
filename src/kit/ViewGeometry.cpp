// kit::View: frame, bounds, centre and transform, the values on screen while block animations run, and
// conversions between the coordinates of views.
#include "kit/View.h"

#include "kit/BlockAnimations.h"
#include "kit/ViewPresentation.h"

#include <QMatrix4x4>
#include <QtMath>
#include <cmath>

namespace kit {

// ---- transform ---------------------------------------------------------------------------------------

QTransform ViewTransform::toMatrix(qreal inheritedPerspective) const
{
    // Builds the matrix in the order scale, rotation about the view's axis, rotation about the y
    // and x axes, then translation; each `m *= …` is applied to a point after what `m` already
    // holds.
    QTransform m;
    if (scaleX != 1 || scaleY != 1)
        m = QTransform::fromScale(scaleX, scaleY);
    if (rotation != 0) {
        QTransform r;
        r.rotateRadians(rotation);
        m *= r;
    }
    // Rotations about the y and x axes go through a 4×4 matrix. They are then flattened into a 2D
    // transform.
    if (rotationX != 0 || rotationY != 0) {
        QMatrix4x4 m4;
        // The order of these two `rotate` calls sets which axis rotation reaches the point first,
        // so swapping them changes the result when both angles are non-zero.
        if (rotationY != 0)
            m4.rotate(float(qRadiansToDegrees(rotationY)), 0, 1, 0);
        if (rotationX != 0)
            m4.rotate(float(qRadiansToDegrees(rotationX)), 1, 0, 0);
        // The view's own perspective wins when it is positive; otherwise the superview's sublayer
        // perspective passed in is used. When neither is positive, 0 is passed, which flattens the
        // rotation with no perspective.
        const qreal d = perspective > 0 ? perspective : inheritedPerspective;
        m *= m4.toTransform(float(d > 0 ? d : 0));
    }
    if (translateX != 0 || translateY != 0)
        m *= QTransform::fromTranslate(translateX, translateY);
    return m;
}

// ---- geometry ----------------------------------------------------------------------------------------

QRectF View::frame() const
{
    // Only the size of the bounds matters here, not their origin. Example: bounds 100×50 with
    // centre (200,100) and no transform give (150,75,100,50). A scale of 2 maps the local rect to
    // (-100,-50,200,100), giving (100,50,200,100).
    const QRectF local(QPointF(-m_bounds.width() / 2, -m_bounds.height() / 2), m_bounds.size());
    if (m_transform.isIdentity())
        return local.translated(m_center);
    return m_transform.toMatrix(m_superview ? m_superview->m_sublayerPerspective : 0).mapRect(local).translated(m_center);
}

void View::setFrame(const QRectF& f)
{
    // Negative sizes clamp to zero.
    QSizeF size = f.size().expandedTo(QSizeF(0, 0));
    // Only a transform of scale and translation can be undone exactly. The size is divided by the
    // absolute scale and the translation is taken off the centre, so `frame()` returns `f` again.
    // Example: `f` is 200 wide with scaleX 2, so the bounds become 100 wide.
    if (!m_transform.isIdentity() && m_transform.rotation == 0 && m_transform.rotationX == 0
        && m_transform.rotationY == 0 && m_transform.scaleX != 0 && m_transform.scaleY != 0) {
        // For other transforms, the else branch keeps `f`'s size as the bounds size and `f`'s
        // centre as the centre.
        size = QSizeF(size.width() / std::abs(m_transform.scaleX), size.height() / std::abs(m_transform.scaleY));
        setCenter(f.center() - QPointF(m_transform.translateX, m_transform.translateY));
    } else {
        setCenter(f.center());
    }
    // The bounds origin is kept; only the size comes from `f`.
    setBounds(QRectF(m_bounds.topLeft(), size));
}

void View::setSize(const QSizeF& size)
{
    // Goes through `frame()` and `setFrame` so the size is set in superview terms, with the
    // transform taken into account.
    QRectF f = frame();
    f.setSize(size);
    setFrame(f);
}

void View::setOrigin(const QPointF& origin)
{
    // Moves the frame's top-left corner while keeping its size.
    QRectF f = frame();
    f.moveTopLeft(origin);
    setFrame(f);
}

void View::setBounds(const QRectF& b)
{
    auto& blocks = ViewDetail::BlockAnimations::instance();
    const QRectF nb(b.topLeft(), b.size().expandedTo(QSizeF(0, 0)));
    // While block animations record, the value on screen is stored before the change. This happens
    // even when the value turns out unchanged, so an animation starts from what is displayed.
    if (blocks.isRecording())
        blocks.record(this, ViewDetail::PBounds, presentationBounds());
    if (nb == m_bounds)
        return;
    const QSizeF oldSize = m_bounds.size();
    // Comes before the change because `boundingRect` is derived from the bounds.
    prepareGeometryChange();
    m_bounds = nb;
    applyGeometry();
    // A new origin only shifts the content. Shapes, `boundsSizeChanged` and a layout pass follow
    // only a change of size.
    if (oldSize != nb.size()) {
        invalidateShapes();
        boundsSizeChanged(oldSize);
        setNeedsLayout();
    }
}

void View::setCenter(const QPointF& c)
{
    auto& blocks = ViewDetail::BlockAnimations::instance();
    // The centre on screen is recorded first, as `setBounds` does, so an animation starts from it.
    if (blocks.isRecording())
        blocks.record(this, ViewDetail::PCenter, presentationCenter());
    if (c == m_center)
        return;
    m_center = c;
    applyGeometry();
}

void View::setLayerTransform(const ViewTransform& t)
{
    auto& blocks = ViewDetail::BlockAnimations::instance();
    // The transform is recorded for block animations before the equality check, as with the bounds
    // and centre.
    if (blocks.isRecording())
        blocks.record(this, ViewDetail::PTransform, QVariant::fromValue(presentationTransform()));
    if (t == m_transform)
        return;
    m_transform = t;
    applyGeometry();
}

// This and the following transform setters copy the current transform, change the relevant fields,
// and go through `setLayerTransform`, so each change is recorded for block animations.
void View::setTransformScale(qreal sx, qreal sy)
{
    ViewTransform t = m_transform;
    t.scaleX = sx;
    t.scaleY = sy;
    setLayerTransform(t);
}

void View::setTransformRotation(qreal radians)
{
    ViewTransform t = m_transform;
    t.rotation = radians;
    setLayerTransform(t);
}

void View::setTransformRotationX(qreal radians)
{
    ViewTransform t = m_transform;
    t.rotationX = radians;
    setLayerTransform(t);
}

void View::setTransformRotationY(qreal radians)
{
    ViewTransform t = m_transform;
    t.rotationY = radians;
    setLayerTransform(t);
}

void View::setTransformTranslation(qreal tx, qreal ty)
{
    ViewTransform t = m_transform;
    t.translateX = tx;
    t.translateY = ty;
    setLayerTransform(t);
}

void View::setPerspectiveDistance(qreal distance)
{
    ViewTransform t = m_transform;
    t.perspective = distance;
    setLayerTransform(t);
}

void View::setSublayerPerspective(qreal distance)
{
    // The sublayer perspective enters only the subviews' matrices, so each direct subview
    // reapplies its geometry. This value is not recorded for block animations.
    if (distance == m_sublayerPerspective)
        return;
    m_sublayerPerspective = distance;
    for (View* v : std::as_const(m_subviews))
        v->applyGeometry();
}

qreal View::radian() const
{
    // Normalises the angle into (-π, π]. `std::remainder` gives [-π, π], and -π becomes π.
    // Example: 7π/2 gives -π/2.
    qreal a = std::remainder(m_transform.rotation, 2 * M_PI);
    if (a <= -M_PI)
        a += 2 * M_PI;
    return a;
}

QPointF View::presentationCenter() const
{
    // A valid presentation slot holds the value shown while an animation runs; an invalid
    // `QVariant` means the model value is shown.
    if (m_presentation && m_presentation->values[ViewDetail::PCenter].isValid())
        return m_presentation->values[ViewDetail::PCenter].toPointF();
    return m_center;
}

QRectF View::presentationBounds() const
{
    if (m_presentation && m_presentation->values[ViewDetail::PBounds].isValid())
        return m_presentation->values[ViewDetail::PBounds].toRectF();
    return m_bounds;
}

QRectF View::presentationFrame() const
{
    const QRectF b = presentationBounds();
    const QRectF local(QPointF(-b.width() / 2, -b.height() / 2), b.size());
    const ViewTransform t = presentationTransform();
    const QPointF c = presentationCenter();
    if (t.isIdentity())
        return local.translated(c);
    // Same construction as `frame()`, but from the bounds, centre and transform currently on
    // screen.
    return t.toMatrix(m_superview ? m_superview->m_sublayerPerspective : 0).mapRect(local).translated(c);
}

qreal View::presentationAlpha() const
{
    if (m_presentation && m_presentation->values[ViewDetail::PAlpha].isValid())
        return m_presentation->values[ViewDetail::PAlpha].toDouble();
    return m_alpha;
}

ViewTransform View::presentationTransform() const
{
    if (m_presentation && m_presentation->values[ViewDetail::PTransform].isValid())
        return m_presentation->values[ViewDetail::PTransform].value<ViewTransform>();
    return m_transform;
}

QColor View::presentationBackgroundColor() const
{
    if (m_presentation && m_presentation->values[ViewDetail::PBackground].isValid())
        return m_presentation->values[ViewDetail::PBackground].value<QColor>();
    return m_backgroundColor;
}

// Maps a property id back to its model value; unknown ids give an invalid `QVariant`.
QVariant View::modelValue(int property) const
{
    switch (property) {
    case ViewDetail::PCenter: return m_center;
    case ViewDetail::PBounds: return m_bounds;
    case ViewDetail::PAlpha: return m_alpha;
    case ViewDetail::PTransform: return QVariant::fromValue(m_transform);
    case ViewDetail::PBackground: return m_backgroundColor;
    default: return {};
    }
}

void View::setPresentationValue(int property, const QVariant& value)
{
    // The presentation storage is created on first use.
    if (!m_presentation)
        m_presentation = std::make_unique<Presentation>();
    // `boundingRect` reads the presentation bounds, so the scene must be told before they change.
    if (property == ViewDetail::PBounds)
        prepareGeometryChange();
    m_presentation->values[property] = value;
    // Alpha goes to the item's opacity, the background colour only needs a repaint, and the
    // geometric properties rebuild the item transform.
    switch (property) {
    case ViewDetail::PAlpha:
        setOpacity(value.toDouble());
        break;
    case ViewDetail::PBackground:
        update();
        break;
    case ViewDetail::PBounds:
        invalidateShapes();
        applyGeometry();
        break;
    default:
        applyGeometry();
        break;
    }
}

void View::clearPresentationValue(int property)
{
    if (!m_presentation)
        return;
    // The model value is pushed through first so the item shows it (opacity, geometry), and only
    // then is the slot emptied. In the reverse order, the assignment would fill the slot again.
    // The storage is dropped once no slot holds a value.
    setPresentationValue(property, modelValue(property));
    m_presentation->values[property] = QVariant();
    if (!m_presentation->any())
        m_presentation.reset();
}

QTransform View::transformToSuperview(bool presentation) const
{
    const QRectF b = presentation ? presentationBounds() : m_bounds;
    const QPointF c = presentation ? presentationCenter() : m_center;
    const ViewTransform& t = presentation ? presentationTransform() : m_transform;
    // Maps bounds coordinates to the superview's: the bounds centre moves to the origin, the
    // transform applies, then the point moves to the centre. Example: bounds (0,0,100,50) with
    // centre (200,100) map (0,0) to (150,75).
    QTransform m = QTransform::fromTranslate(-b.center().x(), -b.center().y());
    if (!t.isIdentity())
        m *= t.toMatrix(m_superview ? m_superview->m_sublayerPerspective : 0);
    m *= QTransform::fromTranslate(c.x(), c.y());
    return m;
}

void View::applyGeometry()
{
    const QRectF b = presentationBounds();
    const ViewTransform t = presentationTransform();
    // Same mapping as `transformToSuperview`, using the values on screen, split into item
    // transform and `setPos`. A graphics item applies its transform and then its position.
    QTransform m = QTransform::fromTranslate(-b.center().x(), -b.center().y());
    if (!t.isIdentity())
        m *= t.toMatrix(m_superview ? m_superview->m_sublayerPerspective : 0);
    setTransform(m);
    setPos(presentationCenter());
}

// ---- coordinates -------------------------------------------------------------------------------------

QPointF View::convertPoint(const QPointF& point, const View* to) const
{
    QTransform m;
    // Each ancestor's step is applied after the previous one, taking the point up to the top
    // view's superview coordinates. A null `to` returns those coordinates.
    for (const View* v = this; v; v = v->m_superview)
        m *= v->transformToSuperview();
    const QPointF inWindow = m.map(point);
    return to ? to->convertPointFrom(inWindow, nullptr) : inWindow;
}

QPointF View::convertPointFrom(const QPointF& point, const View* from) const
{
    const QPointF inWindow = from ? from->convertPoint(point, nullptr) : point;
    QTransform m;
    for (const View* v = this; v; v = v->m_superview)
        m *= v->transformToSuperview();
    bool invertible = false;
    const QTransform inv = m.inverted(&invertible);
    // If the chain cannot be inverted (a zero scale, for instance), the result is the point (0,0).
    return invertible ? inv.map(inWindow) : QPointF();
}

QRectF View::convertRect(const QRectF& rect, const View* to) const
{
    QTransform m;
    for (const View* v = this; v; v = v->m_superview)
        m *= v->transformToSuperview();
    if (to) {
        QTransform t;
        for (const View* v = to; v; v = v->m_superview)
            t *= v->transformToSuperview();
        m *= t.inverted();
    }
    // `mapRect` returns the bounding box of the mapped rectangle, so a rotated path gives a larger
    // rectangle.
    return m.mapRect(rect);
}

QRectF View::convertRectFrom(const QRectF& rect, const View* from) const
{
    // With a source view, the work is delegated to its `convertRect` towards this view; otherwise
    // this view's chain is inverted.
    if (from)
        return from->convertRect(rect, this);
    QTransform m;
    for (const View* v = this; v; v = v->m_superview)
        m *= v->transformToSuperview();
    return m.inverted().mapRect(rect);
}

} // namespace kit
