#pragma once
#include "Game/Framework/CoinButton.h"
#include "kit/View.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "kit/Button.h"
#include "kit/KeyPathObserver.h"
#include "kit/Label.h"

// The viewer's 40-point bar at the bottom of a game: the coin balance, the recharge button and one chip per
// configured chip value. The selected chip glows and gives the stake (currentCoin); chips the balance
// cannot pay are greyed out.
class GameBetBar : public kit::View {
    Q_OBJECT
    Q_PROPERTY(qint64 currentCoin READ currentCoin WRITE setCurrentCoin NOTIFY currentCoinChanged)
    Q_PROPERTY(CoinButton* selectedBtn READ selectedBtn WRITE setSelectedBtn NOTIFY selectedBtnChanged)
public:
    static constexpr qreal kHeight = 40;
    static constexpr qreal kChipSpacing = 10;
    static constexpr qreal kPlainChipWidth = 36;
    // Colour of the selected chip's glow.
    static QColor glowColor() { return QColor(244, 170, 58); }

    // The bar as its layout builds it: balance label and recharge button at the left, 40 points high and
    // as wide as the screen.
    static GameBetBar* loadFromNib();
    // The plain bar of the developer screens: the chips spread over the width in list order, a tap calls
    // select with the chip's value; no selection, no glow, no balance rule. Values of 0 or below make no chip.
    GameBetBar(const QRectF& frame, const QStringList& coinSetting, std::function<void(qint64 value)> select);

    kit::Label* myCoinLabel() const { return m_myCoinLabel; }
    kit::Button* buyBtn() const { return m_buyBtn; }
    const QList<CoinButton*>& buttons() const { return m_buttons; }

    // The stake: the selected chip's value, 0 without a selection.
    qint64 currentCoin() const;
    // Only stores and announces (observers of currentCoin hear every set).
    void setCurrentCoin(qint64 coin);
    CoinButton* selectedBtn() const { return m_selectedBtn; }
    void setSelectedBtn(CoinButton* button);
    // The selected chip's centre in the bar's coordinates; (0, 0) without a selection.
    QPointF selectCenter() const;

    qint64 maxBetCount() const { return m_maxBetCount; }
    // Enables exactly the chips worth at most the count (nothing for an unchanged count).
    void setMaxBetCount(qint64 count);
    void setBetButtonHidden(bool hidden);
    // The selection glow on the chip (nothing for nullptr).
    void addBetButtonEffect(CoinButton* button);

    // Builds the chips from the configured values (texts). Values of 0 or below make no chip.
    void addCoinView(const QStringList& values);

    // The integer at the start of a text, read leniently: leading blanks, an optional sign, digits up to the
    // first other character; 0 without digits.
    static qint64 integerValue(const QString& text);

    void layoutSubviews() override;

Q_SIGNALS:
    void currentCoinChanged();
    void selectedBtnChanged();

private:
    GameBetBar();
    void buildLayout();
    void balanceChanged(qint64 balance);
    void selectChip(CoinButton* chip);

    QPointer<kit::Label> m_myCoinLabel;
    QPointer<kit::Button> m_buyBtn;
    QList<CoinButton*> m_buttons;
    QPointer<CoinButton> m_selectedBtn;
    qint64 m_currentCoin = 0;
    qint64 m_maxBetCount = -1;
    bool m_plain = false;
    QPointer<kit::KeyPathObserver> m_balanceObserver;
};
