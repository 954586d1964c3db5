#pragma once
#include "sfs/Variable.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace sfs {

// The variables of a room or a user, by name, in the order they were first set. A record carries a few of
// them: a list is all it takes (a hash table would cost every user record a few kilobytes, and a client
// keeps the records of all the members of its rooms).
class VariableSet {
public:
    bool contains(const QString& name) const { return indexOf(name) >= 0; }
    std::optional<Variable> get(const QString& name) const;
    QList<Variable> values() const { return m_variables; }
    // Sets a variable; a null one removes it.
    void set(const Variable& v);
    // Sets each variable in turn; returns the names set or removed.
    QStringList setAll(const QList<Variable>& vars);

    // Adds the variables of a record's variable list. False when it is malformed: `why` then names
    // the fault of the list, or stays empty when a variable record was bad (its reason is in `error`).
    bool read(const Array* list, QString* why, QString* error);
    // The variable list of a record (a room's carries each variable's private flag).
    Array toArray(bool roomVariables) const;

private:
    static constexpr qsizetype kFewVariables = 16;
    qsizetype indexOf(const QString& name) const;
    void setMany(const QList<Variable>& vars);

    QList<Variable> m_variables;
};

} // namespace sfs
