#pragma once
#include "devserver/http/World.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QDate>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <array>
#include <optional>

namespace devserver {

// The my tab's methods of the local API over the one world: the day's leaderboards ("leaderboard"), the
// system notices ("notice_list"), an anchor's live records ("live_time_list") and feedback ("reason").
//
// Lists page by `lastid`, newest first, 15 to a page: a further page holds the records below that id.
// Listing the first page of notices reads them all (the user's `unread` goes to 0). The leaderboards rank
// the day's amounts (the world's today()): the game board the day's winnings of the rounds (payouts less
// stakes), the gift board the coins of the gifts given; a change of them or of the day gives the board a
// new `time`, so a client holding the old one gets 201 only while nothing changed. The day's amounts of
// today and yesterday are kept; yesterday's gift income is "get_yesterday_income"'s `member_gold`.
class MyTabDesk : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 15;
    static constexpr int kBoardSize = 50;
    // Characters of one feedback text.
    static constexpr int kMaxFeedbackChars = 1000;
    // The day's amounts kept per user: the two leaderboards, and the coins of the gifts an anchor received
    // (his income, on no board).
    enum class Board { Game, Gift, Income };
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

    // Today's amount of a user on a board moves by coins.
    void addDayAmount(Board board, const QString& userId, qint64 coins);
    // The amount of a day (today when not given); 0 for a day no longer kept.
    qint64 dayAmount(Board board, const QString& userId, const QDate& day = QDate()) const;
    qint64 boardTime() const { return m_boardTime; }

    Notice& addNotice(const QString& title, const QString& content, qint64 time = 0);
    LiveRecord& addLiveRecord(const QString& anchorId, qint64 start, qint64 seconds);
    // Seconds of the anchor's lives, of this month only or of all time.
    qint64 liveSeconds(const QString& anchorId, bool thisMonth) const;
    // Notices the user has not listed yet.
    int unreadCount(const QString& userId) const;
    // What users sent through "reason", oldest first.
    struct Feedback {
        qint64 id = 0;
        QString userId;
        QString content;
    };
    const QList<Feedback>& feedback() const { return m_feedback; }

    // The day's amounts (a row per day and user), the notices read and the feedback (a row each) as rows of
    // the world's store: all of them, one row's content, one row put into memory (none: removed). The
    // notices and live records are the world's own, made at each start.
    static bool ownsKind(QStringView kind, const QString& id);
    void saveTo(WorldStore::Rows& rows) const;
    std::optional<QByteArray> rowData(QStringView kind, const QString& id) const;
    void loadRow(QStringView kind, const QString& id, const std::optional<QByteArray>& data);
    void clear();

private:
    void install();
    void seed();
    World::User* session(const World::Call& call, World::Reply& refusal);
    QJsonObject board(Board board, const World::User& me) const;
    static bool inThisMonth(qint64 seconds);

    using Amounts = std::array<QHash<QString, qint64>, 3>;   // by Board: user id -> coins
    const QHash<QString, qint64>& amountsOf(Board board, const QDate& day) const;
    // Starts a new day's amounts when the world's day moved on (the board's time with it).
    void followDay();

    World* m_world;
    QMap<QDate, Amounts> m_days;             // today and yesterday
    QDate m_boardDay;
    qint64 m_boardTime = 1700000000;
    QList<Notice> m_notices;                 // oldest first
    QHash<QString, qint64> m_readUpTo;       // user id -> newest notice id listed
    QList<LiveRecord> m_lives;               // oldest first
    QList<Feedback> m_feedback;
    // The notices and the live records are the world's own, a few made at each start: their ids never run out.
    IdCounter m_noticeIds{1};
    IdCounter m_feedbackIds{1};
    IdCounter m_liveIds{1};
};

} // namespace devserver
