/*
 * Keeps the data behind the my tab's local API methods and installs their handlers on the world.
 * Day amounts live in m_days by date, then board, then user; followDay prunes them to today and
 * yesterday and moves the board time, which the leaderboard handler returns as its `time`. Each
 * change first calls m_world->change with the store row it touches. saveTo, rowData and loadRow
 * turn that state to and from rows named meta/mytab, day/<date>/<user>, read/<user> and
 * feedback/<id>. The constructor seeds notices and live records, which saveTo never writes, before
 * installing the handlers.
 */
#include "devserver/http/MyTabDesk.h"

#include "devserver/http/CallParams.h"
#include "devserver/http/UserText.h"

#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>

namespace devserver {

namespace MyTabDeskDetail {

// Short aliases so handlers read parameters as text(params, key) and integer(params, key,
// default).
constexpr auto text = &CallParams::text;
constexpr auto integer = &CallParams::integer;

qint64 now() { return QDateTime::currentSecsSinceEpoch(); }

// One page, newest first: the records below lastid (all for 0), at most a page of them.
template <class T, class Json>
QJsonArray page(const QList<T>& oldestFirst, qint64 lastId, const std::function<bool(const T&)>& wanted, Json json)
{
    // Walks from the back of the oldest-first list, so with ascending ids the page comes out
    // newest first; records at or above lastId are skipped and not counted. With ids 1..20, lastId
    // 0 gives 20 down to 6, then lastId 6 gives 5 down to 1.
    QJsonArray out;
    for (auto it = oldestFirst.crbegin(); it != oldestFirst.crend() && out.size() < MyTabDesk::kPageSize; ++it)
        if ((lastId <= 0 || it->id < lastId) && wanted(*it))
            out.append(json(*it));
    return out;
}

} // namespace MyTabDeskDetail

// The world is the QObject parent; seed() runs before install(), so notices and live records exist
// before any handler can be called.
MyTabDesk::MyTabDesk(World* world) : QObject(world), m_world(world)
{
    seed();
    install();
}

bool MyTabDesk::inThisMonth(qint64 seconds)
{
    // Compares local month and year with the machine's current date, not the world's today(): a
    // start on the last day of last month is outside, even an hour ago.
    const QDate day = QDateTime::fromSecsSinceEpoch(seconds).date();
    const QDate today = QDate::currentDate();
    return day.year() == today.year() && day.month() == today.month();
}

void MyTabDesk::followDay()
{
    const QDate today = m_world->today();
    // Within the same day nothing moves, so repeated calls keep the board time.
    if (today == m_boardDay)
        return;
    // The meta row holds m_boardDay and m_boardTime, both changed here; the new time makes clients
    // holding the old one get a fresh board instead of 201.
    m_world->change(WorldStore::rowName("meta", "mytab"));
    m_boardDay = today;
    ++m_boardTime;
    // Only today's and yesterday's amounts are read.
    while (!m_days.isEmpty() && m_days.firstKey() < today.addDays(-1)) {
        // Each user row of the dropped day is marked changed before the erase; rowData then finds
        // no such day and answers nullopt, which reads as removed.
        const QString day = m_days.firstKey().toString(Qt::ISODate);
        for (const QHash<QString, qint64>& amounts : m_days.first())
            for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
                m_world->change(WorldStore::rowName("day", day + u'/' + it.key()));
        m_days.erase(m_days.begin());
    }
}

void MyTabDesk::addDayAmount(Board board, const QString& userId, qint64 coins)
{
    // followDay() runs first so the amount lands in today's entry after stale days are gone; a
    // zero move changes nothing beyond that.
    followDay();
    if (coins == 0)
        return;
    // m_days[...] creates the day with three empty boards on first use; coins may be negative,
    // lowering the amount.
    m_world->change(WorldStore::rowName("day", m_boardDay.toString(Qt::ISODate) + u'/' + userId));
    m_days[m_boardDay][int(board)][userId] += coins;
    // Income is on no board, so only Game and Gift moves give the board a new time.
    if (board != Board::Income) {
        m_world->change(WorldStore::rowName("meta", "mytab"));
        ++m_boardTime;
    }
}

const QHash<QString, qint64>& MyTabDesk::amountsOf(Board board, const QDate& day) const
{
    // A missing day yields this shared empty hash, so callers get a reference without m_days
    // gaining an entry; an invalid day means the world's today().
    static const QHash<QString, qint64> kNone;
    const auto it = m_days.constFind(day.isValid() ? day : m_world->today());
    return it == m_days.constEnd() ? kNone : (*it)[int(board)];
}

qint64 MyTabDesk::dayAmount(Board board, const QString& userId, const QDate& day) const
{
    // A user with no entry gives 0.
    return amountsOf(board, day).value(userId);
}

MyTabDesk::Notice& MyTabDesk::addNotice(const QString& title, const QString& content, qint64 time)
{
    // take() stops the program when ids run out; a time of 0 or less means now. The reference
    // points into m_notices and lasts until the list next changes.
    m_notices.append(Notice{m_noticeIds.take(), title, content, time > 0 ? time : MyTabDeskDetail::now()});
    return m_notices.last();
}

MyTabDesk::LiveRecord& MyTabDesk::addLiveRecord(const QString& anchorId, qint64 start, qint64 seconds)
{
    // A 5400-second live gives end = start + 5400, giftGold 5400 / 6 = 900 and 5400 / 120 = 45
    // games.
    const int games = int(seconds / 120);
    m_lives.append(LiveRecord{m_liveIds.take(), anchorId, start, start + seconds, seconds / 6, games});
    return m_lives.last();
}

qint64 MyTabDesk::liveSeconds(const QString& anchorId, bool thisMonth) const
{
    qint64 total = 0;
    for (const LiveRecord& r : m_lives)
        if (r.anchorId == anchorId && (!thisMonth || inThisMonth(r.start)))
            total += r.end - r.start;
    return total;
}

int MyTabDesk::unreadCount(const QString& userId) const
{
    // A user who never listed notices reads as 0, so every notice (ids start at 1) counts as
    // unread.
    const qint64 readUpTo = m_readUpTo.value(userId);
    return int(std::count_if(m_notices.cbegin(), m_notices.cend(), [readUpTo](const Notice& n) { return n.id > readUpTo; }));
}

void MyTabDesk::seed()
{
    const qint64 now = MyTabDeskDetail::now();
    // Dated three days, one day and one hour back, oldest first, so ids rise with time.
    addNotice(QStringLiteral("欢迎来到直播间"), QStringLiteral("看直播，玩游戏，赢钥匙换奖品。"), now - 3 * 86400);
    addNotice(QStringLiteral("领奖中心上新了"), QStringLiteral("蓝牙耳机和平板电脑已经上架，快去看看吧。"), now - 86400);
    addNotice(QStringLiteral("文明直播公约"), QStringLiteral("请遵守直播规范，共同维护良好的社区环境。"), now - 3600);
    // Each seeded anchor has lived a few times: in earlier months and in this one.
    const QDate today = QDate::currentDate();
    // Local midnight on the month's first day: on the 14th, addDays(-13) lands on the 1st.
    const qint64 monthStart = today.addDays(1 - today.day()).startOfDay().toSecsSinceEpoch();
    int i = 0;
    for (const World::Room& room : m_world->rooms()) {
        // Two records fall before the month starts and one an hour into it; each room shifts by
        // 600 seconds and its in-month live grows by 60 seconds per room.
        addLiveRecord(room.anchorId, monthStart - 20 * 86400 + i * 600, 5400);
        addLiveRecord(room.anchorId, monthStart - 5 * 86400 + i * 600, 3630);
        addLiveRecord(room.anchorId, monthStart + 3600 + i * 600, 2700 + i * 60);
        ++i;
    }
}

namespace MyTabDeskDetail {

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }
QByteArray json(const QJsonArray& a) { return QJsonDocument(a).toJson(QJsonDocument::Compact); }

} // namespace MyTabDeskDetail

