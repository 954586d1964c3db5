#pragma once
#include "My/Test/TestMenuViewController.h"

#include "Game/CardGames/GameVSAnimationView.h"

#include <QPointer>

class GameVSAnimationView;

// The bullfight's views with fixed cards ("UI测试"): the whole game view, a card row, the total-bet badge, the
// VS animation and the flop and fight overlays; each tap puts a new view over the menu.
class TestBullfightUIViewController : public TestMenuViewController {
    Q_OBJECT
public:
    static inline const QString kAvatarUrl = QStringLiteral("http://127.0.0.1/avatar/test.png");

    Q_INVOKABLE explicit TestBullfightUIViewController(QObject* parent = nullptr);

    // The VS animation last made.
    GameVSAnimationView* vsView() const { return m_vsView; }

protected:
    void viewDidLoad() override;

private:
    // A plain container of the game area's size, added to the screen, holding the overlay in a dimmed box.
    kit::View* showOverlay(kit::View* overlay);

    QPointer<GameVSAnimationView> m_vsView;
    qreal m_gameAreaHeight = 0;
};
