#include "Live/GiftScreenshots.h"

#include "App/ScreenshotMode.h"
#include "App/ScreenshotRecords.h"
#include "Live/RoomScene.h"
#include "Live/RoomScreenshots.h"
#include "Live/ZVGiftListView.h"
#include "Live/ZVGiftManager.h"
#include "Service/ChatMessage.h"
#include "kit/Clock.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

#include <algorithm>

namespace GiftScreenshotsDetail {

// A gift of the anchor's live as the room's chat brings it.
ChatMessage* giftRecord(const ScreenshotRecords::Gift& gift)
{
    const ScreenshotRecords::Person sender = ScreenshotRecords::person(gift.sender);
    auto* record = new ChatMessage;
    record->chat_id = sender.id;
    record->chat_name = sender.name;
    record->chat_touxiang = sender.avatar;
    record->chat_level = sender.level;
    record->gift_id = QString::number(gift.giftId);
    record->gift_name = ScreenshotRecords::giftName(gift.giftId);
    record->gift_icon = QStringLiteral("gift/%1.png").arg(gift.giftId);
    record->chat_type = ChatMessage::kTypeGift;
    return record;
}

// Into the ship's animation: the water has risen (2 s), the ship has sailed in (1 s) and rests on the water.
// The picture is taken after the screenshot mode's own settling time.
constexpr qint64 kShipShotMs = 3600;

// A moment between two gifts of a series.
void settle()
{
    for (int i = 0; i < 40; ++i)
        kit::Clock::shared().advance(kit::Clock::kFrameMs);
}

} // namespace GiftScreenshotsDetail

void GiftScreenshots::registerScreens()
{
    ScreenshotMode::addScreens(screenNames(), [](const QString& name, kit::Window& window) { build(name, window); },
                               &RoomScreenshots::tearDown);
}

QStringList GiftScreenshots::screenNames()
{
    return {QStringLiteral("gift-list"), QStringLiteral("gift-banners"), QStringLiteral("gift-ship")};
}

bool GiftScreenshots::build(const QString& name, kit::Window& window)
{
    using namespace GiftScreenshotsDetail;
    if (!screenNames().contains(name) || !RoomScreenshots::build(QStringLiteral("room-viewer"), window))
        return false;
    kit::ViewController* root = window.rootViewController();
    auto* room = root ? qobject_cast<RoomScene*>(root->presentedViewController()) : nullptr;
    if (!room)
        return true;
    ZVGiftManager* manager = ZVGiftManager::manager();
    if (name == QLatin1String("gift-ship")) {
        manager->startGiftAnimationWithGiftID(8);
        for (qint64 t = 0; t < kShipShotMs - ScreenshotMode::kSettleMs; t += kit::Clock::kFrameMs)
            kit::Clock::shared().advance(kit::Clock::kFrameMs);
        return true;
    }
    if (name == QLatin1String("gift-list")) {
        room->bringGameViewToFront(false, false);
        manager->giftListView()->selectItem(5);
    } else {
        // The latest gifts of the anchor's live, in the order they came: a series of three, then another's.
        QList<ScreenshotRecords::Gift> latest = ScreenshotRecords::anchorGifts().mid(0, 4);
        std::reverse(latest.begin(), latest.end());
        for (int i = 0; i < latest.size(); ++i) {
            manager->showGift(giftRecord(latest.at(i)));
            if (i + 1 < latest.size())
                settle();
        }
    }
    return true;
}