bool MyTabDesk::ownsKind(QStringView kind, const QString& id)
{
    // Only the meta row named mytab belongs here; day, read and feedback rows belong whatever
    // their id.
    return (kind == u"meta" && id == u"mytab") || kind == u"day" || kind == u"read" || kind == u"feedback";
}

void MyTabDesk::saveTo(WorldStore::Rows& rows) const
{
    // Every row's content comes from rowData(), so a full save and a single-row read match.
    rows.insert(WorldStore::rowName("meta", "mytab"), *rowData(u"meta", QStringLiteral("mytab")));
    for (auto day = m_days.cbegin(); day != m_days.cend(); ++day) {
        // Users are gathered across the three boards into a set, so a user with both game and gift
        // amounts gets one row.
        QSet<QString> users;
        for (const QHash<QString, qint64>& amounts : *day)
            for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
                users.insert(it.key());
        for (const QString& userId : users) {
            const QString id = day.key().toString(Qt::ISODate) + u'/' + userId;
            rows.insert(WorldStore::rowName("day", id), *rowData(u"day", id));
        }
    }
    for (auto it = m_readUpTo.cbegin(); it != m_readUpTo.cend(); ++it)
        rows.insert(WorldStore::rowName("read", it.key()), QByteArray::number(it.value()));
    for (const Feedback& f : m_feedback)
        rows.insert(WorldStore::rowName("feedback", QString::number(f.id)),
                    MyTabDeskDetail::json(QJsonObject{{"userId", f.userId}, {"content", f.content}}));
}

