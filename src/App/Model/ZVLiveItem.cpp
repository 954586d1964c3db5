#include "App/Model/ZVLiveItem.h"

#include "kit/NotificationCenter.h"

namespace ZVLiveItemDetail {
// Items hear the change first, under their own name, so that every screen that hears the public
// notification reads items that agree already.
const QString kItemsFollowNotification = QStringLiteral("ZVLiveItemFollowOfItems");
const QString kMemberIdKey = QStringLiteral("member_id");
const QString kFollowKey = QStringLiteral("is_follow");
} // namespace ZVLiveItemDetail

ZVLiveItem::ZVLiveItem(QObject* parent) : QObject(parent)
{
    // Items are copied freely (a room keeps its own records of the lobby's lives); the follow state of an
    // anchor still stays one, because each copy takes every change made anywhere.
    kit::NotificationCenter::defaultCenter().addObserver(
        this, ZVLiveItemDetail::kItemsFollowNotification, [this](const kit::Notification& n) {
            const QString memberId = n.userInfo.value(ZVLiveItemDetail::kMemberIdKey).toString();
            if (!memberId.isEmpty() && anchorId() == memberId)
                is_follow = n.userInfo.value(ZVLiveItemDetail::kFollowKey).toBool();
        });
}

QString ZVLiveItem::anchorId() const
{
    return live_member_info ? live_member_info->member_id() : QString();
}

void ZVLiveItem::setFollowOfAnchor(const QString& memberId, bool following)
{
    if (memberId.isEmpty())
        return;
    const QVariantMap info{{ZVLiveItemDetail::kMemberIdKey, memberId}, {ZVLiveItemDetail::kFollowKey, following}};
    kit::NotificationCenter::defaultCenter().post(ZVLiveItemDetail::kItemsFollowNotification, {}, info);
    kit::NotificationCenter::defaultCenter().post(ZVLiveItemFollowChangedNotification, {}, info);
}
