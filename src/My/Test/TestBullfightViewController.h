#pragma once
#include "My/Test/TestCardGameViewController.h"

#include "Game/Bullfight/BullfightGameManager.h"
#include "kit/Label.h"

#include <QPointer>

class BullfightGameManager;
namespace kit {
class Label;
}

// The bullfight against the test game server ("牛牛测试", game 1003, anchor D), as a viewer or as the anchor.
// Opening it lands on its views screen, with this screen one step back.
class TestBullfightViewController : public TestCardGameViewController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestBullfightViewController(QObject* parent = nullptr);
    ~TestBullfightViewController() override;

    kit::Label* timerLabel() const { return m_timerLabel; }
    // The viewer manager built by "用户完整逻辑".
    BullfightGameManager* gameManager() const { return m_gameManager; }

protected:
    void viewDidLoad() override;

private:
    QPointer<kit::Label> m_timerLabel;
    QPointer<BullfightGameManager> m_gameManager;
};
