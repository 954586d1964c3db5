#include "kit/View.h"

#include "kit/Animation.h"
#include "kit/Clock.h"
#include "kit/GestureRecognizer.h"
#include "kit/Window.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QGraphicsScene>
#include <QMatrix4x4>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace kit {

// ---- transform ---------------------------------------------------------------------------------------

QTransform ViewTransform::toMatrix(qreal inheritedPerspective) const
{
    QTransform m;
    if (scaleX != 1 || scaleY != 1)
        m = QTransform::fromScale(scaleX, scaleY);
    if (rotation != 0) {
        QTransform r;
        r.rotateRadians(rotation);
        m *= r;
    }
    if (rotationX != 0 || rotationY != 0) {
        QMatrix4x4 m4;
        if (rotationY != 0)
            m4.rotate(float(qRadiansToDegrees(rotationY)), 0, 1, 0);
        if (rotationX != 0)
            m4.rotate(float(qRadiansToDegrees(rotationX)), 1, 0, 0);
        const qreal d = perspective > 0 ? perspective : inheritedPerspective;
        m *= m4.toTransform(float(d > 0 ? d : 0));
    }
    if (translateX != 0 || translateY != 0)
        m *= QTransform::fromTranslate(translateX, translateY);
    return m;
}

QPointF Touch::locationInView(const View* v) const
{
    return v ? v->convertPointFrom(windowLocation, nullptr) : windowLocation;
}

QPointF Touch::previousLocationInView(const View* v) const
{
    return v ? v->convertPointFrom(previousWindowLocation, nullptr) : previousWindowLocation;
}

namespace ViewDetail {

enum Property { PCenter, PBounds, PAlpha, PTransform, PBackground, PCount };

constexpr qreal kBorderZ = 1e9;

// The border strokes above the subviews, as the border of a layer does.
class BorderItem : public QGraphicsItem {
public:
    explicit BorderItem(View* owner) : QGraphicsItem(owner), m_owner(owner)
    {
        setZValue(kBorderZ);
        setAcceptedMouseButtons(Qt::NoButton);
    }
    void changed()
    {
        prepareGeometryChange();
        update();
    }
    QRectF boundingRect() const override { return m_owner->presentationBounds(); }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const qreal w = m_owner->borderWidth();
        const QRectF r = m_owner->presentationBounds().adjusted(w / 2, w / 2, -w / 2, -w / 2);
        if (r.width() < 0 || r.height() < 0)
            return;
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(QPen(m_owner->borderColor(), w));
        p->setBrush(Qt::NoBrush);
        const qreal radius = qMax<qreal>(0, m_owner->cornerRadius() - w / 2);
        if (radius > 0)
            p->drawRoundedRect(r, radius, radius);
        else
            p->drawRect(r);
    }

private:
    View* m_owner;
};

