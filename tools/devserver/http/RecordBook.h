#pragma once
#include "devserver/http/WorldStore.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace devserver {

class World;

// The users' record lists: recharges ("paylog"), withdrawals ("cashlog") and gifts ("giftlog"), newest first
// by record id, read a page at a time.
//
// A user's records are kept for good. In a stored world they are rows of the store's records table, and
// memory holds only those that the running call added (until its commit stores them); a page is read from
// the store. In a world without a store, memory is where they are kept.
//
// The run's own records are bounded instead: a record that a transient user (a bot of the live world, a test
// account) made or owns. Each list keeps the newest kMaxRunRecords of them, a new one ending the oldest. Those
// of a stored user are rows of their own kind ("run<list>/<user id>/<record id>", loaded with the world), so a
// restart finds them too; those of a transient user are never stored.
class RecordBook {
public:
    enum class List { Pay, Cash, Gift };
    static constexpr int kMaxRunRecords = 30;

    explicit RecordBook(World* world) : m_world(world) {}

    // The kind of a list's rows ("paylog" ...), and of its run records' rows ("runpaylog" ...).
    static QString kindOf(List list);
    static QString runKindOf(List list);

    // Adds a record to the user's list, under its id (the record's "id"). makerId: the user whose doing it
    // is (the sender of a gift; the user himself for what he paid or withdrew).
    void add(List list, const QString& userId, const QString& makerId, qint64 id, const QJsonObject& record);
    // The newest `size` records of the user's list below beforeId (from the newest when beforeId <= 0),
    // newest first; nullopt when the store cannot be read.
    std::optional<QJsonArray> page(List list, const QString& userId, qint64 beforeId, int size) const;
    // The records of memory (those of the store are not counted).
    qsizetype heldCount() const;
    // The greatest id of the records in memory; 0 when there are none.
    qint64 highestHeldId() const;

    // The records as rows of the world's store: a user's own records (of memory: those not stored yet) and
    // the run's; one row's content; one row put into memory (none: removed).
    static bool ownsKind(QStringView kind, const QString& id);
    void saveTo(WorldStore::Rows& rows) const;
    std::optional<QByteArray> rowData(QStringView kind, const QString& id) const;
    void loadRow(QStringView kind, const QString& id, const std::optional<QByteArray>& data);
    // The users' own records held in memory are stored now: memory lets go of them.
    void stored();
    void clear();

    // Takes the records out of a stored world's rows, as rows of the records' table: the rows of a record
    // each and the rows of a user's whole list (an earlier layout) split into a row per record. `rows` loses
    // them, `records` gets their records, `earlierRows` their names.
    static void takeRecords(WorldStore::Rows& rows, WorldStore::Rows& records, QStringList& earlierRows);
    // Whether a stored row of a record list reads as one: a record (a JSON object), or a user's whole list
    // of an earlier layout (an array of records, each with its numeric id).
    static bool readable(QStringView kind, const QString& id, const QByteArray& data);

private:
    struct Held {
        qint64 id = 0;
        QByteArray json;   // the record as stored, compact JSON
    };
    struct Lists {
        QList<Held> own;   // oldest first
        QList<Held> run;   // oldest first, at most kMaxRunRecords
    };
    // A row's list, whether it holds the run's records, its user and record id (false: no record's row).
    static bool parseRow(QStringView kind, const QString& id, List* list, bool* run, QString* userId,
                         qint64* recordId);
    static QList<Held>::const_iterator find(const QList<Held>& records, qint64 id);
    static void put(QList<Held>& records, qint64 id, const QByteArray& json);
    static void remove(QList<Held>& records, qint64 id);

    World* m_world;
    std::array<QHash<QString, Lists>, 3> m_held;   // by List: user id -> records in memory
};

} // namespace devserver
