#pragma once
#include "My/Test/TestMenuViewController.h"

class ServiceClient;

// A flop-card round by hand on two links of its own: the test anchor's (with a game response handler, so its
// replies are posted as notifications) and the test viewer's (without one). Login outcomes go to the
// console. Both links live as long as the screen.
class TestGameServiceViewController : public TestMenuViewController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestGameServiceViewController(QObject* parent = nullptr);

    ServiceClient* anchorClient() const { return m_anchorClient; }
    ServiceClient* playerClient() const { return m_playerClient; }
    // The card index the next "主播抽牌" sends.
    int cardIndex() const { return m_cardIndex; }

    // 1, 2, 3, then 1 again.
    static int nextCardIndex(int cardIndex) { return cardIndex < 3 ? cardIndex + 1 : 1; }

protected:
    void viewDidLoad() override;

private:
    ServiceClient* m_anchorClient = nullptr;
    ServiceClient* m_playerClient = nullptr;
    int m_cardIndex = 1;
};
