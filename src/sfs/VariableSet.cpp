#include "sfs/VariableSet.h"

namespace sfs {

std::optional<Variable> VariableSet::get(const QString& name) const
{
    auto it = m_variables.constFind(name);
    if (it == m_variables.constEnd())
        return std::nullopt;
    return *it;
}

void VariableSet::set(const Variable& v)
{
    if (v.isNull())
        m_variables.remove(v.name());
    else
        m_variables.insert(v.name(), v);
}

QStringList VariableSet::setAll(const QList<Variable>& vars)
{
    QStringList names;
    for (const Variable& v : vars) {
        set(v);
        names.append(v.name());
    }
    return names;
}

bool VariableSet::read(const Array* list, QString* why, QString* error)
{
    if (!list) {
        *why = QStringLiteral("variables are not an array");
        return false;
    }
    for (const Value& item : *list) {
        const Array* rec = item.toArray();
        if (!rec) {
            *why = QStringLiteral("variable is not an array");
            return false;
        }
        std::optional<Variable> v = Variable::fromArray(*rec, error);
        if (!v)
            return false;
        set(*v);
    }
    return true;
}

Array VariableSet::toArray(bool roomVariables) const
{
    Array vars;
    vars.reserve(m_variables.size());
    for (const Variable& v : m_variables)
        vars.append(Value::fromArray(v.toArray(roomVariables)));
    return vars;
}

} // namespace sfs
