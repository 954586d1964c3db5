#pragma once
#include "kit/Geometry.h"

#include <QColor>
#include <QGraphicsObject>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace kit {

class Animation;
class ContentCache;
class GestureRecognizer;
class View;
class Window;
namespace ViewDetail { class BlockAnimations; }

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// The one finger on the screen (the desktop has a single pointer). Locations are kept in window points.
struct Touch {
    QPointF windowLocation;
    QPointF previousWindowLocation;
    int tapCount = 1;          // taps in quick succession at about the same place
    qint64 timestamp = 0;      // kit::Clock milliseconds of the last change
    TouchPhase phase = TouchPhase::Began;
    QPointer<View> view;       // the view the touch began on
    QPointer<Window> window;

    // Location in the coordinates of v (window coordinates for nullptr).
    QPointF locationInView(const View* v) const;
    QPointF previousLocationInView(const View* v) const;
};

// A rectangular piece of the screen with the phone framework's view semantics, on Qt Graphics View.
//
// Coordinates are points. A view's own coordinate system is its bounds: bounds().topLeft() is the point
// drawn at the top-left corner (a non-zero origin scrolls the subviews). center() is in the superview's
// coordinates; frame() is derived from center, bounds size and transform. The transform applies about the
// centre. alpha applies to the whole subtree; hidden views and their subtrees are neither drawn nor hit.
//
// Views own their subviews (Qt parent-child). A view that was never added is owned by whoever made it.
//
// Animations: values set inside View::animate() keep their new value at once (the model), while what is
// drawn moves from the old value to the new one (presentation*() gives the value on screen). Keyed
// animations (addAnimation) drive the model value itself, frame by frame, through setValueForKeyPath().
class View : public QGraphicsObject {
    Q_OBJECT
public:
    explicit View(const QRectF& frame = QRectF(), View* superview = nullptr);
    ~View() override;

    // ---- geometry -------------------------------------------------------------------------------------
    QRectF frame() const;
    void setFrame(const QRectF& frame);
    void setFrame(qreal x, qreal y, qreal w, qreal h) { setFrame(QRectF(x, y, w, h)); }
    QRectF bounds() const { return m_bounds; }
    void setBounds(const QRectF& bounds);
    QPointF center() const { return m_center; }
    void setCenter(const QPointF& center);
    // Size of the bounds; shorthand for the frame's origin and size.
    QSizeF size() const { return m_bounds.size(); }
    qreal width() const { return m_bounds.width(); }
    qreal height() const { return m_bounds.height(); }
    void setSize(const QSizeF& size);
    void setOrigin(const QPointF& origin);
    // The view's centre in its own coordinates (half the width and height, plus the bounds origin).
    QPointF boundsCenter() const { return m_bounds.center(); }

    ViewTransform layerTransform() const { return m_transform; }
    void setLayerTransform(const ViewTransform& t);
    void setTransformScale(qreal sx, qreal sy);
    void setTransformRotation(qreal radians);
    void setTransformRotationX(qreal radians);
    void setTransformRotationY(qreal radians);
    void setTransformTranslation(qreal tx, qreal ty);
    void setPerspectiveDistance(qreal distance);
    // Perspective (eye distance in points) for the 3D rotations of subviews without their own.
    qreal sublayerPerspective() const { return m_sublayerPerspective; }
    void setSublayerPerspective(qreal distance);
    // Rotation angle about z of the transform, in radians, in (-pi, pi].
    qreal radian() const;

    // What is on screen now (differs from the model while a block animation runs).
    QPointF presentationCenter() const;
    QRectF presentationBounds() const;
    QRectF presentationFrame() const;
    qreal presentationAlpha() const;
    ViewTransform presentationTransform() const;
    QColor presentationBackgroundColor() const;

