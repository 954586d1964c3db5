/*
 * Holds the users' record lists in memory and turns them into and out of the store's rows. Each
 * list keeps, per user, two arrays sorted by ascending id: the user's own records not yet stored
 * and the bounded run records. add marks each row it touches changed through the World before the
 * store sees it; saveTo, rowData and loadRow move rows between memory and the store; stored()
 * drops the own records once committed. page merges memory with a page read from the store, newest
 * first, and takeRecords splits rows of the earlier whole-list layout into one row per record.
 */
#include "devserver/http/RecordBook.h"

#include "devserver/http/World.h"

#include <QJsonDocument>
#include <algorithm>

namespace devserver {

namespace RecordBookDetail {

// Put before a list's kind to make its run kind, and stripped again by parseRow.
const QString kRunPrefix = QStringLiteral("run");

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// A record's id as its "id" holds it (text, as the API writes it, or a number); -1 when it is none.
qint64 idOf(const QJsonValue& id)
{
    bool ok = false;
    // For a number, toInteger yields -1 when it is not a whole number, so 12.5 gives -1 while 7
    // gives 7.
    const qint64 value = id.isString() ? id.toString().toLongLong(&ok) : id.isDouble() ? id.toInteger(-1) : -1;
    if (id.isDouble())
        ok = value >= 0 && double(value) == id.toDouble();
    // A negative id is refused whichever form it came in: the text "-3" parses, but gives -1 here.
    return ok && value >= 0 ? value : -1;
}

} // namespace RecordBookDetail

QString RecordBook::kindOf(List list)
{
    // The enum's position indexes kRecordLists, so the order Pay, Cash, Gift must match that
    // list's order.
    return WorldStore::kRecordLists.at(int(list));
}

QString RecordBook::runKindOf(List list)
{
    return RecordBookDetail::kRunPrefix + kindOf(list);
}

bool RecordBook::parseRow(QStringView kind, const QString& id, List* list, bool* run, QString* userId,
                          qint64* recordId)
{
    const bool isRun = kind.startsWith(RecordBookDetail::kRunPrefix);
    // "runpaylog" loses its prefix and is looked up as "paylog"; the full row name is then checked
    // with the plain kind, so run rows and own rows share one id format.
    const qsizetype at = WorldStore::kRecordLists.indexOf(isRun ? kind.mid(RecordBookDetail::kRunPrefix.size()) : kind);
    if (at < 0 || !WorldStore::isRecordRow(WorldStore::kRecordLists.at(at) + u'/' + id, userId, recordId))
        return false;
    *list = List(at);
    *run = isRun;
    return true;
}

QList<RecordBook::Held>::const_iterator RecordBook::find(const QList<Held>& records, qint64 id)
{
    // Binary search, valid only because every list is kept in ascending id order; it gives the
    // first record whose id is not below the one asked for.
    return std::lower_bound(records.cbegin(), records.cend(), id, [](const Held& h, qint64 v) { return h.id < v; });
}

void RecordBook::put(QList<Held>& records, qint64 id, const QByteArray& json)
{
    // Records come newest last, save those put back by a write that failed.
    if (records.isEmpty() || records.last().id < id) {
        records.append(Held{id, json});
        return;
    }
    const qsizetype at = find(records, id) - records.cbegin();
    // An id already present has its JSON replaced, so an id appears at most once in a list.
    if (at < records.size() && records.at(at).id == id)
        records[at].json = json;
    else
        records.insert(at, Held{id, json});
}

void RecordBook::remove(QList<Held>& records, qint64 id)
{
    const auto it = find(records, id);
    if (it != records.cend() && it->id == id)
        records.removeAt(it - records.cbegin());
}

void RecordBook::add(List list, const QString& userId, const QString& makerId, qint64 id, const QJsonObject& record)
{
    // A record is a run record when either side is transient, so a gift from a bot to a stored
    // user goes into the run list too.
    const bool run = m_world->isTransient(userId) || m_world->isTransient(makerId);
    const QString prefix = (run ? runKindOf(list) : kindOf(list)) + u'/' + userId + u'/';
    m_world->change(prefix + QString::number(id));
    Lists& lists = m_held[int(list)][userId];
    QList<Held>& records = run ? lists.run : lists.own;
    put(records, id, RecordBookDetail::json(record));
    // Trimming starts from the oldest, and each dropped record's row is also marked changed, so
    // the store learns of the removal: with 30 held, a 31st drops the first.
    while (run && records.size() > kMaxRunRecords) {
        m_world->change(prefix + QString::number(records.first().id));
        records.removeFirst();
    }
}

std::optional<QJsonArray> RecordBook::page(List list, const QString& userId, qint64 beforeId, int size) const
{
    QList<Held> found;
    auto take = [&](const QList<Held>& records) {
        // find gives the first id not below beforeId, so only ids strictly below it are taken:
        // with 3, 5, 8 and beforeId 8, it takes 5 then 3.
        auto end = beforeId > 0 ? find(records, beforeId) : records.cend();
        for (int n = 0; n < size && end != records.cbegin(); ++n)
            found.append(*--end);
    };
    if (const auto held = m_held[int(list)].constFind(userId); held != m_held[int(list)].cend()) {
        take(held->own);
        take(held->run);
    }
    // A transient user's records are never stored.
    if (WorldStore* store = m_world->store(); store && !m_world->isTransient(userId)) {
        QList<WorldStore::Record> stored;
        // When the store cannot be read, no page is answered at all, rather than one holding
        // memory alone.
        if (!store->records(kindOf(list), userId, beforeId, size, stored))
            return std::nullopt;
        for (const WorldStore::Record& r : std::as_const(stored))
            found.append(Held{r.id, r.data});
    }
    // Up to size records come from each source; after sorting newest first, only the first size
    // distinct ids are kept.
    std::sort(found.begin(), found.end(), [](const Held& a, const Held& b) { return a.id > b.id; });
    QJsonArray out;
    qint64 last = -1;
    for (const Held& h : std::as_const(found)) {
        if (out.size() >= size)
            break;
        // The sort puts equal ids next to each other, so comparing with the last one kept is
        // enough.
        if (h.id == last)
            continue; // stored meanwhile: the same record
        last = h.id;
        out.append(QJsonDocument::fromJson(h.json).object());
    }
    return out;
}

qsizetype RecordBook::heldCount() const
{
    qsizetype n = 0;
    for (const QHash<QString, Lists>& users : m_held)
        for (const Lists& lists : users)
            n += lists.own.size() + lists.run.size();
    return n;
}

qint64 RecordBook::highestHeldId() const
{
    qint64 highest = 0;
    for (const QHash<QString, Lists>& users : m_held)
        for (const Lists& lists : users)
            for (const QList<Held>* records : {&lists.own, &lists.run})
                if (!records->isEmpty())
                    highest = qMax(highest, records->last().id); // oldest first
    return highest;
}

bool RecordBook::ownsKind(QStringView kind, const QString& id)
{
    List list;
    bool run = false;
    QString userId;
    qint64 recordId = 0;
    // A user's whole list in one row (an earlier layout) too: it is taken apart at the start.
    return parseRow(kind, id, &list, &run, &userId, &recordId)
           || (WorldStore::kRecordLists.contains(kind) && !id.isEmpty() && !id.contains(u'/'));
}

void RecordBook::saveTo(WorldStore::Rows& rows) const
{
    for (int list = 0; list < int(m_held.size()); ++list) {
        for (auto it = m_held[list].cbegin(); it != m_held[list].cend(); ++it) {
            // Each held record becomes one row named kind/user/id, the own ones under the plain
            // kind and the run ones under the run kind.
            for (const Held& h : it->own)
                rows.insert(kindOf(List(list)) + u'/' + it.key() + u'/' + QString::number(h.id), h.json);
            for (const Held& h : it->run)
                rows.insert(runKindOf(List(list)) + u'/' + it.key() + u'/' + QString::number(h.id), h.json);
        }
    }
}

std::optional<QByteArray> RecordBook::rowData(QStringView kind, const QString& id) const
{
    List list;
    bool run = false;
    QString userId;
    qint64 recordId = 0;
    // A row is found only in memory: a record already stored and let go answers nullopt as well.
    if (!parseRow(kind, id, &list, &run, &userId, &recordId))
        return std::nullopt;
    const auto held = m_held[int(list)].constFind(userId);
    if (held == m_held[int(list)].cend())
        return std::nullopt;
    const QList<Held>& records = run ? held->run : held->own;
    const auto it = find(records, recordId);
    return it != records.cend() && it->id == recordId ? std::optional(it->json) : std::nullopt;
}

void RecordBook::loadRow(QStringView kind, const QString& id, const std::optional<QByteArray>& data)
{
    List list;
    bool run = false;
    QString userId;
    qint64 recordId = 0;
    if (!parseRow(kind, id, &list, &run, &userId, &recordId))
        return;
    QHash<QString, Lists>& users = m_held[int(list)];
    Lists& lists = users[userId];
    QList<Held>& records = run ? lists.run : lists.own;
    if (data)
        put(records, recordId, *data);
    else
        remove(records, recordId);
    // users[userId] inserted an entry if there was none; it is dropped again once both lists are
    // empty, so no empty user lingers.
    if (lists.own.isEmpty() && lists.run.isEmpty())
        users.remove(userId);
}

void RecordBook::stored()
{
    for (QHash<QString, Lists>& users : m_held) {
        for (auto it = users.begin(); it != users.end();) {
            it->own.clear();
            // The run records stay, since they are not rows of the records table; a user is
            // dropped only when nothing is left.
            it = it->run.isEmpty() ? users.erase(it) : std::next(it);
        }
    }
}

void RecordBook::clear()
{
    for (QHash<QString, Lists>& users : m_held)
        users.clear();
}

void RecordBook::takeRecords(WorldStore::Rows& rows, WorldStore::Rows& records, QStringList& earlierRows)
{
    for (auto it = rows.begin(); it != rows.end();) {
        const QStringView kind = WorldStore::rowKind(it.key());
        const QString id = WorldStore::rowId(it.key());
        if (!WorldStore::kRecordLists.contains(kind)) {
            ++it;
        } else if (WorldStore::isRecordRow(it.key())) {
            records.insert(it.key(), it.value());
            earlierRows.append(it.key());
            it = rows.erase(it);
        } else if (ownsKind(kind, id)) {
            // A whole-list row becomes one row per record, named by the record's own "id".
            for (const QJsonValue& v : QJsonDocument::fromJson(it.value()).array()) {
                const QJsonObject record = v.toObject();
                records.insert(kind.toString() + u'/' + id + u'/' + QString::number(RecordBookDetail::idOf(record.value("id"))),
                               RecordBookDetail::json(record));
            }
            // The earlier row's name is kept so the caller can remove it from where it was stored.
            earlierRows.append(it.key());
            it = rows.erase(it);
        } else {
            ++it; // not a row of a form the world knows: kept as it is
        }
    }
}

bool RecordBook::readable(QStringView kind, const QString& id, const QByteArray& data)
{
    List list;
    bool run = false;
    QString userId;
    qint64 recordId = 0;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    // A row of the one-record form must hold a JSON object.
    if (parseRow(kind, id, &list, &run, &userId, &recordId))
        return error.error == QJsonParseError::NoError && doc.isObject();
    if (!ownsKind(kind, id))
        return true;
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return false;
    const QJsonArray records = doc.array();
    // An empty array passes, as all_of is true over no records.
    return std::all_of(records.begin(), records.end(), [](const QJsonValue& v) {
        return v.isObject() && RecordBookDetail::idOf(v.toObject().value("id")) >= 0;
    });
}

} // namespace devserver
