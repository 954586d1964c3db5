#pragma once
#include "My/Test/TestMenuViewController.h"

#include <QList>
#include <QPointer>

class FlopCardView;

// The card and coin flights of the flop-card game ("动画效果测试"). It keeps six cards (ids 1 to 6, each with
// a stake of 100 of the user's own) in two hidden rows of three; "洗牌" shuffles and shows them, the other
// rows fly new cards or coins. Opening it shows the card test first; going back shows this menu.
class TestAnimationViewController : public TestMenuViewController {
    Q_OBJECT
public:
    static constexpr qint64 kCardBet = 100;
    static constexpr int kFlightCards = 3;
    static constexpr int kCoinCount = 6;

    Q_INVOKABLE explicit TestAnimationViewController(QObject* parent = nullptr);

    const QList<QPointer<FlopCardView>>& cards() const { return m_cards; }

    void flyOutCards();
    void flyCoins();
    void flyInCards();
    void shuffleCards();

protected:
    void viewDidLoad() override;

private:
    QList<QPointer<FlopCardView>> m_cards;
};
