#include "Game/CardGames/CardGameScreenshotWorld.h"

#include "App/ScreenshotMode.h"
#include "Game/Framework/GameControl.h"
#include "Game/Framework/GameScreenshots.h"
#include "kit/Clock.h"

#include <QPointer>

kit::View* CardGameScreenshotWorld::install(kit::Window& window, qint64 gameId, const QString& gameName, bool anchor)
{
    // The screens show the screenshots' anchor's room: signed in as the anchor, the user is he.
    GameScreenshots::installWorld(anchor, gameId, gameName);
    return GameScreenshots::makeRoom(window);
}

void CardGameScreenshotWorld::restore()
{
    GameScreenshots::tearDown();
}

bool CardGameScreenshotWorld::buildOpening(const QString& name, const QString& prefix, GameControl* control,
                                           const QVariantList& bankerCards, const QVariantList& playerCards,
                                           qint64 dealShownMs)
{
    if (name.startsWith(prefix + QLatin1String("-waiting"))) {
        // No round running: the anchor's start button, the viewer waiting for the anchor.
        control->handlePlayGame({{"status", 0}});
        return true;
    }
    if (name == prefix + QLatin1String("-deal")) {
        // A round opened and dealt: the cards fly to both hands, still on their way as the picture is taken.
        control->handlePlayGame({{"status", 1}, {"left_time", 5}});
        const QVariantMap draw{{"banker_cards", bankerCards}, {"player_cards", playerCards}};
        const qint64 wait = dealShownMs < 0 ? 0 : qMax<qint64>(0, ScreenshotMode::kSettleMs - dealShownMs);
        if (wait == 0) {
            control->handleDraw(draw);
            return true;
        }
        QPointer<GameControl> weak(control);
        kit::Clock::shared().afterDelay(control, wait, [weak, draw] {
            if (weak)
                weak->handleDraw(draw);
        });
        return true;
    }
    return false;
}
