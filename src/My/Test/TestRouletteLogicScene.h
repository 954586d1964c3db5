#pragma once
#include "App/KXScene.h"

#include "Game/Roulette/RouletteControl.h"
#include "kit/TextView.h"

#include <QPointer>

class RouletteControl;
namespace kit {
class Button;
class TextView;
class View;
}

// The roulette's round controller against the test game server ("游戏逻辑测试"): a two-way switch between the
// anchor's and the viewer's button panel, each button sending one command, and the controller's countdown
// written into a text view.
class TestRouletteLogicScene : public KXScene {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestRouletteLogicScene(QObject* parent = nullptr);
    ~TestRouletteLogicScene() override;

    // The controller, built on first read (and again after the screen left).
    RouletteControl* rouletteControl();
    kit::TextView* result() const { return m_result; }
    kit::View* anchorPanel() const { return m_anchorPanel; }
    kit::View* userPanel() const { return m_userPanel; }

    // Segment 0 shows the anchor's panel, segment 1 hides it; the controller is the host while it shows.
    void segAction(int selectedSegment);
    // The panels' buttons, by the sender's tag.
    void anchorBtnAction(int tag);
    void userBtnAction(int tag);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;

private:
    kit::View* makePanel(const QStringList& titles, bool anchor);
    // Runs the controller's command for the action, with the value (none when empty) put where the command
    // reads it.
    void runCommand(int action, const QString& value = QString());
    void showTimer();

    QPointer<RouletteControl> m_rouletteControl;
    QPointer<kit::TextView> m_result;
    QPointer<kit::View> m_anchorPanel;
    QPointer<kit::View> m_userPanel;
    QList<QPointer<kit::Button>> m_segments;
};
