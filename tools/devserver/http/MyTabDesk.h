#pragma once
#include "devserver/http/World.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

namespace devserver {

// The my tab's methods of the local API over the one world: the day's leaderboards ("leaderboard"), the
// system notices ("notice_list"), an anchor's live records ("live_time_list") and feedback ("reason").
//
// Lists page by `lastid`, newest first, 15 to a page: a further page holds the records below that id.
// Listing the first page of notices reads them all (the user's `unread` goes to 0). The leaderboards rank
// the day's amounts; a change of them gives the board a new `time`, so a client holding the old one gets
// 201 only while nothing changed.
class MyTabDesk : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 15;
    static constexpr int kBoardSize = 50;
    enum class Board { Game, Gift };
    struct Notice {
        qint64 id = 0;
        QString title;
        QString content;
        qint64 time = 0;
    };
    struct LiveRecord {
        qint64 id = 0;
        QString anchorId;
        qint64 start = 0;
        qint64 end = 0;
        qint64 giftGold = 0;
        int gameTimes = 0;
    };

    explicit MyTabDesk(World* world);

    // The day's amount of a user on a board grows by coins.
    void addDayAmount(Board board, const QString& userId, qint64 coins);
    qint64 dayAmount(Board board, const QString& userId) const;
    qint64 boardTime() const { return m_boardTime; }

    Notice& addNotice(const QString& title, const QString& content, qint64 time = 0);
    LiveRecord& addLiveRecord(const QString& anchorId, qint64 start, qint64 seconds);
    // Seconds of the anchor's lives, of this month only or of all time.
    qint64 liveSeconds(const QString& anchorId, bool thisMonth) const;
    // Notices the user has not listed yet.
    int unreadCount(const QString& userId) const;
    // What users sent through "reason", oldest first.
    struct Feedback {
        QString userId;
        QString content;
    };
    const QList<Feedback>& feedback() const { return m_feedback; }

private:
    void install();
    void seed();
    World::User* session(const World::Call& call, World::Reply& refusal);
    QJsonObject board(Board board, const World::User& me) const;
    static bool inThisMonth(qint64 seconds);

    World* m_world;
    QHash<QString, qint64> m_amounts[2];
    qint64 m_boardTime = 1700000000;
    QList<Notice> m_notices;                 // oldest first
    QHash<QString, qint64> m_readUpTo;       // user id -> newest notice id listed
    QList<LiveRecord> m_lives;               // oldest first
    QList<Feedback> m_feedback;
    qint64 m_nextNoticeId = 1;
    qint64 m_nextLiveId = 1;
};

} // namespace devserver