    // ---- appearance -----------------------------------------------------------------------------------
    qreal alpha() const { return m_alpha; }
    void setAlpha(qreal alpha);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    void setCornerRadius(qreal radius, bool masksToBounds)
    {
        setCornerRadius(radius);
        setClipsToBounds(masksToBounds);
    }
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    void setBorder(const QColor& color, qreal width)
    {
        setBorderColor(color);
        setBorderWidth(width);
    }
    // Drop shadow below the view: of shadowPath when set, else of the rounded bounds when the view has a
    // background, else of its drawn content's alpha. Drawn only when opacity > 0 and the colour is not clear.
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor& color);
    QPointF shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(const QPointF& offset);
    qreal shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(qreal radius);
    qreal shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(qreal opacity);
    QPainterPath shadowPath() const { return m_shadowPath; }
    void setShadowPath(const QPainterPath& path);
    // Clips own content and subviews to the bounds (rounded by the corner radius, or to the mask path).
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);
    // A shape in own coordinates that clips content and subviews (empty: none).
    QPainterPath maskPath() const { return m_maskPath; }
    void setMaskPath(const QPainterPath& path);
    // Asks for a repaint of own content.
    void setNeedsDisplay();

    // ---- interaction ----------------------------------------------------------------------------------
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // The view itself or the first descendant (depth first, in subview order) with the tag.
    View* viewWithTag(int tag) const;
    // Text tag: the first descendant (depth first, not the view itself) carrying it.
    QString stringTag() const { return m_stringTag; }
    void setStringTag(const QString& tag) { m_stringTag = tag; }
    View* viewWithStringTag(const QString& tag) const;

    // ---- hierarchy ------------------------------------------------------------------------------------
    void addSubview(View* view);
    void insertSubview(View* view, int index);
    void insertSubviewAbove(View* view, View* sibling);
    void insertSubviewBelow(View* view, View* sibling);
    void bringSubviewToFront(View* view);
    void sendSubviewToBack(View* view);
    void exchangeSubviews(int index1, int index2);
    // Stacking level among siblings (0 by default), as a layer's z position: a view always stays above
    // every sibling of a lower level and below every sibling of a higher one, whatever order views are
    // added, inserted or brought to the front in; within a level the subview order decides. subviews()
    // stays in drawing order, and touches find the views in the same order.
    qreal zPosition() const { return m_zPosition; }
    void setZPosition(qreal level);
    // Detaches the view; it is then owned by the caller (deleteLater() it when it is no longer needed).
    void removeFromSuperview();
    // Detaches the view and deletes it from the event loop (for views nothing else refers to).
    void removeFromSuperviewAndDelete();
    // Back to front.
    const QList<View*>& subviews() const { return m_subviews; }
    View* superview() const { return m_superview; }
    Window* window() const;
    bool isDescendantOfView(const View* view) const;

    // ---- layout ---------------------------------------------------------------------------------------
    // Runs at the next layout pass after a bounds size change or setNeedsLayout(); a new view is laid out
    // once at the first pass. Passes run from the event loop, before input and before rendering.
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    bool needsLayout() const { return m_needsLayout; }
    // Runs the pending layout of this view and its subtree now.
    void layoutIfNeeded();
    // Runs every pending layout (all windows).
    static void layoutPendingViews();
    virtual QSizeF sizeThatFits(const QSizeF& size) const;
    void sizeToFit();

    // ---- coordinates ----------------------------------------------------------------------------------
    // Between this view's coordinates and another view's (window coordinates for nullptr).
    QPointF convertPoint(const QPointF& point, const View* to) const;
    QPointF convertPointFrom(const QPointF& point, const View* from) const;
    QRectF convertRect(const QRectF& rect, const View* to) const;
    QRectF convertRectFrom(const QRectF& rect, const View* from) const;
    // Model transform from own coordinates to the superview's (presentation = what is drawn).
    QTransform transformToSuperview(bool presentation = false) const;

    // ---- hit testing and touches ----------------------------------------------------------------------
    // The deepest visible, interaction-enabled, non-transparent (alpha > 0.01) view under point (own
    // coordinates), subviews front to back first, or nullptr when the point is outside or nothing takes it.
    virtual View* hitTest(const QPointF& point);
    virtual bool pointInside(const QPointF& point) const;
    // Touch callbacks of the view a touch began on. The default hands them to the superview.
    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled(const Touch& touch);
    // Controls answer true: a tap on them is not taken by tap recognisers of their ancestors.
    virtual bool blocksAncestorTaps() const { return false; }
    // Also hand mouse presses on this view to the Graphics View items inside it (editors in proxy items).
    bool forwardsMouseToItems() const { return m_forwardsMouseToItems; }
    void setForwardsMouseToItems(bool on) { m_forwardsMouseToItems = on; }
    // A prompt that is closing (fading or sliding away) still takes every touch that lands on it, whatever
    // its alpha, until it leaves its superview: a tap repeated fast never reaches what lies beneath it.
    bool holdsTouchesWhileClosing() const { return m_holdsTouches; }
    void holdTouchesWhileClosing() { m_holdsTouches = true; }
    // A prompt that is opening takes every touch that lands on it, whatever its alpha, for the next ms of the
    // clock (its way in and a moment in full view): neither its controls nor what lies beneath hear a tap
    // that was meant for the screen it covered, before the user could read it.
    void holdTouchesWhileOpening(qint64 ms);
    // The moment a prompt is in full view before it takes a tap (added to its way in).
    static constexpr qint64 kPromptReadingMs = 500;
    bool holdsTouches() const;

    // The view takes ownership.
    void addGestureRecognizer(GestureRecognizer* recognizer);
    void removeGestureRecognizer(GestureRecognizer* recognizer);
    QList<GestureRecognizer*> gestureRecognizers() const;

    // ---- keyed animations -----------------------------------------------------------------------------
    // Key paths: "opacity"/"alpha", "position"/"center", "position.x"/"positionX", "position.y"/"positionY",
    // "bounds", "bounds.size"/"size", "frame", "transform.scale"/"scale" (number, QSizeF or QPointF),
    // "scaleXY" (QSizeF or QPointF), "transform.scale.x"/"scaleX", "transform.scale.y"/"scaleY",
    // "transform.rotation.z"/"transform.rotation"/"rotation", "transform.rotation.x"/"rotationX",
    // "transform.rotation.y"/"rotationY", "transform.translation.x"/"translationX",
    // "transform.translation.y"/"translationY", "backgroundColor", "cornerRadius", "borderWidth",
    // "borderColor", "shadowOpacity", "shadowRadius", "shadowColor", "hidden" (animatableKeyPaths()).
    // Subclasses add keys of their own by overriding both accessors; the keys above keep their meaning.
    virtual QVariant valueForKeyPath(const QString& keyPath) const;
    virtual bool setValueForKeyPath(const QString& keyPath, const QVariant& value);
    static QStringList animatableKeyPaths();

    // Runs anim on the property named by anim->keyPath under key (replacing one under the same key).
    // Takes ownership of anim. An unknown key path is ignored (the animation is deleted).
    void addAnimation(Animation* anim, const QString& key);
    Animation* animationForKey(const QString& key) const;
    void removeAnimationForKey(const QString& key);
    // Also ends block animations of this view (their completion gets false).
    void removeAllAnimations();
    QStringList animationKeys() const;

    // ---- block animations -----------------------------------------------------------------------------
    enum AnimationOption : unsigned {
        AnimationOptionNone = 0,
        AnimationOptionAllowUserInteraction = 1u << 1,
        AnimationOptionBeginFromCurrentState = 1u << 2,
        AnimationOptionRepeat = 1u << 3,
        AnimationOptionAutoreverse = 1u << 4,
        AnimationOptionCurveEaseInOut = 0,
        AnimationOptionCurveEaseIn = 1u << 16,
        AnimationOptionCurveEaseOut = 2u << 16,
        AnimationOptionCurveLinear = 3u << 16,
    };
    using AnimationOptions = unsigned;

    // Inside changes, setting frame, bounds, center, alpha, transform or background colour of any view
    // animates it from its current (on-screen) value to the new one (ease in and out unless options pick
    // another curve; Repeat and Autoreverse repeat the pass). Touches always find views at their new place,
    // so AllowUserInteraction and BeginFromCurrentState change nothing. completion(finished) runs once, after delay + duration (finished false when the
    // animations were removed). Durations and delays are seconds on kit::Clock.
    static void animate(qreal duration, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {}, qreal delay = 0,
                        AnimationOptions options = AnimationOptionNone);
    // The same with a damped spring: dampingRatio 1 settles without overshoot, smaller values bounce;
    // initialVelocity is in whole distances per second.
    static void animateWithSpring(qreal duration, qreal delay, qreal dampingRatio, qreal initialVelocity,
                                  AnimationOptions options, const std::function<void()>& changes,
                                  std::function<void(bool finished)> completion = {});
    // Runs changes without animating them, also inside an animate() block.
    static void performWithoutAnimation(const std::function<void()>& changes);
    // True while block animations of this view run.
    bool hasBlockAnimations() const;

    // ---- rendering ------------------------------------------------------------------------------------
    // The view and its subtree as an image of bounds size x scale (transparent where nothing is drawn).
    QImage snapshotImage(qreal scale = 1, bool opaque = false);

    // QGraphicsItem
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    // Own content, drawn above the background and below the border and subviews, in own coordinates
    // (rect is the presentation bounds).
    virtual void draw(QPainter* painter, const QRectF& rect) {}
    // True when draw() paints something: its alpha then casts the shadow of a view without background.
    virtual bool hasContent() const { return false; }
    // True when draw() clips itself to the bounds (and corner radius) when the view clips; the view then
    // sets no clip of its own (a clip path has hard edges, a rounded picture drawn as a brush does not).
    virtual bool clipsContentItself() const { return false; }

    virtual void willMoveToSuperview(View* newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    // After the bounds size changed (before layout).
    virtual void boundsSizeChanged(const QSizeF& oldSize) {}

    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    friend class Window;
    friend class ViewDetail::BlockAnimations;
    struct Presentation;

    void applyGeometry();
    void applyChildGeometry();
    void restack();
    void attach(View* view, int index);
    // index clamped into the run of subviews (other than view) of view's stacking level.
    int indexWithinLevel(const View* view, int index) const;
    void detachFromSuperview();
    void notifyMovedToWindow();
    void geometryWillChange();
    void invalidateShapes();
    void recordBlockChange(int property, const QVariant& from);
    void updateBorderItem();
    void paintShadow(QPainter* painter, const QRectF& rect);
    QRectF shadowRect(const QRectF& rect) const;
    QVariant modelValue(int property) const;
    void setPresentationValue(int property, const QVariant& value);
    void clearPresentationValue(int property);
    QRectF drawRect() const;

    QRectF m_bounds;
    QPointF m_center;
    ViewTransform m_transform;
    qreal m_sublayerPerspective = 0;
    qreal m_alpha = 1;
    bool m_hidden = false;
    QColor m_backgroundColor;
    qreal m_cornerRadius = 0;
    qreal m_borderWidth = 0;
    QColor m_borderColor = Qt::black;
    QColor m_shadowColor = Qt::black;
    QPointF m_shadowOffset {0, -3};
    qreal m_shadowRadius = 3;
    qreal m_shadowOpacity = 0;
    QPainterPath m_shadowPath;
    bool m_clipsToBounds = false;
    QPainterPath m_maskPath;
    bool m_userInteractionEnabled = true;
    bool m_forwardsMouseToItems = false;
    bool m_holdsTouches = false;
    qint64 m_holdsTouchesUntil = 0;
    int m_tag = 0;
    qreal m_zPosition = 0;
    QString m_stringTag;
    bool m_needsLayout = true;
    bool m_inLayout = false;

    View* m_superview = nullptr;
    QList<View*> m_subviews;
    QList<GestureRecognizer*> m_recognizers;
    QGraphicsItem* m_borderItem = nullptr;
    std::unique_ptr<Presentation> m_presentation;

    // Caches for painting.
    mutable QPainterPath m_roundedPath;
    mutable QRectF m_roundedPathRect;
    mutable qreal m_roundedPathRadius = -1;
    std::unique_ptr<ContentCache> m_backgroundCache;
    std::unique_ptr<ContentCache> m_shadowCache;
    QImage m_shadowImage;
    QRectF m_shadowImageRect;
    bool m_shadowDirty = true;
};

} // namespace kit
