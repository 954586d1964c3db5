#pragma once
#include "kit/ViewController.h"

#include "Game/Roulette/RouletteCardGroupView.h"
#include "Game/Roulette/RouletteView.h"
#include "kit/Button.h"

#include <QPointer>

class RouletteCardGroupView;
class RouletteView;
namespace kit {
class Button;
}

// The roulette's wheel and bet cards driven by hand: a row of buttons over the six bet cards, and the wheel
// (built only when the configuration lists at least three games: its segments are the third game's payouts).
class TestRouletteUIViewController : public kit::ViewController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestRouletteUIViewController(QObject* parent = nullptr);

    RouletteView* rouletteView() const { return m_rouletteView; }
    RouletteCardGroupView* cardGroup() const { return m_cardGroup; }
    // The progress level last set (0 at start).
    int index() const { return m_index; }
    // The segment the next "rollNext" aims at: shared by every instance, growing for the whole process.
    static int rollTarget();
    // The buttons in order, by title (for tests and the screenshot).
    QList<kit::Button*> buttons() const;

    void flipDown();
    void flipUp();
    void flipDownWithDelay();
    void flipUpWithDelay();
    void rollNext();
    void rollInfinite();
    void stop();
    void goProgress();
    void reset();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void buildWheel();

    QPointer<RouletteView> m_rouletteView;
    QPointer<RouletteCardGroupView> m_cardGroup;
    QList<QPointer<kit::Button>> m_buttons;
    int m_index = 0;
};
