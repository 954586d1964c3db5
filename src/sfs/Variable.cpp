/*
 * Maps wire values onto the seven variable kinds and converts variables to and from their array
 * records. The constructor picks the kind from the value and stores integers as a 32-bit Int and
 * Float or Double as Double, so one kind has one stored form. fromArray checks a record before it
 * builds anything: at least three elements, a string name, a numeric type code from 0 to 6, and a
 * value whose kind matches that code. toArray writes the same order back: name, type byte and
 * value, plus two flags for a room variable.
 */
#include "sfs/Variable.h"

namespace sfs {

namespace VariableDetail {

// Several wire types fold into one kind: each of the four integer widths gives Int, and Float or
// Double gives Double. Any other type gives Null; for example a Short 7 gives Int.
VariableType typeOf(const Value& v)
{
    switch (v.type()) {
    case Type::Bool: return VariableType::Bool;
    case Type::Byte:
    case Type::Short:
    case Type::Int:
    case Type::Long: return VariableType::Int;
    case Type::Float:
    case Type::Double: return VariableType::Double;
    case Type::UtfString: return VariableType::String;
    case Type::SfsObject: return VariableType::Object;
    case Type::SfsArray: return VariableType::Array;
    default: return VariableType::Null;
    }
}

} // namespace VariableDetail

Variable::Variable(QString name, Value value, bool isPrivate)
    : m_name(std::move(name)), m_type(VariableDetail::typeOf(value)), m_private(isPrivate)
{
    switch (m_type) {
    // Any integer width goes through toLongLong and is narrowed to 32 bits, so a Byte 3 is stored
    // as Int 3.
    case VariableType::Int: m_value = Value::fromInt(qint32(value.toLongLong())); break;
    case VariableType::Double: m_value = Value::fromDouble(value.toDouble()); break;
    // The value stays default-constructed, so a null variable holds nothing, whatever value was
    // passed in.
    case VariableType::Null: break;
    default: m_value = std::move(value); break;
    }
}

std::optional<Variable> Variable::fromArray(const Array& record, QString* error)
{
    // The reason is written only when the caller passed an error pointer; the result is nullopt in
    // either case.
    auto bad = [&](const QString& why) -> std::optional<Variable> {
        if (error)
            *error = QStringLiteral("Invalid variable record: %1").arg(why);
        return std::nullopt;
    };
    if (record.size() < 3)
        return bad(QStringLiteral("%1 elements").arg(record.size()));
    const Value& name = record.at(0);
    if (name.type() != Type::UtfString)
        return bad(QStringLiteral("name of type %1").arg(typeName(name.type())));
    if (!record.at(1).isNumber())
        return bad(QStringLiteral("type of type %1").arg(typeName(record.at(1).type())));
    qint64 code = record.at(1).toLongLong();
    // The accepted codes are 0 (Null) through 6 (Array), the range of VariableType.
    if (code < 0 || code > qint64(VariableType::Array))
        return bad(QStringLiteral("unknown variable type %1").arg(code));
    Variable v;
    v.m_name = name.toString();
    v.m_type = VariableType(code);
    // The value is kept as received, without the constructor's narrowing; the check below needs
    // only its kind to match the code, so a Long value under code 2 is accepted.
    v.m_value = record.at(2);
    // The fourth element is optional; a three-element record reads as not private.
    v.m_private = record.size() > 3 && record.at(3).toBool();
    if (v.m_type != VariableDetail::typeOf(v.m_value))
        return bad(QStringLiteral("\"%1\" holds %2").arg(v.m_name, typeName(v.m_value.type())));
    return v;
}

Array Variable::toArray(bool roomVariable) const
{
    Array a;
    // A room record has five elements and a user record has three.
    a.reserve(roomVariable ? 5 : 3);
    a.append(Value::fromString(m_name));
    a.append(Value::fromByte(qint8(m_type)));
    a.append(m_value);
    if (roomVariable) {
        a.append(Value::fromBool(m_private));
        // The fifth element is written as false in every case.
        a.append(Value::fromBool(false));
    }
    return a;
}

bool Variable::operator==(const Variable& other) const
{
    // The private flag counts too, so two variables that differ only in that flag are not equal.
    return m_name == other.m_name && m_type == other.m_type && m_value == other.m_value && m_private == other.m_private;
}

} // namespace sfs
