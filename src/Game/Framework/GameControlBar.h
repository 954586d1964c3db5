#pragma once
#include "kit/View.h"

#include <QPointer>

#include "App/KXMainButton.h"
#include "Game/Framework/GameAutoStartButton.h"

// The anchor's 40-point bar at the bottom of a game: the start button at the right and the auto-start
// check box left of it (the game view adds the history button and the countdown at the left). The bar only
// flips the check box; the managers wire and enable the start button.
class GameControlBar : public kit::View {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 40;

    // The bar as its layout builds it, set up as after loading (awakeFromNib).
    static GameControlBar* loadFromNib();

    KXMainButton* btnStartGame() const { return m_btnStartGame; }
    GameAutoStartButton* btnAutoStart() const { return m_btnAutoStart; }

    // After loading: the check box shown and ticked when the configuration's auto_play_game is 1, hidden
    // otherwise; the start button's default colours and corner; each tap on the check box flips it.
    void awakeFromNib();

    void layoutSubviews() override;

private:
    GameControlBar();

    QPointer<KXMainButton> m_btnStartGame;
    QPointer<GameAutoStartButton> m_btnAutoStart;
};