std::optional<QByteArray> MyTabDesk::rowData(QStringView kind, const QString& id) const
{
    namespace D = MyTabDeskDetail;
    if (kind == u"meta")
        return D::json(QJsonObject{{"boardDay", m_boardDay.toString(Qt::ISODate)},
                                   {"boardTime", QString::number(m_boardTime)}});
    if (kind == u"day") {
        // The user's amounts of the day on each board.
        const auto day = m_days.constFind(QDate::fromString(id.section(u'/', 0, 0), Qt::ISODate));
        const QString userId = id.section(u'/', 1);
        if (userId.isEmpty() || day == m_days.cend())
            return std::nullopt;
        // One decimal string per board in Board order, 0 where the user has none; strings keep
        // qint64 amounts exact where a JSON double may not. Game 120 and income 30 give
        // ["120","0","30"].
        QJsonArray amounts;
        bool any = false;
        for (const QHash<QString, qint64>& board : *day) {
            const auto it = board.constFind(userId);
            any = any || it != board.cend();
            amounts.append(QString::number(it == board.cend() ? 0 : *it));
        }
        // A user on no board that day gives nullopt, the same as a removed row.
        return any ? std::optional(D::json(amounts)) : std::nullopt;
    }
    if (kind == u"read") {
        const auto it = m_readUpTo.constFind(id);
        return it == m_readUpTo.cend() ? std::nullopt : std::optional(QByteArray::number(*it));
    }
    if (kind == u"feedback") {
        const qint64 feedbackId = id.toLongLong();
        // Binary search: take() in "reason" and put() in loadRow keep m_feedback in ascending id
        // order.
        const auto it = std::lower_bound(m_feedback.cbegin(), m_feedback.cend(), feedbackId,
                                         [](const Feedback& f, qint64 wanted) { return f.id < wanted; });
        if (it == m_feedback.cend() || it->id != feedbackId)
            return std::nullopt;
        return D::json(QJsonObject{{"userId", it->userId}, {"content", it->content}});
    }
    return std::nullopt;
}

void MyTabDesk::loadRow(QStringView kind, const QString& id, const std::optional<QByteArray>& data)
{
    // A removed row (nullopt) parses from empty bytes to a null document whose object and array
    // are empty.
    const QJsonDocument doc = QJsonDocument::fromJson(data.value_or(QByteArray()));
    if (kind == u"meta") {
        // Missing fields give an invalid date and time 0; followDay() then sees a different day on
        // its next call.
        m_boardDay = QDate::fromString(doc.object().value("boardDay").toString(), Qt::ISODate);
        m_boardTime = doc.object().value("boardTime").toString().toLongLong();
    } else if (kind == u"day") {
        const QDate day = QDate::fromString(id.section(u'/', 0, 0), Qt::ISODate);
        const QString userId = id.section(u'/', 1);
        if (!day.isValid())
            return;
        Amounts& amounts = m_days[day];
        const QJsonArray values = doc.array();
        // No user part means the whole-day form: each board's object maps user to amount string,
        // merged into what is held.
        if (userId.isEmpty()) {
            // A whole day in one row, each board's amounts by user (the earlier layout).
            for (qsizetype b = 0; b < qsizetype(amounts.size()) && b < values.size(); ++b) {
                const QJsonObject board = values.at(b).toObject();
                for (auto a = board.begin(); a != board.end(); ++a)
                    amounts[b].insert(a.key(), a.value().toString().toLongLong());
            }
            return;
        }
        // Each board takes its value from the array, or drops the user when the row is removed or
        // the array is shorter.
        for (qsizetype b = 0; b < qsizetype(amounts.size()); ++b) {
            if (data && b < values.size())
                amounts[b].insert(userId, values.at(b).toString().toLongLong());
            else
                amounts[b].remove(userId);
        }
    } else if (kind == u"read") {
        // A removed row makes every notice unread again for that user.
        if (data)
            m_readUpTo.insert(id, data->toLongLong());
        else
            m_readUpTo.remove(id);
    } else if (kind == u"feedback") {
        // Replaces feedback with the same id at its sorted position (erase, then insert there); an
        // empty object only removes. keepAbove() moves the counter past the id so "reason" never
        // gives it again.
        auto put = [this](qint64 feedbackId, const QJsonObject& f) {
            auto it = std::lower_bound(m_feedback.begin(), m_feedback.end(), feedbackId,
                                       [](const Feedback& x, qint64 wanted) { return x.id < wanted; });
            if (it != m_feedback.end() && it->id == feedbackId)
                it = m_feedback.erase(it);
            if (!f.isEmpty())
                m_feedback.insert(it, Feedback{feedbackId, f.value("userId").toString(), f.value("content").toString()});
            m_feedbackIds.keepAbove(feedbackId);
        };
        // Each entry gets the counter's next id in turn and put() raises the counter past it, so a
        // fresh counter numbers them 1, 2, 3.
        if (id == u"all") {
            // All feedback in one row (the earlier layout).
            for (const QJsonValue& f : doc.array())
                put(m_feedbackIds.next(), f.toObject());
            return;
        }
        const qint64 feedbackId = id.toLongLong();
        // Ids that are not a positive number (toLongLong gives 0 on failure) are ignored.
        if (feedbackId > 0)
            put(feedbackId, data ? doc.object() : QJsonObject());
    }
}

