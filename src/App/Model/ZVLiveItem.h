#pragma once
#include "Login/Model/UserInfo.h"
#include "kit/ModelMapping.h"

#include <QObject>
#include <QString>

// Posted when the user's follow of an anchor changed; userInfo "member_id" (text) and "is_follow" (bool).
inline const QString ZVLiveItemFollowChangedNotification = QStringLiteral("ZVLiveItemFollowChangedNotification");

// One live room of a list (the home list of a game, the lobby's anchors of a game). Every field takes the
// JSON key of its own name. The anchor is a full user record, owned by the item.
class ZVLiveItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString live_id MEMBER live_id)
    Q_PROPERTY(qint64 live_room_id MEMBER live_room_id)
    Q_PROPERTY(qint64 live_game MEMBER live_game)
    Q_PROPERTY(QString live_game_name MEMBER live_game_name)
    Q_PROPERTY(qint64 live_status MEMBER live_status)
    Q_PROPERTY(QString live_cover MEMBER live_cover)
    Q_PROPERTY(QString live_contents MEMBER live_contents)
    Q_PROPERTY(QString live_start_time MEMBER live_start_time)
    Q_PROPERTY(QString live_video_rtmp MEMBER live_video_rtmp)
    Q_PROPERTY(QString rtmp_url MEMBER rtmp_url)
    Q_PROPERTY(qint64 live_video_stream MEMBER live_video_stream)
    Q_PROPERTY(qint64 live_length MEMBER live_length)
    Q_PROPERTY(qint64 live_points MEMBER live_points)
    Q_PROPERTY(qint64 live_view_count MEMBER live_view_count)
    Q_PROPERTY(UserInfo* live_member_info MEMBER live_member_info)
    Q_PROPERTY(bool is_follow MEMBER is_follow)
    Q_PROPERTY(QString liveIMChatRoomId MEMBER liveIMChatRoomId)
public:
    Q_INVOKABLE explicit ZVLiveItem(QObject* parent = nullptr);

    // The anchor's member id, or the empty text without an anchor record.
    QString anchorId() const;
    // One follow state per anchor: every item of that anchor, in every list and room, takes the new state,
    // and then the screens hear ZVLiveItemFollowChangedNotification to redraw.
    static void setFollowOfAnchor(const QString& memberId, bool following);

    QString live_id;            // "-1": the lobby's placeholder
    qint64 live_room_id = 0;
    qint64 live_game = 0;       // the game id of the room
    QString live_game_name;
    qint64 live_status = 0;     // 1: the anchor is live
    QString live_cover;         // cover picture address
    QString live_contents;
    QString live_start_time;    // as the server formats it
    QString live_video_rtmp;
    QString rtmp_url;           // the stream a viewer plays
    qint64 live_video_stream = 0;
    qint64 live_length = 0;
    qint64 live_points = 0;
    qint64 live_view_count = 0;
    UserInfo* live_member_info = nullptr;  // the anchor; absent when the list gave none
    bool is_follow = false;     // the user follows this anchor
    QString liveIMChatRoomId;
};
KIT_RECORD(ZVLiveItem)
