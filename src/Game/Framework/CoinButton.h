#pragma once
#include "App/KXMainButton.h"

#include <QPointer>

#include "Game/Framework/CoinView.h"

// One chip of the bet bar: the chip picture "btn_coin_bg.png" (a greyscale copy while disabled) at its own
// size, with the value drawn on it by a CoinView. The value is also the button's tag.
class CoinButton : public KXMainButton {
    Q_OBJECT
public:
    static inline const QString kBackgroundImage = QStringLiteral("btn_coin_bg.png");

    // A chip of that value.
    static CoinButton* button(qint64 value);
    explicit CoinButton(qint64 value, kit::View* superview = nullptr);

    qint64 count() const { return m_count; }
    void setCount(qint64 count);
    CoinView* coinView() const { return m_coinView; }

    // Acts only on a change: the enabled state, the picture (normal or greyscale), the size and the
    // digits' colour.
    void setEnabled(bool enabled);

    void layoutSubviews() override;

private:
    void applyBackground();

    qint64 m_count = 0;
    QPointer<CoinView> m_coinView;
};
