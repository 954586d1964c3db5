#pragma once
#include "sfs/VariableSet.h"
#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>

namespace sfs {

// A user as the server describes it: id, name, privilege and player ids, user variables.
class User {
public:
    User() = default;
    User(int id, QString name) : m_id(id), m_name(std::move(name)) {}

    // Reads a user record; nullopt with the reason when it is malformed.
    static std::optional<User> fromArray(const Array& record, QString* error = nullptr);
    Array toArray() const;

    int id() const { return m_id; }
    const QString& name() const { return m_name; }
    int privilegeId() const { return m_privilegeId; }
    void setPrivilegeId(int id) { m_privilegeId = id; }
    int playerId() const { return m_playerId; }
    void setPlayerId(int id) { m_playerId = id; }
    bool isValid() const { return m_id >= 0; }

    bool containsVariable(const QString& name) const { return m_variables.contains(name); }
    std::optional<Variable> variable(const QString& name) const { return m_variables.get(name); }
    QList<Variable> variables() const { return m_variables.values(); }
    // Sets a variable; a null one removes it. Returns the names set or removed.
    void setVariable(const Variable& v) { m_variables.set(v); }
    QStringList setVariables(const QList<Variable>& vars) { return m_variables.setAll(vars); }

private:
    int m_id = -1;
    QString m_name;
    int m_privilegeId = 0;
    int m_playerId = 0;
    VariableSet m_variables;
};

} // namespace sfs

Q_DECLARE_METATYPE(sfs::User)
