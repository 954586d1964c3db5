/*
 * Renders the two user-card screenshot screens. Each one first builds a room screen through
 * RoomScreenshots, then puts a UserProfileManager on the presented RoomScene and hands it a fixed
 * UserInfo record, so the card shows at once instead of waiting for a load. The anchor card sits
 * in the viewer room and keeps the room's anchor item for its follow button. The viewer card sits
 * in the anchor room with no item. Teardown is shared with the room screens.
 */
#include "Live/UserCardScreenshots.h"

#include "App/ScreenshotMode.h"
#include "App/ScreenshotRecords.h"
#include "Live/RoomScene.h"
#include "Live/RoomScreenshots.h"
#include "Live/UserProfileManager.h"
#include "Live/UserProfileView.h"
#include "Login/Model/UserInfo.h"
#include "kit/Clock.h"
#include "kit/ModelMapping.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <QJsonObject>

namespace UserCardScreenshotsDetail {

// The screenshots' anchor, with the numbers his my tab shows too.
UserInfo* anchorRecord(QObject* owner)
{
    return kit::ModelMapping::create<UserInfo>(ScreenshotRecords::anchorInfo(), owner);
}

// A viewer's record built from fixed JSON. Its member_type "0" makes UserProfileView lay it out as
// a non-anchor card, with the level badge shown and no fans or charm.
UserInfo* viewerRecord(QObject* owner)
{
    const QJsonObject info {
        {"member_id", "20002"},
        {"member_type", "0"},
        {"member_level", "6"},
        {"member_birth", QStringLiteral("未知")},
        {"member_city", QStringLiteral("广州")},
        {"member_sign", QStringLiteral("这局押庄家")},
        {"fans_number", "12"},
        {"member_lucky_key", "0"},
        {"basic_info", QJsonObject {{"nickname", QStringLiteral("阿花")}, {"avstar", QStringLiteral("avatar/pool-6.png")},
                                    {"gender", "2"}}}};
    return kit::ModelMapping::create<UserInfo>(info, owner);
}

} // namespace UserCardScreenshotsDetail

void UserCardScreenshots::registerScreens()
{
    // Every registered name is routed to build, and its bool result is dropped here.
    ScreenshotMode::addScreens(screenNames(), [](const QString& name, kit::Window& window) { build(name, window); },
                               &RoomScreenshots::tearDown);
}

QStringList UserCardScreenshots::screenNames()
{
    return {QStringLiteral("user-card-anchor"), QStringLiteral("user-card-viewer")};
}

bool UserCardScreenshots::build(const QString& name, kit::Window& window)
{
    using namespace UserCardScreenshotsDetail;
    if (!screenNames().contains(name))
        return false;
    const bool anchorCard = name == QLatin1String("user-card-anchor");
    // The anchor's card as a viewer sees it; a viewer's card in the anchor's own room.
    if (!RoomScreenshots::build(anchorCard ? QStringLiteral("room-viewer") : QStringLiteral("room-anchor"), window))
        return false;
    kit::ViewController* root = window.rootViewController();
    auto* room = root ? qobject_cast<RoomScene*>(root->presentedViewController()) : nullptr;
    // A room that was built but has no RoomScene presented still counts as a built screen, just
    // without a card.
    if (!room)
        return true;
    // The card shows a record of its own rather than one loaded from the API.
    auto* manager = new UserProfileManager(room);
    UserInfo* info = anchorCard ? anchorRecord(manager) : viewerRecord(manager);
    manager->userID = info->member_id();
    manager->liveItem = anchorCard ? room->anchorItem() : nullptr;
    manager->userInfo = info;
    // Setting the record on the view first lets refreshContent lay out the card before setupView
    // titles the main button and showProfileView sizes the container around it.
    manager->profileView()->setUserInfo(info);
    manager->setupView();
    manager->showProfileView();
    return true;
}
