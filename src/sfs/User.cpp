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
    const Array* vars = record.array(4);
    if (!vars)
        return bad(QStringLiteral("variables are not an array"));
    for (const Value& item : *vars) {
        const Array* rec = item.toArray();
        if (!rec)
            return bad(QStringLiteral("variable is not an array"));
        std::optional<Variable> v = Variable::fromArray(*rec, error);
        if (!v)
            return std::nullopt;
        u.setVariable(*v);
    }
    return u;
}

Array User::toArray() const
{
    Array vars;
    vars.reserve(m_variables.size());
    for (const Variable& v : m_variables)
        vars.append(Value::fromArray(v.toArray(false)));
    Array a;
    a.reserve(5);
    a.append(Value::fromInt(m_id));
    a.append(Value::fromString(m_name));
    a.append(Value::fromShort(qint16(m_privilegeId)));
    a.append(Value::fromShort(qint16(m_playerId)));
    a.append(Value::fromArray(std::move(vars)));
    return a;
}

std::optional<Variable> User::variable(const QString& name) const
{
    auto it = m_variables.constFind(name);
    if (it == m_variables.constEnd())
        return std::nullopt;
    return *it;
}

void User::setVariable(const Variable& v)
{
    if (v.isNull())
        m_variables.remove(v.name());
    else
        m_variables.insert(v.name(), v);
}

QStringList User::setVariables(const QList<Variable>& vars)
{
    QStringList names;
    for (const Variable& v : vars) {
        setVariable(v);
        names.append(v.name());
    }
    return names;
}

} // namespace sfs