// Gaussian-like blur of an 8-bit alpha image by three box passes in each direction.
void boxBlur(QImage& img, int radius)
{
    if (radius < 1)
        return;
    const int w = img.width(), h = img.height();
    std::vector<int> line(size_t(qMax(w, h)));
    auto pass = [&](bool horizontal) {
        const int n = horizontal ? w : h, lines = horizontal ? h : w;
        const int win = radius * 2 + 1;
        for (int l = 0; l < lines; ++l) {
            auto at = [&](int i) -> uchar& {
                return horizontal ? img.scanLine(l)[i] : img.scanLine(i)[l];
            };
            for (int i = 0; i < n; ++i)
                line[size_t(i)] = at(i);
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += (i >= 0 && i < n) ? line[size_t(i)] : 0;
            for (int i = 0; i < n; ++i) {
                at(i) = uchar(sum / win);
                const int out = i - radius, in = i + radius + 1;
                if (out >= 0)
                    sum -= line[size_t(out)];
                if (in < n)
                    sum += line[size_t(in)];
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
}

// Renders an item and its children with the painter set to the item's parent coordinates.
void renderTree(QPainter* painter, QGraphicsItem* item, bool isRoot)
{
    if (!item->isVisible())
        return;
    painter->save();
    if (!isRoot) {
        painter->setTransform(item->transform() * QTransform::fromTranslate(item->x(), item->y()), true);
        painter->setOpacity(painter->opacity() * item->opacity());
    }
    if (!(item->flags() & QGraphicsItem::ItemHasNoContents)) {
        QStyleOptionGraphicsItem opt;
        opt.exposedRect = item->boundingRect();
        item->paint(painter, &opt, nullptr);
    }
    if (item->flags() & QGraphicsItem::ItemClipsChildrenToShape)
        painter->setClipPath(item->shape(), Qt::IntersectClip);
    const auto children = item->childItems();
    for (QGraphicsItem* child : children)
        renderTree(painter, child, false);
    painter->restore();
}

QPointF toPoint(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QPointF:
    case QMetaType::QPoint:
        return v.toPointF();
    case QMetaType::QSizeF:
    case QMetaType::QSize: {
        const QSizeF s = v.toSizeF();
        return {s.width(), s.height()};
    }
    default: {
        const qreal d = v.toDouble();
        return {d, d};
    }
    }
}

QSizeF toSize(const QVariant& v)
{
    const QPointF p = toPoint(v);
    return {p.x(), p.y()};
}

QColor toColor(const QVariant& v)
{
    return v.value<QColor>();
}

// Pending layout passes.
struct LayoutQueue {
    QList<QPointer<View>> views;
    bool scheduled = false;
};

LayoutQueue& layoutQueue()
{
    static LayoutQueue q;
    return q;
}

int depthOf(const View* v)
{
    int d = 0;
    for (const View* p = v->superview(); p; p = p->superview())
        ++d;
    return d;
}

QEasingCurve curveFor(View::AnimationOptions options)
{
    QEasingCurve c(QEasingCurve::BezierSpline);
    switch (options & (3u << 16)) {
    case View::AnimationOptionCurveEaseIn:
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
        break;
    case View::AnimationOptionCurveEaseOut:
        c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        break;
    case View::AnimationOptionCurveLinear:
        return QEasingCurve(QEasingCurve::Linear);
    default:
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        break;
    }
    return c;
}

// Block animations: changes recorded inside View::animate() become tracks that move the presentation
// value of one property of one view from where it was drawn to the model value.
class BlockAnimations {
public:
    struct Transaction {
        qreal duration = 0, delay = 0;
        View::AnimationOptions options = 0;
        bool spring = false;
        qreal damping = 1, velocity = 0;
        QEasingCurve curve;
        std::function<void(bool)> completion;
        qint64 start = 0;
        bool cancelled = false;
        bool done = false;
        int tracks = 0;
    };
    struct Track {
        QPointer<View> view;
        int property = 0;
        QVariant from;
        std::shared_ptr<Transaction> tx;
    };

    static BlockAnimations& instance()
    {
        static BlockAnimations b;
        return b;
    }

    std::shared_ptr<Transaction> recording;
    int suspended = 0;
    std::vector<Track> tracks;
    std::vector<std::shared_ptr<Transaction>> transactions;
    int frameId = 0;

    bool isRecording() const { return recording && suspended == 0; }

    void record(View* view, int property, const QVariant& from)
    {
        // A newer animation of the same property takes over from where the older one is drawn.
        for (auto it = tracks.begin(); it != tracks.end(); ++it) {
            if (it->view == view && it->property == property) {
                if (it->tx == recording)
                    return; // set twice in one block: keep the first starting point
                it->tx->tracks--;
                tracks.erase(it);
                break;
            }
        }
        tracks.push_back({view, property, from, recording});
        recording->tracks++;
        view->setPresentationValue(property, from);
    }

    void start(const std::shared_ptr<Transaction>& tx)
    {
        tx->start = Clock::shared().now();
        transactions.push_back(tx);
        if (tx->tracks == 0) {
            // Nothing animates: the completion follows on the next tick.
            Clock::shared().afterDelay(nullptr, 0, [this, tx] { finish(tx, true); });
            return;
        }
        ensureFrames();
    }

    void ensureFrames()
    {
        if (frameId)
            return;
        frameId = Clock::shared().addFrameCallback(nullptr, [this](qint64 now) { return step(now); });
    }

    static qreal springProgress(const Transaction& tx, qreal t)
    {
        // Normalised damped spring: displacement from 1 down to 0, settling within the duration.
        const qreal zeta = qBound<qreal>(0.01, tx.damping, 1.0);
        const qreal secs = t * tx.duration;
        const qreal omega = std::log(1000.0) / (zeta * qMax<qreal>(tx.duration, 0.001));
        const qreal v0 = -tx.velocity; // displacement velocity (towards the target is negative)
        qreal x;
        if (zeta >= 0.999) {
            x = (1 + (v0 + omega) * secs) * std::exp(-omega * secs);
        } else {
            const qreal wd = omega * std::sqrt(1 - zeta * zeta);
            x = std::exp(-zeta * omega * secs)
                * (std::cos(wd * secs) + (v0 + zeta * omega) / wd * std::sin(wd * secs));
        }
        return 1 - x;
    }

    qreal progressOf(const Transaction& tx, qreal t) const
    {
        if (tx.spring)
            return springProgress(tx, t);
        return tx.curve.valueForProgress(qBound<qreal>(0, t, 1));
    }

    bool step(qint64 now)
    {
        // Advance tracks.
        for (size_t i = 0; i < tracks.size();) {
            Track& tr = tracks[i];
            if (!tr.view) {
                tr.tx->tracks--;
                tracks.erase(tracks.begin() + long(i));
                continue;
            }
            const Transaction& tx = *tr.tx;
            const qreal elapsed = (now - tx.start) / 1000.0 - tx.delay;
            bool ended = false;
            qreal p = 0;
            if (elapsed < 0) {
                p = 0;
            } else if (tx.duration <= 0) {
                ended = true;
            } else {
                qreal t = elapsed / tx.duration;
                const bool repeat = tx.options & View::AnimationOptionRepeat;
                const bool reverse = tx.options & View::AnimationOptionAutoreverse;
                if (repeat || reverse) {
                    const qreal passes = reverse ? 2 : 1;
                    if (!repeat && t >= passes) {
                        ended = true;
                    } else {
                        qreal cycle = std::fmod(t, passes);
                        if (reverse && cycle > 1)
                            cycle = 2 - cycle;
                        p = progressOf(tx, cycle);
                    }
                } else if (t >= 1) {
                    ended = true;
                } else {
                    p = progressOf(tx, t);
                }
            }
            if (ended) {
                View* v = tr.view;
                const int prop = tr.property;
                tr.tx->tracks--;
                tracks.erase(tracks.begin() + long(i));
                v->clearPresentationValue(prop);
                continue;
            }
            tr.view->setPresentationValue(tr.property, blend(tr.property, tr.from, tr.view->modelValue(tr.property), p));
            ++i;
        }
        // Finish transactions whose time is over.
        const auto txs = transactions;
        for (const auto& tx : txs) {
            const bool endless = tx->options & View::AnimationOptionRepeat;
            const qreal passes = (tx->options & View::AnimationOptionAutoreverse) ? 2 : 1;
            const qint64 end = tx->start + qint64(std::llround((tx->delay + tx->duration * passes) * 1000));
            if ((!endless && now >= end) || (endless && tx->tracks == 0))
                finish(tx, !tx->cancelled && !endless);
        }
        if (tracks.empty() && transactions.empty()) {
            frameId = 0;
            return false;
        }
        return true;
    }

    void finish(const std::shared_ptr<Transaction>& tx, bool finished)
    {
        if (tx->done)
            return;
        tx->done = true;
        for (size_t i = 0; i < tracks.size();) {
            if (tracks[i].tx == tx) {
                QPointer<View> v = tracks[i].view;
                const int prop = tracks[i].property;
                tracks.erase(tracks.begin() + long(i));
                if (v)
                    v->clearPresentationValue(prop);
            } else {
                ++i;
            }
        }
        tx->tracks = 0;
        transactions.erase(std::remove(transactions.begin(), transactions.end(), tx), transactions.end());
        if (tx->completion) {
            auto completion = std::move(tx->completion);
            tx->completion = nullptr;
            completion(finished);
        }
    }

    // Ends the tracks of a view; their transactions report not finished.
    void removeForView(View* view, bool notify)
    {
        std::vector<std::shared_ptr<Transaction>> touched;
        for (size_t i = 0; i < tracks.size();) {
            if (tracks[i].view == view) {
                auto tx = tracks[i].tx;
                const int prop = tracks[i].property;
                tx->tracks--;
                tx->cancelled = true;
                tracks.erase(tracks.begin() + long(i));
                if (notify)
                    view->clearPresentationValue(prop);
                if (std::find(touched.begin(), touched.end(), tx) == touched.end())
                    touched.push_back(tx);
            } else {
                ++i;
            }
        }
        if (!notify)
            return;
        for (const auto& tx : touched)
            if (tx->tracks == 0)
                finish(tx, false);
    }

    bool hasTracks(const View* view) const
    {
        return std::any_of(tracks.begin(), tracks.end(), [view](const Track& t) { return t.view == view; });
    }

    static QVariant blend(int property, const QVariant& a, const QVariant& b, qreal p)
    {
        auto mix = [p](qreal x, qreal y) { return x + (y - x) * p; };
        switch (property) {
        case PCenter: {
            const QPointF x = a.toPointF(), y = b.toPointF();
            return QPointF(mix(x.x(), y.x()), mix(x.y(), y.y()));
        }
        case PBounds: {
            const QRectF x = a.toRectF(), y = b.toRectF();
            return QRectF(mix(x.x(), y.x()), mix(x.y(), y.y()), qMax<qreal>(0, mix(x.width(), y.width())),
                          qMax<qreal>(0, mix(x.height(), y.height())));
        }
        case PAlpha:
            return qBound<qreal>(0, mix(a.toDouble(), b.toDouble()), 1);
        case PTransform:
            return QVariant::fromValue(
                ViewTransform::interpolate(a.value<ViewTransform>(), b.value<ViewTransform>(), p));
        case PBackground: {
            QColor x = a.value<QColor>(), y = b.value<QColor>();
            if (!x.isValid())
                x = QColor(y.red(), y.green(), y.blue(), 0);
            if (!y.isValid())
                y = QColor(x.red(), x.green(), x.blue(), 0);
            x = x.toRgb();
            y = y.toRgb();
            QColor c;
            c.setRgbF(float(qBound<qreal>(0, mix(x.redF(), y.redF()), 1)),
                      float(qBound<qreal>(0, mix(x.greenF(), y.greenF()), 1)),
                      float(qBound<qreal>(0, mix(x.blueF(), y.blueF()), 1)),
                      float(qBound<qreal>(0, mix(x.alphaF(), y.alphaF()), 1)));
            return c;
        }
        default:
            return b;
        }
    }
};

// Keeps keyed-animation setters and layout out of block recording.
struct Suspend {
    Suspend() { BlockAnimations::instance().suspended++; }
    ~Suspend() { BlockAnimations::instance().suspended--; }
};

} // namespace ViewDetail

struct View::Presentation {
    QVariant values[ViewDetail::PCount];
    bool any() const
    {
        for (const auto& v : values)
            if (v.isValid())
                return true;
        return false;
    }
};

// ---- construction ------------------------------------------------------------------------------------

View::View(const QRectF& frame, View* superview)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption, false);
    m_bounds = QRectF(QPointF(0, 0), frame.size().expandedTo(QSizeF(0, 0)));
    m_center = frame.center();
    applyGeometry();
    m_needsLayout = false;
    setNeedsLayout();
    if (superview)
        superview->addSubview(this);
}

