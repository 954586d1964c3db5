/*
 * Declares a fixed-size on/off switch view with three settable tints. Its state lives in m_on,
 * while m_position is the thumb's drawn place from 0 to 1, which setOn moves at once or over
 * kAnimationSeconds. Only touchesEnded acts on touches; it toggles and reports through
 * onValueChanged.
 */
#pragma once
#include "kit/View.h"

#include <functional>

namespace kit {

// An on/off switch, 51 x 31 points; a tap toggles it and tells onValueChanged.
class Switch : public View {
    Q_OBJECT
public:
    static constexpr QSizeF kSize {51, 31};
    static constexpr qreal kAnimationSeconds = 0.25;

    explicit Switch(const QPointF& origin = QPointF(), View* superview = nullptr);

    bool isOn() const { return m_on; }
    // Does not tell onValueChanged (as a programmatic change).
    void setOn(bool on, bool animated = false);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    QColor onTintColor() const { return m_onTint; }
    void setOnTintColor(const QColor& color);
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor& color);
    QColor thumbTintColor() const { return m_thumbTint; }
    void setThumbTintColor(const QColor& color);

    // Called only after a tap, with the new state, once the thumb animation has begun.
    std::function<void(bool on)> onValueChanged;

    // Thumb position from 0 (off) to 1 (on), animated.
    qreal thumbPosition() const { return m_position; }

    // The offered size is ignored.
    QSizeF sizeThatFits(const QSizeF& size) const override { return kSize; }
    bool blocksAncestorTaps() const override { return true; }
    // The empty handlers leave touchesEnded as the only one that acts.
    void touchesBegan(const Touch& touch) override {}
    void touchesMoved(const Touch& touch) override {}
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override {}

protected:
    void draw(QPainter* painter, const QRectF& rect) override;
    bool hasContent() const override { return true; }

private:
    // Called by setOn and by the animation, and each call schedules a redraw.
    void setPosition(qreal p);

    bool m_on = false;
    bool m_enabled = true;
    qreal m_position = 0;
    // The track blends from m_tint at position 0 to m_onTint at position 1.
    QColor m_onTint {76, 217, 100};
    QColor m_tint {229, 229, 229};
    QColor m_thumbTint {Qt::white};
};

} // namespace kit
