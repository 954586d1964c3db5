#pragma once
#include <QJsonObject>
#include <QString>

namespace devserver {

// How the API's handlers read a call's parameters, the same whichever JSON type a client sent a value as.
class CallParams {
public:
    // A parameter as text: a text as it is, a number as its exact decimal digits (the shortest that reads
    // back as the same number: 160.75 gives "160.75", 3 gives "3", never an exponent), true and false as "1"
    // and "0"; empty when missing or null.
    static QString text(const QJsonObject& params, const QString& key);
    // A whole-number parameter; `fallback` when missing or not a whole number.
    static qint64 integer(const QJsonObject& params, const QString& key, qint64 fallback = 0);
    // An amount of money in yuan (text or number) in fen: decimal digits with at most two decimals and at
    // most nine before the point, no sign and no exponent; -1 for anything else, never a rounded amount.
    static qint64 cents(const QString& yuan);
    static qint64 cents(const QJsonObject& params, const QString& key) { return cents(text(params, key)); }
};

} // namespace devserver