View::~View()
{
    ViewDetail::BlockAnimations::instance().removeForView(this, false);
    const auto recognizers = m_recognizers;
    m_recognizers.clear();
    for (GestureRecognizer* r : recognizers) {
        disconnect(r, nullptr, this, nullptr);
        delete r;
    }
    // Subviews go first, while this view is still whole.
    while (!m_subviews.isEmpty()) {
        View* v = m_subviews.takeLast();
        v->m_superview = nullptr;
        delete v;
    }
    if (m_superview) {
        m_superview->m_subviews.removeOne(this);
        m_superview = nullptr;
    }
}

// ---- geometry ----------------------------------------------------------------------------------------

QRectF View::frame() const
{
    const QRectF local(QPointF(-m_bounds.width() / 2, -m_bounds.height() / 2), m_bounds.size());
    if (m_transform.isIdentity())
        return local.translated(m_center);
    return m_transform.toMatrix(m_superview ? m_superview->m_sublayerPerspective : 0).mapRect(local).translated(m_center);
}

void View::setFrame(const QRectF& f)
{
    QSizeF size = f.size().expandedTo(QSizeF(0, 0));
    if (!m_transform.isIdentity() && m_transform.rotation == 0 && m_transform.rotationX == 0
        && m_transform.rotationY == 0 && m_transform.scaleX != 0 && m_transform.scaleY != 0) {
        size = QSizeF(size.width() / std::abs(m_transform.scaleX), size.height() / std::abs(m_transform.scaleY));
        setCenter(f.center() - QPointF(m_transform.translateX, m_transform.translateY));
    } else {
        setCenter(f.center());
    }
    setBounds(QRectF(m_bounds.topLeft(), size));
}

void View::setSize(const QSizeF& size)
{
    QRectF f = frame();
    f.setSize(size);
    setFrame(f);
}

void View::setOrigin(const QPointF& origin)
{
    QRectF f = frame();
    f.moveTopLeft(origin);
    setFrame(f);
}

void View::setBounds(const QRectF& b)
{
    auto& blocks = ViewDetail::BlockAnimations::instance();
    const QRectF nb(b.topLeft(), b.size().expandedTo(QSizeF(0, 0)));
    if (blocks.isRecording())
        blocks.record(this, ViewDetail::PBounds, presentationBounds());
    if (nb == m_bounds)
        return;
    const QSizeF oldSize = m_bounds.size();
    prepareGeometryChange();
    m_bounds = nb;
    applyGeometry();
    if (oldSize != nb.size()) {
        invalidateShapes();
        boundsSizeChanged(oldSize);
        setNeedsLayout();
    }
}

