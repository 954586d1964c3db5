#pragma once
#include "App/WindowFixture.h"

#include <QString>

class GameView;
namespace kit {
class View;
}

// A window on a stepped clock with a signed-in viewer or anchor and a server configuration holding the
// game 1003 with the chips "10,100,1000,10000" and ten gifts priced 10 x their id.
class GameViewsFixture : public WindowFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the configuration: the game's chip values and the common auto_play_game.
    static void installConfig(const QString& betOption, int autoPlayGame = 1);
    static void installSession(bool anchor, qint64 balance);
    static void setBalance(qint64 balance);
    static void advance(qint64 ms);
    // A game view of the game 1003 at the bottom of the screen (375 x 200), for a session of that role.
    GameView* makeGameView(bool anchor);
    // Taps the centre of a view through the window's touch path.
    void tapOn(kit::View* view);
};
