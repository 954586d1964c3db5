#pragma once
#include "sfs/VariableSet.h"
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>

namespace sfs {

// A room as the server describes it, with its variables and the ids of the users known to be in it.
class Room {
public:
    Room() = default;
    Room(int id, QString name, QString groupId = QStringLiteral("default"))
        : m_id(id), m_name(std::move(name)), m_groupId(std::move(groupId))
    {
    }

    // Reads a room record (elements beyond the variables are ignored); nullopt with the reason when
    // it is malformed.
    static std::optional<Room> fromArray(const Array& record, QString* error = nullptr);
    Array toArray() const;

    int id() const { return m_id; }
    const QString& name() const { return m_name; }
    const QString& groupId() const { return m_groupId; }
    bool isValid() const { return m_id >= 0; }
    bool isGame() const { return m_isGame; }
    void setGame(bool v) { m_isGame = v; }
    bool isHidden() const { return m_isHidden; }
    void setHidden(bool v) { m_isHidden = v; }
    bool isPasswordProtected() const { return m_isPasswordProtected; }
    void setPasswordProtected(bool v) { m_isPasswordProtected = v; }
    int userCount() const { return m_userCount; }
    void setUserCount(int n) { m_userCount = n; }
    int spectatorCount() const { return m_spectatorCount; }
    void setSpectatorCount(int n) { m_spectatorCount = n; }
    int maxUsers() const { return m_maxUsers; }
    void setMaxUsers(int n) { m_maxUsers = n; }

    bool containsVariable(const QString& name) const { return m_variables.contains(name); }
    std::optional<Variable> variable(const QString& name) const { return m_variables.get(name); }
    QList<Variable> variables() const { return m_variables.values(); }
    // Sets a variable; a null one removes it.
    void setVariable(const Variable& v) { m_variables.set(v); }
    QStringList setVariables(const QList<Variable>& vars) { return m_variables.setAll(vars); }

    const QList<int>& userIds() const { return m_userIds; }
    bool containsUser(int userId) const { return m_userIds.contains(userId); }
    void addUser(int userId);
    void removeUser(int userId);

private:
    int m_id = -1;
    QString m_name;
    QString m_groupId;
    bool m_isGame = false;
    bool m_isHidden = false;
    bool m_isPasswordProtected = false;
    int m_userCount = 0;
    int m_spectatorCount = 0;
    int m_maxUsers = 0;
    VariableSet m_variables;
    QList<int> m_userIds;
};

} // namespace sfs

Q_DECLARE_METATYPE(sfs::Room)