void View::setCenter(const QPointF& c)
{
    auto& blocks = ViewDetail::BlockAnimations::instance();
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
    if (blocks.isRecording())
        blocks.record(this, ViewDetail::PTransform, QVariant::fromValue(presentationTransform()));
    if (t == m_transform)
        return;
    m_transform = t;
    applyGeometry();
}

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
    if (distance == m_sublayerPerspective)
        return;
    m_sublayerPerspective = distance;
    for (View* v : std::as_const(m_subviews))
        v->applyGeometry();
}

qreal View::radian() const
{
    qreal a = std::remainder(m_transform.rotation, 2 * M_PI);
    if (a <= -M_PI)
        a += 2 * M_PI;
    return a;
}

QPointF View::presentationCenter() const
{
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
    if (!m_presentation)
        m_presentation = std::make_unique<Presentation>();
    if (property == ViewDetail::PBounds)
        prepareGeometryChange();
    m_presentation->values[property] = value;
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
    QTransform m = QTransform::fromTranslate(-b.center().x(), -b.center().y());
    if (!t.isIdentity())
        m *= t.toMatrix(m_superview ? m_superview->m_sublayerPerspective : 0);
    setTransform(m);
    setPos(presentationCenter());
}

void View::invalidateShapes()
{
    m_shadowDirty = true;
    if (m_borderItem)
        static_cast<ViewDetail::BorderItem*>(m_borderItem)->changed();
    update();
}

// ---- appearance --------------------------------------------------------------------------------------

void View::setAlpha(qreal alpha)
{
    auto& blocks = ViewDetail::BlockAnimations::instance();
    alpha = qBound<qreal>(0, alpha, 1);
    if (blocks.isRecording())
        blocks.record(this, ViewDetail::PAlpha, presentationAlpha());
    if (alpha == m_alpha)
        return;
    m_alpha = alpha;
    setOpacity(presentationAlpha());
}

void View::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    setVisible(!hidden);
}

void View::setBackgroundColor(const QColor& color)
{
    auto& blocks = ViewDetail::BlockAnimations::instance();
    if (blocks.isRecording())
        blocks.record(this, ViewDetail::PBackground, presentationBackgroundColor());
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    m_shadowDirty = true;
    update();
}

void View::setCornerRadius(qreal radius)
{
    radius = qMax<qreal>(0, radius);
    if (radius == m_cornerRadius)
        return;
    prepareGeometryChange();
    m_cornerRadius = radius;
    invalidateShapes();
}

void View::setBorderWidth(qreal width)
{
    width = qMax<qreal>(0, width);
    if (width == m_borderWidth)
        return;
    m_borderWidth = width;
    updateBorderItem();
}

void View::setBorderColor(const QColor& color)
{
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    updateBorderItem();
}

void View::updateBorderItem()
{
    const bool want = m_borderWidth > 0 && m_borderColor.isValid() && m_borderColor.alpha() > 0;
    if (!want) {
        delete m_borderItem;
        m_borderItem = nullptr;
        return;
    }
    if (!m_borderItem)
        m_borderItem = new ViewDetail::BorderItem(this);
    static_cast<ViewDetail::BorderItem*>(m_borderItem)->changed();
}

void View::setShadowColor(const QColor& color)
{
    if (color == m_shadowColor)
        return;
    prepareGeometryChange();
    m_shadowColor = color;
    m_shadowDirty = true;
    update();
}

void View::setShadowOffset(const QPointF& offset)
{
    if (offset == m_shadowOffset)
        return;
    prepareGeometryChange();
    m_shadowOffset = offset;
    update();
}

void View::setShadowRadius(qreal radius)
{
    radius = qMax<qreal>(0, radius);
    if (radius == m_shadowRadius)
        return;
    prepareGeometryChange();
    m_shadowRadius = radius;
    m_shadowDirty = true;
    update();
}

void View::setShadowOpacity(qreal opacity)
{
    opacity = qBound<qreal>(0, opacity, 1);
    if (opacity == m_shadowOpacity)
        return;
    prepareGeometryChange();
    m_shadowOpacity = opacity;
    update();
}

void View::setShadowPath(const QPainterPath& path)
{
    if (path == m_shadowPath)
        return;
    prepareGeometryChange();
    m_shadowPath = path;
    m_shadowDirty = true;
    update();
}

void View::setClipsToBounds(bool clips)
{
    if (clips == m_clipsToBounds)
        return;
    prepareGeometryChange();
    m_clipsToBounds = clips;
    setFlag(QGraphicsItem::ItemClipsChildrenToShape, clips || !m_maskPath.isEmpty());
    update();
}

void View::setMaskPath(const QPainterPath& path)
{
    if (path == m_maskPath)
        return;
    prepareGeometryChange();
    m_maskPath = path;
    setFlag(QGraphicsItem::ItemClipsChildrenToShape, m_clipsToBounds || !m_maskPath.isEmpty());
    update();
}

void View::setNeedsDisplay()
{
    m_shadowDirty = true;
    update();
}

// ---- interaction -------------------------------------------------------------------------------------

void View::setUserInteractionEnabled(bool enabled)
{
    m_userInteractionEnabled = enabled;
}

View* View::viewWithTag(int tag) const
{
    if (m_tag == tag)
        return const_cast<View*>(this);
    for (View* v : m_subviews)
        if (View* found = v->viewWithTag(tag))
            return found;
    return nullptr;
}

View* View::viewWithStringTag(const QString& tag) const
{
    for (View* v : m_subviews) {
        if (v->m_stringTag == tag)
            return v;
        if (View* found = v->viewWithStringTag(tag))
            return found;
    }
    return nullptr;
}

// ---- hierarchy ---------------------------------------------------------------------------------------

Window* View::window() const
{
    const View* v = this;
    while (v->m_superview)
        v = v->m_superview;
    return qobject_cast<Window*>(const_cast<View*>(v));
}

