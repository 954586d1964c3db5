#pragma once
#include "kit/ImageView.h"
#include "kit/Label.h"

#include <QPointer>

namespace kit {
class Label;
}

// The round badge of the card games: the seconds left of the current phase above the user's total stake in
// the round.
class GameCoinView : public kit::ImageView {
    Q_OBJECT
public:
    static inline const QString kImage = QStringLiteral("game_betCoin_bg");

    static GameCoinView* coinView();
    explicit GameCoinView(const QImage& image);

    kit::Label* timerLabel() const { return m_timerLabel; }
    kit::Label* coinLabel() const { return m_coinLabel; }
    quint64 betAmount() const { return m_betAmount; }

    void updateTimer(quint64 seconds);
    // Adds the delta to the stake (the total never drops below 0).
    void updateCoin(qint64 delta);
    void resetBets();
    void show(bool animated);
    void hide(bool animated);

private:
    QPointer<kit::Label> m_timerLabel;
    QPointer<kit::Label> m_coinLabel;
    quint64 m_betAmount = 0;
};
