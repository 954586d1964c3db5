#pragma once
#include "kit/View.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

namespace kit {

class ImageView;
class Label;

// Control states (bit flags); Normal is 0.
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1u << 0,
    ControlStateDisabled = 1u << 1,
    ControlStateSelected = 1u << 2,
};

// Control events (bit flags, combined in addTarget).
enum ControlEvent : unsigned {
    ControlEventTouchDown = 1u << 0,
    ControlEventTouchDownRepeat = 1u << 1,
    ControlEventTouchDragInside = 1u << 2,
    ControlEventTouchDragOutside = 1u << 3,
    ControlEventTouchDragEnter = 1u << 4,
    ControlEventTouchDragExit = 1u << 5,
    ControlEventTouchUpInside = 1u << 6,
    ControlEventTouchUpOutside = 1u << 7,
    ControlEventTouchCancel = 1u << 8,
    ControlEventValueChanged = 1u << 12,
    ControlEventAllTouchEvents = 0x0FFFu,
    ControlEventAllEvents = 0xFFFFFFFFu,
};

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A button: per-state title, title colour, image and background image (a state without its own value
// shows the normal one), highlighted while a finger that went down on it stays within reach (70 points
// around it), and actions per control event. The image sits left of the title; both are centred in the
// content rectangle (bounds less contentEdgeInsets), then moved by their own edge insets.
class Button : public View {
    Q_OBJECT
public:
    using Action = std::function<void(Button* sender)>;
    static constexpr qreal kTouchSlop = 70;

    explicit Button(const QRectF& frame = QRectF(), View* superview = nullptr);
    ~Button() override;

    void setTitle(const QString& title, unsigned state = ControlStateNormal);
    QString titleForState(unsigned state) const;
    void setTitleColor(const QColor& color, unsigned state = ControlStateNormal);
    QColor titleColorForState(unsigned state) const;
    void setImage(const QImage& image, unsigned state = ControlStateNormal);
    QImage imageForState(unsigned state) const;
    void setBackgroundImage(const QImage& image, unsigned state = ControlStateNormal);
    QImage backgroundImageForState(unsigned state) const;

    // Values for the current state.
    QString currentTitle() const { return titleForState(state()); }
    QColor currentTitleColor() const { return titleColorForState(state()); }
    QImage currentImage() const { return imageForState(state()); }
    QImage currentBackgroundImage() const { return backgroundImageForState(state()); }

    unsigned state() const;
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }

    Label* titleLabel() const { return m_titleLabel; }
    ImageView* imageView() const { return m_imageView; }

    EdgeInsets contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    EdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    EdgeInsets imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(const EdgeInsets& insets);
    ContentHorizontalAlignment contentHorizontalAlignment() const { return m_hAlign; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a);
    ContentVerticalAlignment contentVerticalAlignment() const { return m_vAlign; }
    void setContentVerticalAlignment(ContentVerticalAlignment a);

    // Runs action for each of the events. Dropped when context (optional) is destroyed. Returns an id.
    int addTarget(unsigned events, Action action, QObject* context = nullptr);
    void removeTarget(int id);
    void removeAllTargets();
    // Runs the actions registered for any of the events.
    void sendActionsForControlEvents(unsigned events);

    QSizeF sizeThatFits(const QSizeF& size) const override;
    void layoutSubviews() override;
    bool blocksAncestorTaps() const override { return true; }

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

protected:
    void draw(QPainter* painter, const QRectF& rect) override;
    bool hasContent() const override;
    // After the state changed (enabled, selected, highlighted).
    virtual void stateDidChange() {}

private:
    struct Target {
        int id = 0;
        unsigned events = 0;
        Action action;
        QPointer<QObject> context;
        bool hasContext = false;
    };
    void refresh();
    bool isInsideReach(const QPointF& p) const;
    QSizeF contentSize() const;

    QHash<unsigned, QString> m_titles;
    QHash<unsigned, QColor> m_titleColors;
    QHash<unsigned, QImage> m_images;
    QHash<unsigned, QImage> m_backgrounds;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
    bool m_touchInside = false;
    EdgeInsets m_contentInsets, m_titleInsets, m_imageInsets;
    ContentHorizontalAlignment m_hAlign = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment m_vAlign = ContentVerticalAlignment::Center;
    Label* m_titleLabel = nullptr;
    ImageView* m_imageView = nullptr;
    QList<Target> m_targets;
    int m_lastTargetId = 0;
};

} // namespace kit