void MyTabDesk::clear()
{
    // Notices, live records, the id counters and the board's day and time stay as they are.
    m_days.clear();
    m_readUpTo.clear();
    m_feedback.clear();
}

World::User* MyTabDesk::session(const World::Call& call, World::Reply& refusal)
{
    // With no user for the token, refusal gets a 401 and the handler returns it.
    World::User* u = m_world->userOfToken(MyTabDeskDetail::text(call.params, QStringLiteral("user_token")));
    if (!u)
        refusal = World::error(401, QStringLiteral("已退出或在另外的设备登录，需要重新登录"));
    return u;
}

QJsonObject MyTabDesk::board(Board which, const World::User& me) const
{
    // Only users with a positive amount who still exist in the world are ranked.
    const QHash<QString, qint64>& amounts = amountsOf(which, m_world->today());
    QList<QString> ids;
    for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
        if (it.value() > 0 && m_world->user(it.key()))
            ids.append(it.key());
    // Higher amount first, ties by numeric user id ascending: 500 for ids 12 and 7 and 300 for id
    // 3 give 7, 12, 3.
    std::sort(ids.begin(), ids.end(), [&amounts](const QString& a, const QString& b) {
        const qint64 x = amounts.value(a), y = amounts.value(b);
        return x != y ? x > y : a.toLongLong() < b.toLongLong();
    });
    QJsonArray list;
    // Only the first kBoardSize are listed, but the caller's place comes from the full ranking.
    for (const QString& id : ids.mid(0, kBoardSize)) {
        // The filter above kept only ids that have a user.
        const World::User& u = *m_world->user(id);
        list.append(QJsonObject{{"member_id", u.id.toLongLong()}, {"member_nick", u.nickname},
                                {"member_avstar", u.avatar}, {"member_gender", u.gender},
                                {"member_level", u.level}, {"member_honor", 0},
                                {"day_ranking", amounts.value(id)}, {"luckykey", QString::number(u.luckyKeys)}});
    }
    // Place is 1-based, -1 without a positive amount today; the amount is sent even when not
    // ranked.
    const qsizetype place = ids.indexOf(me.id);
    const QString prefix = which == Board::Game ? QStringLiteral("game") : QStringLiteral("gift");
    return QJsonObject{{prefix + QStringLiteral("_ranking"), place < 0 ? -1 : qint64(place + 1)},
                       {prefix + QStringLiteral("_amount"), amounts.value(me.id)},
                       {prefix + QStringLiteral("_list"), list}};
}

