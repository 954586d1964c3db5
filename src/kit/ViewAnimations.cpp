// kit::View: keyed animations on key paths, and block animations (animate, animateWithSpring).
#include "kit/View.h"

#include "kit/Animation.h"
#include "kit/BlockAnimations.h"
#include "kit/Clock.h"

#include <QHash>
#include <QPointer>

namespace kit {

namespace ViewAnimationsDetail {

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

// Goes through toPoint, so a single number 2 becomes the size 2×2 and a point (3, 4) becomes 3×4.
QSizeF toSize(const QVariant& v)
{
    const QPointF p = toPoint(v);
    return {p.x(), p.y()};
}

// Returns a copy of the view's layer transform with both scale factors replaced; the view itself
// is left as it is.
ViewTransform withScale(const View& v, qreal sx, qreal sy)
{
    ViewTransform t = v.layerTransform();
    t.scaleX = sx;
    t.scaleY = sy;
    return t;
}

// One animatable key path of every view: how to read it and how to set it. `scale` marks the keys of the
// whole scale, which an animation may speak as a number or as a pair (QSizeF or QPointF).
struct KeyPath {
    // Exact, case-sensitive name matched by findKeyPath; aliases are separate entries that share
    // the same accessors.
    const char* name;
    QVariant (*get)(const View&);
    void (*set)(View&, const QVariant&);
    bool scale = false;
};

// Each setter converts the variant to the property's type, so a variant of the wrong type becomes
// that conversion's default (for example 0 for a number).
QVariant getAlpha(const View& v) { return v.alpha(); }
void setAlpha(View& v, const QVariant& x) { v.setAlpha(x.toDouble()); }
QVariant getCenter(const View& v) { return v.center(); }
void setCenter(View& v, const QVariant& x) { v.setCenter(toPoint(x)); }
QVariant getCenterX(const View& v) { return v.center().x(); }
// Changes one coordinate of the center and keeps the other, so the center moves along a single
// axis.
void setCenterX(View& v, const QVariant& x) { v.setCenter(QPointF(x.toDouble(), v.center().y())); }
QVariant getCenterY(const View& v) { return v.center().y(); }
void setCenterY(View& v, const QVariant& x) { v.setCenter(QPointF(v.center().x(), x.toDouble())); }
QVariant getBounds(const View& v) { return v.bounds(); }
void setBounds(View& v, const QVariant& x) { v.setBounds(x.toRectF()); }
QVariant getSize(const View& v) { return v.bounds().size(); }
// Keeps the bounds origin and replaces only the size, which is parsed as toSize does, so the
// number 100 gives 100×100.
void setSize(View& v, const QVariant& x) { v.setBounds(QRectF(v.bounds().topLeft(), toSize(x))); }
QVariant getFrame(const View& v) { return v.frame(); }
void setFrame(View& v, const QVariant& x) { v.setFrame(x.toRectF()); }
// The number form of the whole scale reads only scaleX; scaleXY reads both factors as a QPointF.
QVariant getScale(const View& v) { return v.layerTransform().scaleX; }
QVariant getScaleXY(const View& v) { return QPointF(v.layerTransform().scaleX, v.layerTransform().scaleY); }
// Shared by all three whole-scale keys: through toPoint, 2 sets both factors to 2 and QSizeF(2, 3)
// sets x to 2 and y to 3.
void setScale(View& v, const QVariant& x)
{
    const QPointF s = toPoint(x);
    v.setTransformScale(s.x(), s.y());
}
QVariant getScaleX(const View& v) { return v.layerTransform().scaleX; }
// Single-axis scale and translation setters write the other axis back with its current value.
void setScaleX(View& v, const QVariant& x) { v.setTransformScale(x.toDouble(), v.layerTransform().scaleY); }
QVariant getScaleY(const View& v) { return v.layerTransform().scaleY; }
void setScaleY(View& v, const QVariant& x) { v.setTransformScale(v.layerTransform().scaleX, x.toDouble()); }
QVariant getRotation(const View& v) { return v.layerTransform().rotation; }
void setRotation(View& v, const QVariant& x) { v.setTransformRotation(x.toDouble()); }
QVariant getRotationX(const View& v) { return v.layerTransform().rotationX; }
void setRotationX(View& v, const QVariant& x) { v.setTransformRotationX(x.toDouble()); }
QVariant getRotationY(const View& v) { return v.layerTransform().rotationY; }
void setRotationY(View& v, const QVariant& x) { v.setTransformRotationY(x.toDouble()); }
QVariant getTranslationX(const View& v) { return v.layerTransform().translateX; }
void setTranslationX(View& v, const QVariant& x) { v.setTransformTranslation(x.toDouble(), v.layerTransform().translateY); }
QVariant getTranslationY(const View& v) { return v.layerTransform().translateY; }
void setTranslationY(View& v, const QVariant& x) { v.setTransformTranslation(v.layerTransform().translateX, x.toDouble()); }
QVariant getBackgroundColor(const View& v)
{
    // An unset background color reads as transparent black, so the value read is a color with zero
    // alpha rather than an invalid QColor.
    return v.backgroundColor().isValid() ? v.backgroundColor() : QColor(0, 0, 0, 0);
}
void setBackgroundColor(View& v, const QVariant& x) { v.setBackgroundColor(x.value<QColor>()); }
QVariant getCornerRadius(const View& v) { return v.cornerRadius(); }
void setCornerRadius(View& v, const QVariant& x) { v.setCornerRadius(x.toDouble()); }
QVariant getBorderWidth(const View& v) { return v.borderWidth(); }
void setBorderWidth(View& v, const QVariant& x) { v.setBorderWidth(x.toDouble()); }
QVariant getBorderColor(const View& v) { return v.borderColor(); }
void setBorderColor(View& v, const QVariant& x) { v.setBorderColor(x.value<QColor>()); }
QVariant getShadowOpacity(const View& v) { return v.shadowOpacity(); }
void setShadowOpacity(View& v, const QVariant& x) { v.setShadowOpacity(x.toDouble()); }
QVariant getShadowRadius(const View& v) { return v.shadowRadius(); }
void setShadowRadius(View& v, const QVariant& x) { v.setShadowRadius(x.toDouble()); }
QVariant getShadowColor(const View& v) { return v.shadowColor(); }
void setShadowColor(View& v, const QVariant& x) { v.setShadowColor(x.value<QColor>()); }
QVariant getHidden(const View& v) { return v.isHidden(); }
void setHidden(View& v, const QVariant& x) { v.setHidden(x.toBool()); }

// Every key path a view animates, aliases included (the names of both the layer and the view).
const KeyPath kKeyPaths[] = {
    {"opacity", getAlpha, setAlpha},
    {"alpha", getAlpha, setAlpha},
    {"position", getCenter, setCenter},
    {"center", getCenter, setCenter},
    {"position.x", getCenterX, setCenterX},
    {"positionX", getCenterX, setCenterX},
    {"position.y", getCenterY, setCenterY},
    {"positionY", getCenterY, setCenterY},
    {"bounds", getBounds, setBounds},
    {"bounds.size", getSize, setSize},
    {"size", getSize, setSize},
    {"frame", getFrame, setFrame},
    {"transform.scale", getScale, setScale, true},
    {"scale", getScale, setScale, true},
    {"scaleXY", getScaleXY, setScale, true},
    {"transform.scale.x", getScaleX, setScaleX},
    {"scaleX", getScaleX, setScaleX},
    {"transform.scale.y", getScaleY, setScaleY},
    {"scaleY", getScaleY, setScaleY},
    {"transform.rotation.z", getRotation, setRotation},
    {"transform.rotation", getRotation, setRotation},
    {"rotation", getRotation, setRotation},
    {"transform.rotation.x", getRotationX, setRotationX},
    {"rotationX", getRotationX, setRotationX},
    {"transform.rotation.y", getRotationY, setRotationY},
    {"rotationY", getRotationY, setRotationY},
    {"transform.translation.x", getTranslationX, setTranslationX},
    {"translationX", getTranslationX, setTranslationX},
    {"transform.translation.y", getTranslationY, setTranslationY},
    {"translationY", getTranslationY, setTranslationY},
    {"backgroundColor", getBackgroundColor, setBackgroundColor},
    {"cornerRadius", getCornerRadius, setCornerRadius},
    {"borderWidth", getBorderWidth, setBorderWidth},
    {"borderColor", getBorderColor, setBorderColor},
    {"shadowOpacity", getShadowOpacity, setShadowOpacity},
    {"shadowRadius", getShadowRadius, setShadowRadius},
    {"shadowColor", getShadowColor, setShadowColor},
    {"hidden", getHidden, setHidden},
};

// The map is built once, on the first call, from the static table; its pointers point into that
// table and stay valid for the life of the program. An unknown name gives nullptr.
const KeyPath* findKeyPath(const QString& name)
{
    static const QHash<QString, const KeyPath*> byName = [] {
        QHash<QString, const KeyPath*> h;
        for (const KeyPath& k : kKeyPaths)
            h.insert(QString::fromLatin1(k.name), &k);
        return h;
    }();
    return byName.value(name, nullptr);
}

} // namespace ViewAnimationsDetail

// ---- keyed animations --------------------------------------------------------------------------------

QStringList View::animatableKeyPaths()
{
    // Lists names in table order with aliases included, so both "opacity" and "alpha" appear.
    QStringList names;
    for (const ViewAnimationsDetail::KeyPath& k : ViewAnimationsDetail::kKeyPaths)
        names << QString::fromLatin1(k.name);
    return names;
}

QVariant View::valueForKeyPath(const QString& keyPath) const
{
    const ViewAnimationsDetail::KeyPath* k = ViewAnimationsDetail::findKeyPath(keyPath);
    // An unknown key path gives an invalid QVariant, which addAnimation treats as unsupported.
    return k ? k->get(*this) : QVariant();
}

bool View::setValueForKeyPath(const QString& keyPath, const QVariant& value)
{
    const ViewAnimationsDetail::KeyPath* k = ViewAnimationsDetail::findKeyPath(keyPath);
    // An unknown key path leaves the view untouched and reports false.
    if (!k)
        return false;
    k->set(*this, value);
    return true;
}

void View::addAnimation(Animation* anim, const QString& key)
{
    // A null animation is ignored.
    if (!anim)
        return;
    const QString path = anim->keyPath;
    // An animation on a key path that reads as invalid is deleted here, so the caller must not use
    // its pointer again in that case.
    if (!valueForKeyPath(path).isValid()) {
        delete anim;
        return;
    }
    // The whole scale answers in the type the animation speaks (a number, QSizeF or QPointF).
    int pairType = 0;
    // A later call overwrites an earlier one, and `from` is noted after `to`. For example, to =
    // QSizeF(2, 2) with from = 1.0 leaves QSizeF, and the getter then reads the scale as
    // QSizeF(scaleX, scaleY).
    auto noteType = [&pairType](const QVariant& v) {
        if (v.typeId() == QMetaType::QSizeF || v.typeId() == QMetaType::QPointF)
            pairType = v.typeId();
    };
    // Only these two animation types are inspected; for any other type pairType stays 0 and a
    // whole-scale key reads through its normal getter.
    if (auto* b = qobject_cast<BasicAnimation*>(anim)) {
        noteType(b->to);
        noteType(b->from);
    } else if (auto* s = qobject_cast<SpringAnimation*>(anim)) {
        noteType(s->to);
        noteType(s->from);
    }
    // A key path of every view is resolved once here, not on every frame; the keys subclasses add go
    // through their virtual accessors.
    const ViewAnimationsDetail::KeyPath* known = ViewAnimationsDetail::findKeyPath(path);
    // The closures can outlive the view. Through this guard the getter then returns an invalid
    // value and the setter does nothing.
    QPointer<View> self(this);
    Animator::add(
        this, key, anim,
        [self, path, known, pairType]() -> QVariant {
            if (!self)
                return {};
            if (known && known->scale && pairType) {
                // Reads the stored transform directly, so both factors come back in the pair type
                // the animation uses.
                const ViewTransform& t = self->m_transform;
                if (pairType == QMetaType::QSizeF)
                    return QSizeF(t.scaleX, t.scaleY);
                return QPointF(t.scaleX, t.scaleY);
            }
            // Keys missing from the table are looked up by name on each call.
            return known ? known->get(*self) : self->valueForKeyPath(path);
        },
        [self, path, known](const QVariant& v) {
            if (!self)
                return;
            // Each frame's write runs with block animations suspended, as in
            // performWithoutAnimation, so an open animate transaction does not record it as a
            // change of its own.
            ViewDetail::BlockAnimations::Suspend suspend;
            if (known)
                known->set(*self, v);
            else
                self->setValueForKeyPath(path, v);
        });
}

Animation* View::animationForKey(const QString& key) const
{
    // The Animator calls take a non-const View*, hence the const_cast in these read-only queries.
    return Animator::animationForKey(const_cast<View*>(this), key);
}

void View::removeAnimationForKey(const QString& key)
{
    Animator::remove(this, key);
}

void View::removeAllAnimations()
{
    Animator::removeAll(this);
    // Clears the keyed animations and this view's block-animation tracks.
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
    // With no duration and no delay, the changes apply at once. The completion still receives
    // true, but through Clock with a zero delay instead of inline.
    if (duration <= 0 && delay <= 0) {
        performWithoutAnimation(changes);
        if (completion)
            Clock::shared().afterDelay(nullptr, 0, [completion] { completion(true); });
        return;
    }
    auto& blocks = ViewDetail::BlockAnimations::instance();
    // The transaction carries the timing, options and completion, and run executes the changes
    // under it.
    blocks.run(blocks.makeTransaction(duration, delay, options, std::move(completion)), changes);
}

void View::animateWithSpring(qreal duration, qreal delay, qreal dampingRatio, qreal initialVelocity,
                             AnimationOptions options, const std::function<void()>& changes,
                             std::function<void(bool)> completion)
{
    // A spring with neither duration nor delay falls back to an immediate change, so its damping
    // and velocity are unused. A positive delay alone still takes the spring path.
    if (duration <= 0 && delay <= 0) {
        animate(0, changes, std::move(completion), 0, options);
        return;
    }
    auto& blocks = ViewDetail::BlockAnimations::instance();
    auto tx = blocks.makeTransaction(duration, delay, options, std::move(completion));
    // The spring settings are set on the transaction before run, so the changes made inside are
    // recorded with them.
    tx->spring = true;
    tx->damping = dampingRatio;
    tx->velocity = initialVelocity;
    blocks.run(tx, changes);
}

void View::performWithoutAnimation(const std::function<void()>& changes)
{
    // Suspend is scoped and lifts when this function returns. A null changes function is allowed
    // and does nothing.
    ViewDetail::BlockAnimations::Suspend suspend;
    if (changes)
        changes();
}

bool View::hasBlockAnimations() const
{
    return ViewDetail::BlockAnimations::instance().hasTracks(this);
}

} // namespace kit
