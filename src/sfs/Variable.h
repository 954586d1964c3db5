#pragma once
#include "sfs/Value.h"
#include <QMetaType>
#include <QString>
#include <optional>

namespace sfs {

// Variable type byte of a variable record.
enum class VariableType : qint8 { Null = 0, Bool = 1, Int = 2, Double = 3, String = 4, Object = 5, Array = 6 };

// A room or user variable: name, type and typed value (a room variable also has the private flag).
class Variable {
public:
    Variable() = default;
    // The variable type follows the value: BOOL, any integer (sent as INT), FLOAT/DOUBLE (as DOUBLE),
    // UTF_STRING, SFS_OBJECT, SFS_ARRAY, or NULL (which deletes the variable when set).
    Variable(QString name, Value value, bool isPrivate = false);

    static Variable fromBool(const QString& name, bool v) { return Variable(name, Value::fromBool(v)); }
    static Variable fromInt(const QString& name, qint32 v) { return Variable(name, Value::fromInt(v)); }
    static Variable fromDouble(const QString& name, double v) { return Variable(name, Value::fromDouble(v)); }
    static Variable fromString(const QString& name, const QString& v) { return Variable(name, Value::fromString(v)); }

    // Reads a variable record; nullopt with the reason when it is malformed.
    static std::optional<Variable> fromArray(const Array& record, QString* error = nullptr);
    // The record; a room variable carries the private flag and one more flag (always false here).
    Array toArray(bool roomVariable) const;

    const QString& name() const { return m_name; }
    VariableType type() const { return m_type; }
    const Value& value() const { return m_value; }
    bool isPrivate() const { return m_private; }
    bool isNull() const { return m_type == VariableType::Null; }

    bool toBool() const { return m_value.toBool(); }
    int toInt() const { return m_value.toInt(); }
    double toDouble() const { return m_value.toDouble(); }
    QString toString() const { return m_value.toString(); }

    bool operator==(const Variable& other) const;

private:
    QString m_name;
    VariableType m_type = VariableType::Null;
    Value m_value;
    bool m_private = false;
};

} // namespace sfs

Q_DECLARE_METATYPE(sfs::Variable)
