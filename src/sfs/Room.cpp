/*
 * Converts rooms to and from a positional record of nine elements: id, name, group, game, hidden,
 * password, user count, max users and variables. It also keeps the list of member user ids, with
 * no duplicates and in the order they were added.
 */
#include "sfs/Room.h"

namespace sfs {

std::optional<Room> Room::fromArray(const Array& record, QString* error)
{
    auto bad = [&](const QString& why) -> std::optional<Room> {
        if (error)
            *error = QStringLiteral("Invalid room record: %1").arg(why);
        return std::nullopt;
    };
    // Fewer than nine elements is malformed; any extra elements are accepted and not read.
    if (record.size() < 9)
        return bad(QStringLiteral("%1 elements").arg(record.size()));
    // Only id and name are type-checked here; the remaining fields are read by position.
    if (!record.at(0).isNumber() || record.at(1).type() != Type::UtfString)
        return bad(QStringLiteral("id or name of the wrong type"));
    Room r(record.toInt(0), record.toString(1), record.toString(2));
    r.m_isGame = record.toBool(3);
    r.m_isHidden = record.toBool(4);
    r.m_isPasswordProtected = record.toBool(5);
    r.m_userCount = record.toInt(6);
    r.m_maxUsers = record.toInt(7);
    QString why;
    // A failure with an empty why returns nullopt without touching error here (error is also
    // passed to read); a non-empty why is reported through bad.
    if (!r.m_variables.read(record.array(8), &why, error))
        return why.isEmpty() ? std::nullopt : bad(why);
    return r;
}

Array Room::toArray() const
{
    Array a;
    a.reserve(9);
    a.append(Value::fromInt(m_id));
    a.append(Value::fromString(m_name));
    a.append(Value::fromString(m_groupId));
    a.append(Value::fromBool(m_isGame));
    a.append(Value::fromBool(m_isHidden));
    a.append(Value::fromBool(m_isPasswordProtected));
    // Counts are written as SHORT; the spectator count and the user ids are not part of the
    // record.
    a.append(Value::fromShort(qint16(m_userCount)));
    a.append(Value::fromShort(qint16(m_maxUsers)));
    a.append(Value::fromArray(m_variables.toArray(true)));
    return a;
}

// Adding an id that is already present does nothing, which keeps the list free of duplicates.
void Room::addUser(int userId)
{
    if (!m_userIds.contains(userId))
        m_userIds.append(userId);
}

void Room::removeUser(int userId)
{
    m_userIds.removeAll(userId);
}

} // namespace sfs