bool View::isDescendantOfView(const View* view) const
{
    for (const View* v = this; v; v = v->m_superview)
        if (v == view)
            return true;
    return false;
}

void View::addSubview(View* view)
{
    attach(view, int(m_subviews.size()));
}

void View::insertSubview(View* view, int index)
{
    attach(view, index);
}

void View::insertSubviewAbove(View* view, View* sibling)
{
    const int i = m_subviews.indexOf(sibling);
    if (i < 0 || view == sibling) {
        addSubview(view);
        return;
    }
    const int own = m_subviews.indexOf(view);
    attach(view, own >= 0 && own < i ? i : i + 1);
}

void View::insertSubviewBelow(View* view, View* sibling)
{
    const int i = m_subviews.indexOf(sibling);
    if (i < 0 || view == sibling) {
        addSubview(view);
        return;
    }
    const int own = m_subviews.indexOf(view);
    attach(view, own >= 0 && own < i ? i - 1 : i);
}

void View::bringSubviewToFront(View* view)
{
    if (view && view->m_superview == this)
        attach(view, int(m_subviews.size()));
}

void View::sendSubviewToBack(View* view)
{
    if (view && view->m_superview == this)
        attach(view, 0);
}

void View::exchangeSubviews(int index1, int index2)
{
    if (index1 < 0 || index2 < 0 || index1 >= m_subviews.size() || index2 >= m_subviews.size())
        return;
    m_subviews.swapItemsAt(index1, index2);
    restack();
}

void View::attach(View* view, int index)
{
    if (!view || view == this || isDescendantOfView(view))
        return; // a view cannot hold itself or an ancestor
    if (view->m_superview == this) {
        const int from = m_subviews.indexOf(view);
        index = qBound(0, index, int(m_subviews.size()) - 1);
        if (from != index) {
            m_subviews.move(from, index);
            restack();
        }
        return;
    }
    Window* oldWindow = view->window();
    view->willMoveToSuperview(this);
    if (view->m_superview) {
        view->m_superview->m_subviews.removeOne(view);
        view->m_superview = nullptr;
    }
    index = qBound(0, index, int(m_subviews.size()));
    m_subviews.insert(index, view);
    view->m_superview = this;
    view->setParentItem(this);
    if (index == m_subviews.size() - 1)
        view->setZValue(index);
    else
        restack();
    view->applyGeometry();
    view->didMoveToSuperview();
    if (view->window() != oldWindow)
        view->notifyMovedToWindow();
}

void View::restack()
{
    for (int i = 0; i < m_subviews.size(); ++i)
        m_subviews[i]->setZValue(i);
}

void View::removeFromSuperview()
{
    if (!m_superview)
        return;
    Window* oldWindow = window();
    willMoveToSuperview(nullptr);
    detachFromSuperview();
    didMoveToSuperview();
    if (oldWindow)
        notifyMovedToWindow();
}

void View::removeFromSuperviewAndDelete()
{
    removeFromSuperview();
    deleteLater();
}

void View::detachFromSuperview()
{
    m_superview->m_subviews.removeOne(this);
    m_superview = nullptr;
    setParentItem(nullptr);
    if (QGraphicsScene* s = scene())
        s->removeItem(this);
    applyGeometry();
}

void View::notifyMovedToWindow()
{
    didMoveToWindow();
    for (View* v : std::as_const(m_subviews))
        v->notifyMovedToWindow();
}

// ---- layout ------------------------------------------------------------------------------------------

void View::setNeedsLayout()
{
    // A view that needs layout is always queued, so it is queued once.
    if (m_needsLayout)
        return;
    m_needsLayout = true;
    auto& q = ViewDetail::layoutQueue();
    q.views.append(this);
    if (!q.scheduled && QCoreApplication::instance()) {
        q.scheduled = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [] { View::layoutPendingViews(); });
    }
}

void View::layoutPendingViews()
{
    auto& q = ViewDetail::layoutQueue();
    q.scheduled = false;
    ViewDetail::Suspend suspend;
    for (int round = 0; round < 64 && !q.views.isEmpty(); ++round) {
        QList<QPointer<View>> batch;
        batch.swap(q.views);
        std::vector<std::pair<int, View*>> order;
        for (const auto& p : std::as_const(batch))
            if (p && p->m_needsLayout)
                order.emplace_back(ViewDetail::depthOf(p), p.data());
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QList<QPointer<View>> alive;
        for (const auto& entry : order)
            alive.append(entry.second);
        for (const auto& v : std::as_const(alive)) {
            if (v && v->m_needsLayout && !v->m_inLayout) {
                v->m_needsLayout = false;
                v->m_inLayout = true;
                QPointer<View> guard = v;
                v->layoutSubviews();
                if (guard)
                    guard->m_inLayout = false;
            }
        }
    }
}

void View::layoutIfNeeded()
{
    // Pending layout above comes first: it may resize this view.
    View* top = this;
    for (View* v = m_superview; v; v = v->m_superview)
        if (v->m_needsLayout)
            top = v;
    std::function<void(View*)> run = [&run](View* v) {
        QPointer<View> guard = v;
        if (v->m_needsLayout && !v->m_inLayout) {
            v->m_needsLayout = false;
            v->m_inLayout = true;
            v->layoutSubviews();
            if (!guard)
                return;
            v->m_inLayout = false;
        }
        const QList<View*> subs = v->m_subviews;
        QList<QPointer<View>> guarded(subs.begin(), subs.end());
        for (const auto& s : guarded)
            if (s && s->m_superview == v)
                run(s);
    };
    run(top);
}

QSizeF View::sizeThatFits(const QSizeF&) const
{
    return m_bounds.size();
}

void View::sizeToFit()
{
    const QSizeF s = sizeThatFits(m_bounds.size());
    QRectF f = frame();
    setFrame(QRectF(f.topLeft(), s));
}

// ---- coordinates -------------------------------------------------------------------------------------

QPointF View::convertPoint(const QPointF& point, const View* to) const
{
    QTransform m;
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
    return m.mapRect(rect);
}

