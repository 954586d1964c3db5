#include "Game/CardGames/CardGameScreenshotWorld.h"

#include "App/DataCenter.h"
#include "Game/Framework/GameScreenshots.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"

kit::View* CardGameScreenshotWorld::install(kit::Window& window, qint64 gameId, const QString& gameName, bool anchor)
{
    GameScreenshots::installWorld(anchor, gameId, gameName);
    // The card games' screens show the anchor 10002's room: signed in as the anchor, the user is he.
    if (anchor) {
        if (LoginModel* session = DataCenter::sharedInstance()->loginModel()) {
            session->ID = QStringLiteral("10002");
            if (UserInfo* user = session->userInfo())
                user->setMember_id(session->ID);
        }
    }
    return GameScreenshots::makeRoom(window);
}

void CardGameScreenshotWorld::restore()
{
    GameScreenshots::tearDown();
}
