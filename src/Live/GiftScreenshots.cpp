#include "Live/GiftScreenshots.h"

#include "App/ScreenshotMode.h"
#include "Live/RoomScene.h"
#include "Live/RoomScreenshots.h"
#include "Live/ZVGiftListView.h"
#include "Live/ZVGiftManager.h"
#include "Service/ChatMessage.h"
#include "kit/Clock.h"
#include "kit/ViewController.h"
#include "kit/Window.h"

namespace GiftScreenshotsDetail {

ChatMessage* giftRecord(const QString& sender, const QString& name, const QString& avatar, const QString& level,
                        int giftId, const QString& giftName)
{
    auto* record = new ChatMessage;
    record->chat_id = sender;
    record->chat_name = name;
    record->chat_touxiang = avatar;
    record->chat_level = level;
    record->gift_id = QString::number(giftId);
    record->gift_name = giftName;
    record->gift_icon = QStringLiteral("gift/%1.png").arg(giftId);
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
        for (int i = 0; i < 3; ++i) {
            manager->showGift(giftRecord(QStringLiteral("20002"), QStringLiteral("阿花"), QStringLiteral("avatar/pool-6.png"),
                                         QStringLiteral("6"), 6, QStringLiteral("对戒")));
            settle();
        }
        manager->showGift(giftRecord(QStringLiteral("20003"), QStringLiteral("大海"), QStringLiteral("avatar/pool-9.png"),
                                     QStringLiteral("9"), 2, QStringLiteral("玫瑰")));
    }
    return true;
}
