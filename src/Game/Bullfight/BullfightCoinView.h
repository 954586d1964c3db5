#pragma once
#include "kit/ImageView.h"
#include "kit/Label.h"

#include <QPointer>

// The bullfight stake badge: the countdown (viewer) or the caption "总下注" (anchor) above the round's total.
class BullfightCoinView : public kit::ImageView {
    Q_OBJECT
public:
    static inline const QString kImage = QStringLiteral("bullfight_coin_bg");
    static inline const QString kTimerIcon = QStringLiteral("bullfight_timer_icon");

    static BullfightCoinView* coinView(bool isHost);
    BullfightCoinView(const QImage& image, bool isHost);

    kit::Label* timerLabel() const { return m_timerLabel; }
    kit::Label* coinLabel() const { return m_coinLabel; }
    quint64 betAmount() const { return m_betAmount; }

    void updateTimer(qint64 seconds);
    // Adds the amount (negative shrinks it; never below 0).
    void updateCoin(qint64 amount);
    void resetBets();

private:
    QPointer<kit::Label> m_timerLabel;
    QPointer<kit::Label> m_coinLabel;
    quint64 m_betAmount = 0;
};
