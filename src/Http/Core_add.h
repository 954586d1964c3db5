#pragma once
#include <QJsonValue>
#include <QString>

// Small text tests of the account screens, and the reading of a JSON null that a reply holds where text is
// expected as empty text. Lengths count UTF-16 code units; "trimmed" is without white space and line ends
// at both ends.
class Core_add {
public:
    // The trimmed text is "".
    static bool isEmpty(const QString& text);
    static QString trim(const QString& text);
    // The trimmed text has exactly 11 characters.
    static bool checkPhoneValid(const QString& text);
    // The trimmed text has 6 to 12 characters.
    static bool checkPasswordValid(const QString& text);
    // The whole text matches "[A-Z0-9a-z._%+-]+@[A-Z0-9a-z]+.[A-Za-z]+" (the last dot matches any character).
    static bool checkEmailValid(const QString& text);

    // A reply member read as text: a JSON null (or a missing member) is "", with length 0 and equal to no
    // text; a text is itself; other values their JSON text form.
    static QString stringValue(const QJsonValue& value);
    static qsizetype length(const QJsonValue& value) { return stringValue(value).size(); }
    static bool isEqualToString(const QJsonValue& value, const QString& text);
};