QRectF View::convertRectFrom(const QRectF& rect, const View* from) const
{
    if (from)
        return from->convertRect(rect, this);
    QTransform m;
    for (const View* v = this; v; v = v->m_superview)
        m *= v->transformToSuperview();
    return m.inverted().mapRect(rect);
}

// ---- hit testing and touches -------------------------------------------------------------------------

View* View::hitTest(const QPointF& point)
{
    if (m_hidden || !m_userInteractionEnabled || m_alpha <= 0.01)
        return nullptr;
    if (!pointInside(point))
        return nullptr;
    for (int i = int(m_subviews.size()) - 1; i >= 0; --i) {
        View* s = m_subviews[i];
        bool invertible = false;
        const QTransform inv = s->transformToSuperview().inverted(&invertible);
        if (!invertible)
            continue;
        if (View* hit = s->hitTest(inv.map(point)))
            return hit;
    }
    return this;
}

bool View::pointInside(const QPointF& point) const
{
    return m_bounds.contains(point);
}

void View::touchesBegan(const Touch& touch)
{
    if (m_superview)
        m_superview->touchesBegan(touch);
}

void View::touchesMoved(const Touch& touch)
{
    if (m_superview)
        m_superview->touchesMoved(touch);
}

void View::touchesEnded(const Touch& touch)
{
    if (m_superview)
        m_superview->touchesEnded(touch);
}

void View::touchesCancelled(const Touch& touch)
{
    if (m_superview)
        m_superview->touchesCancelled(touch);
}

void View::addGestureRecognizer(GestureRecognizer* recognizer)
{
    if (!recognizer || m_recognizers.contains(recognizer))
        return;
    if (View* old = recognizer->m_view)
        old->m_recognizers.removeOne(recognizer);
    recognizer->setParent(this);
    recognizer->m_view = this;
    m_recognizers.append(recognizer);
    connect(recognizer, &QObject::destroyed, this, [this, recognizer] { m_recognizers.removeOne(recognizer); });
}

void View::removeGestureRecognizer(GestureRecognizer* recognizer)
{
    if (!recognizer || !m_recognizers.removeOne(recognizer))
        return;
    recognizer->m_view = nullptr;
    recognizer->deleteLater();
}

QList<GestureRecognizer*> View::gestureRecognizers() const
{
    return m_recognizers;
}

// ---- keyed animations --------------------------------------------------------------------------------

QVariant View::valueForKeyPath(const QString& k) const
{
    if (k == QLatin1String("opacity") || k == QLatin1String("alpha"))
        return m_alpha;
    if (k == QLatin1String("position") || k == QLatin1String("center"))
        return m_center;
    if (k == QLatin1String("position.x") || k == QLatin1String("positionX"))
        return m_center.x();
    if (k == QLatin1String("position.y") || k == QLatin1String("positionY"))
        return m_center.y();
    if (k == QLatin1String("bounds"))
        return m_bounds;
    if (k == QLatin1String("bounds.size") || k == QLatin1String("size"))
        return m_bounds.size();
    if (k == QLatin1String("frame"))
        return frame();
    if (k == QLatin1String("transform.scale") || k == QLatin1String("scale"))
        return m_transform.scaleX;
    if (k == QLatin1String("scaleXY"))
        return QPointF(m_transform.scaleX, m_transform.scaleY);
    if (k == QLatin1String("transform.scale.x") || k == QLatin1String("scaleX"))
        return m_transform.scaleX;
    if (k == QLatin1String("transform.scale.y") || k == QLatin1String("scaleY"))
        return m_transform.scaleY;
    if (k == QLatin1String("transform.rotation.z") || k == QLatin1String("transform.rotation")
        || k == QLatin1String("rotation"))
        return m_transform.rotation;
    if (k == QLatin1String("transform.rotation.x") || k == QLatin1String("rotationX"))
        return m_transform.rotationX;
    if (k == QLatin1String("transform.rotation.y") || k == QLatin1String("rotationY"))
        return m_transform.rotationY;
    if (k == QLatin1String("transform.translation.x") || k == QLatin1String("translationX"))
        return m_transform.translateX;
    if (k == QLatin1String("transform.translation.y") || k == QLatin1String("translationY"))
        return m_transform.translateY;
    if (k == QLatin1String("backgroundColor"))
        return m_backgroundColor.isValid() ? m_backgroundColor : QColor(0, 0, 0, 0);
    if (k == QLatin1String("cornerRadius"))
        return m_cornerRadius;
    if (k == QLatin1String("borderWidth"))
        return m_borderWidth;
    if (k == QLatin1String("borderColor"))
        return m_borderColor;
    if (k == QLatin1String("shadowOpacity"))
        return m_shadowOpacity;
    if (k == QLatin1String("shadowRadius"))
        return m_shadowRadius;
    if (k == QLatin1String("shadowColor"))
        return m_shadowColor;
    if (k == QLatin1String("hidden"))
        return m_hidden;
    return {};
}

