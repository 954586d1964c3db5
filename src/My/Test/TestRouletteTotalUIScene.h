#pragma once
#include "kit/ViewController.h"

#include "Game/Roulette/RouletteGameManager.h"

#include <QPointer>

class RouletteGameManager;

// A whole anchor-side roulette game against the test game server: logs in as the test anchor, then shows the
// game's view and opens the live; from then on the server's rounds drive the wheel and the bet cards.
class TestRouletteTotalUIScene : public kit::ViewController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestRouletteTotalUIScene(QObject* parent = nullptr);
    ~TestRouletteTotalUIScene() override;

    // Built on first read (and again after the screen left): the anchor's side for the test anchor C.
    RouletteGameManager* gameManager();

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    QPointer<RouletteGameManager> m_gameManager;
};
