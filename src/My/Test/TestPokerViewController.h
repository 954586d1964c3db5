#pragma once
#include "kit/ViewController.h"

#include "Game/Framework/PokerView.h"
#include "kit/Button.h"

#include <QPointer>
#include <functional>

class PokerView;
namespace kit {
class Button;
}

// The card faces and card animations: a large test card that curls open from its corner or flops, the 52
// faces face up in rows of eight, and a deal of five cards from the centre.
class TestPokerViewController : public kit::ViewController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestPokerViewController(QObject* parent = nullptr);

    PokerView* testCard() const { return m_testCard; }
    // The buttons "上卷", "翻" and "发牌".
    kit::Button* button(const QString& title) const;

protected:
    void viewDidLoad() override;

private:
    kit::Button* addButton(const QString& title, const QPointF& center, std::function<void()> action);
    void deal();

    QPointer<PokerView> m_testCard;
    QList<QPointer<kit::Button>> m_buttons;
};