bool View::setValueForKeyPath(const QString& k, const QVariant& v)
{
    if (k == QLatin1String("opacity") || k == QLatin1String("alpha")) {
        setAlpha(v.toDouble());
    } else if (k == QLatin1String("position") || k == QLatin1String("center")) {
        setCenter(ViewDetail::toPoint(v));
    } else if (k == QLatin1String("position.x") || k == QLatin1String("positionX")) {
        setCenter(QPointF(v.toDouble(), m_center.y()));
    } else if (k == QLatin1String("position.y") || k == QLatin1String("positionY")) {
        setCenter(QPointF(m_center.x(), v.toDouble()));
    } else if (k == QLatin1String("bounds")) {
        setBounds(v.toRectF());
    } else if (k == QLatin1String("bounds.size") || k == QLatin1String("size")) {
        setBounds(QRectF(m_bounds.topLeft(), ViewDetail::toSize(v)));
    } else if (k == QLatin1String("frame")) {
        setFrame(v.toRectF());
    } else if (k == QLatin1String("transform.scale") || k == QLatin1String("scale")
               || k == QLatin1String("scaleXY")) {
        const QPointF s = ViewDetail::toPoint(v);
        setTransformScale(s.x(), s.y());
    } else if (k == QLatin1String("transform.scale.x") || k == QLatin1String("scaleX")) {
        setTransformScale(v.toDouble(), m_transform.scaleY);
    } else if (k == QLatin1String("transform.scale.y") || k == QLatin1String("scaleY")) {
        setTransformScale(m_transform.scaleX, v.toDouble());
    } else if (k == QLatin1String("transform.rotation.z") || k == QLatin1String("transform.rotation")
               || k == QLatin1String("rotation")) {
        setTransformRotation(v.toDouble());
    } else if (k == QLatin1String("transform.rotation.x") || k == QLatin1String("rotationX")) {
        setTransformRotationX(v.toDouble());
    } else if (k == QLatin1String("transform.rotation.y") || k == QLatin1String("rotationY")) {
        setTransformRotationY(v.toDouble());
    } else if (k == QLatin1String("transform.translation.x") || k == QLatin1String("translationX")) {
        setTransformTranslation(v.toDouble(), m_transform.translateY);
    } else if (k == QLatin1String("transform.translation.y") || k == QLatin1String("translationY")) {
        setTransformTranslation(m_transform.translateX, v.toDouble());
    } else if (k == QLatin1String("backgroundColor")) {
        setBackgroundColor(ViewDetail::toColor(v));
    } else if (k == QLatin1String("cornerRadius")) {
        setCornerRadius(v.toDouble());
    } else if (k == QLatin1String("borderWidth")) {
        setBorderWidth(v.toDouble());
    } else if (k == QLatin1String("borderColor")) {
        setBorderColor(ViewDetail::toColor(v));
    } else if (k == QLatin1String("shadowOpacity")) {
        setShadowOpacity(v.toDouble());
    } else if (k == QLatin1String("shadowRadius")) {
        setShadowRadius(v.toDouble());
    } else if (k == QLatin1String("shadowColor")) {
        setShadowColor(ViewDetail::toColor(v));
    } else if (k == QLatin1String("hidden")) {
        setHidden(v.toBool());
    } else {
        return false;
    }
    return true;
}

void View::addAnimation(Animation* anim, const QString& key)
{
    if (!anim)
        return;
    const QString path = anim->keyPath;
    if (!valueForKeyPath(path).isValid()) {
        delete anim;
        return;
    }
    // Two-component keys answer in the type the animation speaks (QSizeF or QPointF).
    int pairType = 0;
    auto noteType = [&pairType](const QVariant& v) {
        if (v.typeId() == QMetaType::QSizeF || v.typeId() == QMetaType::QPointF)
            pairType = v.typeId();
    };
    if (auto* b = qobject_cast<BasicAnimation*>(anim)) {
        noteType(b->to);
        noteType(b->from);
    } else if (auto* s = qobject_cast<SpringAnimation*>(anim)) {
        noteType(s->to);
        noteType(s->from);
    }
    const bool pairKey = path == QLatin1String("scaleXY") || path == QLatin1String("transform.scale")
        || path == QLatin1String("scale");
    QPointer<View> self(this);
    Animator::add(
        this, key, anim,
        [self, path, pairKey, pairType]() -> QVariant {
            if (!self)
                return {};
            QVariant v = self->valueForKeyPath(path);
            if (pairKey) {
                const QPointF s(self->m_transform.scaleX, self->m_transform.scaleY);
                if (pairType == QMetaType::QSizeF)
                    return QSizeF(s.x(), s.y());
                if (pairType == QMetaType::QPointF)
                    return s;
            }
            return v;
        },
        [self, path](const QVariant& v) {
            if (!self)
                return;
            ViewDetail::Suspend suspend;
            self->setValueForKeyPath(path, v);
        });
}

Animation* View::animationForKey(const QString& key) const
{
    return Animator::animationForKey(const_cast<View*>(this), key);
}

void View::removeAnimationForKey(const QString& key)
{
    Animator::remove(this, key);
}

void View::removeAllAnimations()
{
    Animator::removeAll(this);
    ViewDetail::BlockAnimations::instance().removeForView(this, true);
}

QStringList View::animationKeys() const
{
    return Animator::keys(const_cast<View*>(this));
}

// ---- block animations --------------------------------------------------------------------------------

void View::animate(qreal duration, const std::function<void()>& changes, std::function<void(bool)> completion,
                   qreal delay, AnimationOptions options)
{
    auto& blocks = ViewDetail::BlockAnimations::instance();
    if (duration <= 0 && delay <= 0) {
        performWithoutAnimation(changes);
        if (completion)
            Clock::shared().afterDelay(nullptr, 0, [completion] { completion(true); });
        return;
    }
    auto tx = std::make_shared<ViewDetail::BlockAnimations::Transaction>();
    tx->duration = qMax<qreal>(0, duration);
    tx->delay = qMax<qreal>(0, delay);
    tx->options = options;
    tx->curve = ViewDetail::curveFor(options);
    tx->completion = std::move(completion);
    auto outer = blocks.recording;
    const int outerSuspended = blocks.suspended;
    blocks.recording = tx;
    blocks.suspended = 0;
    if (changes)
        changes();
    blocks.recording = outer;
    blocks.suspended = outerSuspended;
    blocks.start(tx);
}

void View::animateWithSpring(qreal duration, qreal delay, qreal dampingRatio, qreal initialVelocity,
                             AnimationOptions options, const std::function<void()>& changes,
                             std::function<void(bool)> completion)
{
    auto& blocks = ViewDetail::BlockAnimations::instance();
    if (duration <= 0 && delay <= 0) {
        animate(0, changes, std::move(completion), 0, options);
        return;
    }
    auto tx = std::make_shared<ViewDetail::BlockAnimations::Transaction>();
    tx->duration = qMax<qreal>(0, duration);
    tx->delay = qMax<qreal>(0, delay);
    tx->options = options;
    tx->spring = true;
    tx->damping = dampingRatio;
    tx->velocity = initialVelocity;
    tx->completion = std::move(completion);
    auto outer = blocks.recording;
    const int outerSuspended = blocks.suspended;
    blocks.recording = tx;
    blocks.suspended = 0;
    if (changes)
        changes();
    blocks.recording = outer;
    blocks.suspended = outerSuspended;
    blocks.start(tx);
}

