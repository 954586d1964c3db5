#pragma once
#include "kit/View.h"

#include <QPointer>

// A chip's value drawn with one digit picture per decimal digit ("coin_number_<d>.png"), in greyscale when
// the chip is disabled. The row of digits is centred in the view and shrunk evenly when it is wider.
class CoinView : public kit::View {
    Q_OBJECT
public:
    static inline const QString kDigitImageFormat = QStringLiteral("coin_number_%1.png");

    CoinView(const QRectF& frame, qint64 count, bool enable, kit::View* superview = nullptr);

    qint64 count() const { return m_count; }
    // Rebuild only when the value changes.
    void setCount(qint64 count);
    bool enable() const { return m_enable; }
    void setEnable(bool enable);
    // The row of digit pictures (without digits for a value below 1).
    kit::View* contentView() const { return m_contentView; }

    // Replaces the row of digits for the current value and enable state.
    void updateContent();

private:
    qint64 m_count = 0;
    bool m_enable = true;
    QPointer<kit::View> m_contentView;
};