void MyTabDesk::install()
{
    namespace D = MyTabDeskDetail;
    // Builds a success reply; value defaults to null.
    auto ok = [](const QJsonValue& value = QJsonValue(), const QString& message = QStringLiteral("成功")) {
        World::Reply r;
        r.message = message;
        r.value = value;
        return r;
    };

    m_world->setHandler("leaderboard", [this, ok](const World::Call& c) {
        World::Reply refusal;
        World::User* me = session(c, refusal);
        if (!me)
            return refusal;
        // A day change moves the board time before it is compared with the client's lastupdate.
        followDay();
        // A client sending the time it last received gets 201 with that time and no board.
        if (D::integer(c.params, "lastupdate", -1) == m_boardTime) {
            World::Reply r = World::error(201, QStringLiteral("数据未修改"));
            r.time = m_boardTime;
            return r;
        }
        QJsonObject value = board(Board::Game, *me);
        const QJsonObject gifts = board(Board::Gift, *me);
        // Game and gift keys carry different prefixes, so merging loses nothing.
        for (auto it = gifts.begin(); it != gifts.end(); ++it)
            value.insert(it.key(), it.value());
        World::Reply r = ok(value);
        r.time = m_boardTime;
        return r;
    });

    m_world->setHandler("notice_list", [this, ok](const World::Call& c) {
        World::Reply refusal;
        World::User* me = session(c, refusal);
        if (!me)
            return refusal;
        const qint64 lastId = D::integer(c.params, "lastid", 0);
        const qint64 readUpTo = m_readUpTo.value(me->id);
        // is_read is judged against the value before this listing, so the page still shows which
        // notices were new.
        const QJsonArray list = D::page<Notice>(m_notices, lastId, [](const Notice&) { return true; },
                                                [readUpTo](const Notice& n) {
                                                    return QJsonObject{{"id", QString::number(n.id)},
                                                                       {"title", n.title},
                                                                       {"content", n.content},
                                                                       {"time", QString::number(n.time)},
                                                                       {"is_read", n.id <= readUpTo ? "1" : "0"}};
                                                });
        // The first page marks notices read up to the newest id, even ones beyond its 15 entries;
        // later pages change nothing.
        if (lastId <= 0 && !m_notices.isEmpty()) {
            m_world->change(WorldStore::rowName("read", me->id));
            m_readUpTo.insert(me->id, m_notices.last().id);
        }
        return ok(list);
    });

    m_world->setHandler("live_time_list", [this, ok](const World::Call& c) {
        World::Reply refusal;
        World::User* me = session(c, refusal);
        if (!me)
            return refusal;
        // type 1, also the default, means this month; any other value lists all time. The caller's
        // own id is the anchor.
        const bool thisMonth = D::integer(c.params, "type", 1) == 1;
        const QString anchorId = me->id;
        const QJsonArray list = D::page<LiveRecord>(
            m_lives, D::integer(c.params, "lastid", 0),
            [anchorId, thisMonth](const LiveRecord& r) {
                return r.anchorId == anchorId && (!thisMonth || inThisMonth(r.start));
            },
            [](const LiveRecord& r) {
                return QJsonObject{{"id", QString::number(r.id)},
                                   {"time", QString::number(r.end - r.start)},
                                   {"start_time", QString::number(r.start)},
                                   {"end_time", QString::number(r.end)},
                                   {"gift_gold", QString::number(r.giftGold)},
                                   {"game_times", QString::number(r.gameTimes)}};
            });
        return ok(list);
    });

    m_world->setHandler("reason", [this, ok](const World::Call& c) {
        World::Reply refusal;
        World::User* me = session(c, refusal);
        if (!me)
            return refusal;
        // Each check refuses before anything changes; the length counts UTF-16 units of the
        // QString.
        const QString content = D::text(c.params, "content");
        if (content.isEmpty())
            return World::error(400, QStringLiteral("反馈内容不能为空"));
        // Feedback is written on several lines.
        if (UserText::hasInvalidCharacters(content, true))
            return World::error(400, UserText::refusal(QStringLiteral("反馈内容")));
        if (content.size() > kMaxFeedbackChars)
            return World::error(400, QStringLiteral("反馈内容不能超过%1字").arg(kMaxFeedbackChars));
        // Asked before take(), so running out refuses with 507 instead of reaching take()'s fatal
        // stop.
        if (!m_feedbackIds.hasLeft())
            return World::error(507, QStringLiteral("反馈编号已用尽，无法提交"));
        const qint64 id = m_feedbackIds.take();
        // keepAbove() on load keeps this fresh id above every stored one, so appending keeps
        // m_feedback sorted.
        m_world->change(WorldStore::rowName("feedback", QString::number(id)));
        m_feedback.append(Feedback{id, me->id, content});
        return ok(QJsonValue(), QStringLiteral("感谢您的反馈"));
    });
}

} // namespace devserver