void View::performWithoutAnimation(const std::function<void()>& changes)
{
    ViewDetail::Suspend suspend;
    if (changes)
        changes();
}

bool View::hasBlockAnimations() const
{
    return ViewDetail::BlockAnimations::instance().hasTracks(this);
}

// ---- rendering ---------------------------------------------------------------------------------------

QImage View::snapshotImage(qreal scale, bool opaque)
{
    layoutPendingViews();
    const QSizeF s = m_bounds.size() * scale;
    QImage img(qMax(1, qRound(s.width())), qMax(1, qRound(s.height())),
               opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    img.fill(opaque ? Qt::black : Qt::transparent);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    p.scale(scale, scale);
    p.translate(-m_bounds.topLeft());
    ViewDetail::renderTree(&p, this, true);
    return img;
}

QRectF View::drawRect() const
{
    return presentationBounds();
}

QRectF View::shadowRect(const QRectF& rect) const
{
    const qreal pad = std::ceil(m_shadowRadius * 1.5) + 1;
    QRectF shape = !m_shadowPath.isEmpty() ? m_shadowPath.boundingRect() : rect;
    return shape.adjusted(-pad, -pad, pad, pad).translated(m_shadowOffset);
}

QRectF View::boundingRect() const
{
    const QRectF r = drawRect();
    if (m_shadowOpacity > 0 && m_shadowColor.alpha() > 0 && !m_clipsToBounds)
        return r.united(shadowRect(r));
    return r;
}

QPainterPath View::shape() const
{
    if (!m_maskPath.isEmpty())
        return m_maskPath;
    const QRectF r = drawRect();
    if (m_roundedPathRect != r || m_roundedPathRadius != m_cornerRadius) {
        m_roundedPath = QPainterPath();
        const qreal rad = qMin(m_cornerRadius, qMin(r.width(), r.height()) / 2);
        if (rad > 0)
            m_roundedPath.addRoundedRect(r, rad, rad);
        else
            m_roundedPath.addRect(r);
        m_roundedPathRect = r;
        m_roundedPathRadius = m_cornerRadius;
    }
    return m_roundedPath;
}

void View::paintShadow(QPainter* painter, const QRectF& rect)
{
    const QColor bg = presentationBackgroundColor();
    const bool hasBackground = bg.isValid() && bg.alpha() > 0;
    if (m_shadowPath.isEmpty() && !hasBackground && !hasContent())
        return;
    if (m_shadowDirty || m_shadowImage.isNull()) {
        m_shadowDirty = false;
        const qreal pad = std::ceil(m_shadowRadius * 1.5) + 1;
        const QRectF area = (!m_shadowPath.isEmpty() ? m_shadowPath.boundingRect() : rect).adjusted(-pad, -pad, pad, pad);
        const QSize px(qMax(1, int(std::ceil(area.width()))), qMax(1, int(std::ceil(area.height()))));
        if (qint64(px.width()) * px.height() > 4096LL * 4096LL) {
            m_shadowImage = QImage();
            return;
        }
        QImage shapeImg(px, QImage::Format_ARGB32_Premultiplied);
        shapeImg.fill(Qt::transparent);
        {
            QPainter sp(&shapeImg);
            sp.setRenderHint(QPainter::Antialiasing);
            sp.translate(-area.topLeft());
            if (!m_shadowPath.isEmpty()) {
                sp.fillPath(m_shadowPath, Qt::black);
            } else if (hasBackground) {
                sp.fillPath(shape(), Qt::black);
            } else {
                draw(&sp, rect);
            }
        }
        QImage alpha = shapeImg.convertToFormat(QImage::Format_Alpha8);
        ViewDetail::boxBlur(alpha, qMax(0, qRound(m_shadowRadius / 2)));
        QImage colored(px, QImage::Format_ARGB32_Premultiplied);
        const QColor c = m_shadowColor.toRgb();
        for (int y = 0; y < px.height(); ++y) {
            const uchar* a = alpha.constScanLine(y);
            auto* out = reinterpret_cast<QRgb*>(colored.scanLine(y));
            for (int x = 0; x < px.width(); ++x) {
                const int aa = a[x] * c.alpha() / 255;
                out[x] = qRgba(c.red() * aa / 255, c.green() * aa / 255, c.blue() * aa / 255, aa);
            }
        }
        m_shadowImage = colored;
        m_shadowImageRect = QRectF(area.topLeft(), QSizeF(px));
    }
    if (m_shadowImage.isNull())
        return;
    painter->save();
    painter->setOpacity(painter->opacity() * m_shadowOpacity);
    painter->drawImage(m_shadowImageRect.translated(m_shadowOffset), m_shadowImage);
    painter->restore();
}

void View::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF r = drawRect();
    if (m_shadowOpacity > 0 && m_shadowColor.alpha() > 0 && !m_clipsToBounds)
        paintShadow(painter, r);
    const QColor bg = presentationBackgroundColor();
    if (bg.isValid() && bg.alpha() > 0) {
        if (m_cornerRadius > 0 || !m_maskPath.isEmpty()) {
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->fillPath(shape(), bg);
        } else {
            painter->fillRect(r, bg);
        }
    }
    if ((m_clipsToBounds || !m_maskPath.isEmpty()) && !(clipsContentItself() && m_maskPath.isEmpty())) {
        painter->save();
        if (m_cornerRadius > 0 || !m_maskPath.isEmpty())
            painter->setClipPath(shape(), Qt::IntersectClip);
        else
            painter->setClipRect(r, Qt::IntersectClip);
        draw(painter, r);
        painter->restore();
    } else {
        draw(painter, r);
    }
}

QVariant View::itemChange(GraphicsItemChange change, const QVariant& value)
{
    return QGraphicsObject::itemChange(change, value);
}

} // namespace kit
