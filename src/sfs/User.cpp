/*
 * Converts users to and from a positional record of five elements: id, name, privilege id, player
 * id and variables. It applies the same minimum-size, id and name type checks as the room record.
 */
#include "sfs/User.h"

namespace sfs {

std::optional<User> User::fromArray(const Array& record, QString* error)
{
    auto bad = [&](const QString& why) -> std::optional<User> {
        if (error)
            *error = QStringLiteral("Invalid user record: %1").arg(why);
        return std::nullopt;
    };
    if (record.size() < 5)
        return bad(QStringLiteral("%1 elements").arg(record.size()));
    if (!record.at(0).isNumber() || record.at(1).type() != Type::UtfString)
        return bad(QStringLiteral("id or name of the wrong type"));
    User u(record.toInt(0), record.toString(1));
    u.m_privilegeId = record.toInt(2);
    u.m_playerId = record.toInt(3);
    QString why;
    // An empty why means nullopt without touching error here, since error was also passed to read;
    // a non-empty why goes through bad.
    if (!u.m_variables.read(record.array(4), &why, error))
        return why.isEmpty() ? std::nullopt : bad(why);
    return u;
}

Array User::toArray() const
{
    Array a;
    a.reserve(5);
    a.append(Value::fromInt(m_id));
    a.append(Value::fromString(m_name));
    a.append(Value::fromShort(qint16(m_privilegeId)));
    a.append(Value::fromShort(qint16(m_playerId)));
    // Passes false to VariableSet::toArray, where Room passes true.
    a.append(Value::fromArray(m_variables.toArray(false)));
    return a;
}

} // namespace sfs
