#pragma once
#include "kit/ViewController.h"

#include <QList>
#include <QPointer>
#include <functional>

class FlopCardView;
namespace kit {
class Button;
}

// A grid of six flop cards (two rows of three) to curl, flop and select by hand: every action acts on every
// card of the grid, in order. The buttons at the bottom call the actions; the cards also curl by swiping.
// Its title is the row of the animation menu that opens it.
class TestCardAnimationViewController : public kit::ViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("翻牌");

    Q_INVOKABLE explicit TestCardAnimationViewController(QObject* parent = nullptr);

    const QList<QPointer<FlopCardView>>& views() const { return m_views; }
    // The button of an action by its title (nullptr when none).
    kit::Button* buttonTitled(const QString& title) const;

    // Six fresh cards (ids 1 to 6), appended to the grid, swipe control on.
    void addCards();
    void flipCard();
    void flipDownCard();
    void flipUpFromLeft();
    void flipDownFromLeft();
    void flipCardInstant();
    void flipCardEasyOut();
    void selectCard();
    void disselect();
    // Takes every card off the screen and empties the grid.
    void clearCards();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void addButtons();
    // Runs the action on every card of the grid, in order.
    void eachCard(const std::function<void(FlopCardView*)>& action);

    QList<QPointer<FlopCardView>> m_views;
    QList<QPointer<kit::Button>> m_buttons;
};
