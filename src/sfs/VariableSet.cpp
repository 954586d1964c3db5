/*
 * Keeps a room's or user's variables in a plain list, in first-set order, where each name appears
 * once. Lookup is a linear scan. set replaces, appends, or removes on a null variable. setMany
 * applies a batch either one by one or, past 16 combined entries, through a name-to-index hash.
 * read parses a whole variable list before it applies any of it, and toArray nests each variable's
 * record as one element.
 */
#include "sfs/VariableSet.h"

#include <QHash>

namespace sfs {

// Returns the first match or -1. Names stay unique because set replaces instead of appending.
qsizetype VariableSet::indexOf(const QString& name) const
{
    for (qsizetype i = 0; i < m_variables.size(); ++i) {
        if (m_variables.at(i).name() == name)
            return i;
    }
    return -1;
}

std::optional<Variable> VariableSet::get(const QString& name) const
{
    const qsizetype i = indexOf(name);
    if (i < 0)
        return std::nullopt;
    return m_variables.at(i);
}

void VariableSet::set(const Variable& v)
{
    const qsizetype i = indexOf(v.name());
    // Setting null for a name that is absent does nothing, so deleting an unknown variable is not
    // an error.
    if (v.isNull()) {
        if (i >= 0)
            m_variables.removeAt(i);
    } else if (i >= 0) {
        m_variables[i] = v;
    } else {
        m_variables.append(v);
    }
}

// The names follow the input order, including removed variables and any repeats.
QStringList VariableSet::setAll(const QList<Variable>& vars)
{
    setMany(vars);
    QStringList names;
    for (const Variable& v : vars)
        names.append(v.name());
    return names;
}

void VariableSet::setMany(const QList<Variable>& vars)
{
    // For example 10 held and 6 incoming makes 16, which goes one by one; 17 builds the hash
    // table.
    if (m_variables.size() + vars.size() <= kFewVariables) {
        for (const Variable& v : vars)
            set(v);
        return;
    }
    // Many at once (a record is outside input): found by a table, not one search each.
    QHash<QString, qsizetype> at;
    for (qsizetype i = 0; i < m_variables.size(); ++i)
        at.insert(m_variables.at(i).name(), i);
    for (const Variable& v : vars) {
        const auto it = at.constFind(v.name());
        if (it != at.cend()) {
            // A null variable overwrites its slot instead of being removed now, so the indexes in
            // the table stay valid; a later duplicate in the batch overwrites the same slot.
            m_variables[*it] = v;
        } else if (!v.isNull()) {
            // A new name records the index it is about to take, so a repeat later in the batch
            // replaces it instead of appending a second copy.
            at.insert(v.name(), m_variables.size());
            m_variables.append(v);
        }
    }
    // Nulls are swept only after the loop, which leaves the same list and order as calling set for
    // each.
    m_variables.removeIf([](const Variable& v) { return v.isNull(); });
}

// Nothing is applied until every record parses, so a malformed list leaves the set unchanged.
bool VariableSet::read(const Array* list, QString* why, QString* error)
{
    if (!list) {
        *why = QStringLiteral("variables are not an array");
        return false;
    }
    QList<Variable> vars;
    vars.reserve(list->size());
    for (const Value& item : *list) {
        // A null pointer means the element is not an array.
        const Array* rec = item.toArray();
        if (!rec) {
            *why = QStringLiteral("variable is not an array");
            return false;
        }
        // On a bad record fromArray has already written its reason to error, and why is left as it
        // was.
        std::optional<Variable> v = Variable::fromArray(*rec, error);
        if (!v)
            return false;
        vars.append(*v);
    }
    setMany(vars);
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
