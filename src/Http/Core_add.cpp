/*
 * Checks typed account text by its trimmed length or an email pattern, and turns reply JSON values
 * into text for comparing and measuring.
 */
#include "Http/Core_add.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

bool Core_add::isEmpty(const QString& text)
{
    return trim(text).isEmpty();
}

QString Core_add::trim(const QString& text)
{
    return text.trimmed();
}

bool Core_add::checkPhoneValid(const QString& text)
{
    return trim(text).size() == 11;
}

bool Core_add::checkPasswordValid(const QString& text)
{
    const qsizetype n = trim(text).size();
    return n >= 6 && n <= 12;
}

bool Core_add::checkEmailValid(const QString& text)
{
    // Static, so the pattern is compiled once and shared by every call.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Z0-9a-z]+.[A-Za-z]+")));
    return pattern.match(text).hasMatch();
}

QString Core_add::stringValue(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return QStringLiteral("");
    case QJsonValue::String: return value.toString();
    // A flag becomes a digit: true gives "1", false gives "0".
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // The shortest text that reads back to the same number, so 3.0 gives "3" and 0.1 gives "0.1".
    case QJsonValue::Double: return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return QString();
}

bool Core_add::isEqualToString(const QJsonValue& value, const QString& text)
{
    // Only a JSON string can match, so the number 5 never equals "5", even though stringValue
    // gives "5".
    return value.isString() && value.toString() == text;
}
