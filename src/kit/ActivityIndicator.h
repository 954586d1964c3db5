#pragma once
#include "kit/View.h"

namespace kit {

// A spinner of twelve spokes turning once a second while animating.
class ActivityIndicator : public View {
    Q_OBJECT
public:
    enum class Style { WhiteLarge, White, Gray };

    explicit ActivityIndicator(Style style = Style::White, View* superview = nullptr);
    ~ActivityIndicator() override;

    Style style() const { return m_style; }
    // Also sets the size (37 points for WhiteLarge, else 20) and the colour.
    void setStyle(Style style);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_frameId != 0; }
    // The spoke drawn brightest (0-11).
    int headSpoke() const { return m_head; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void draw(QPainter* painter, const QRectF& rect) override;
    bool hasContent() const override { return true; }

private:
    Style m_style;
    QColor m_color;
    bool m_hidesWhenStopped = true;
    int m_frameId = 0;
    qint64 m_startMs = 0;
    int m_head = 0;
};

} // namespace kit
