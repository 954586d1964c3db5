/*
 * Reads a call's parameter as text whatever JSON type it came as; integer() and cents() both parse
 * that text.
 */
#include "devserver/http/CallParams.h"

#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>

namespace devserver {

QString CallParams::text(const QJsonObject& params, const QString& key)
{
    const QJsonValue v = params.value(key);
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
}

qint64 CallParams::integer(const QJsonObject& params, const QString& key, qint64 fallback)
{
    bool ok = false;
    // Surrounding spaces are ignored, but "12.5" or "12abc" fails to parse and gives the fallback.
    const qint64 v = text(params, key).trimmed().toLongLong(&ok);
    return ok ? v : fallback;
}

qint64 CallParams::cents(const QString& yuan)
{
    static const QRegularExpression kMoney(QStringLiteral("^(\\d{1,9})(?:\\.(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = kMoney.match(yuan.trimmed());
    if (!m.hasMatch())
        return -1;
    // The decimals are padded on the right: "160.7" gives 16000 + 70 = 16070, and "3" gives 300 +
    // 0 = 300.
    return m.captured(1).toLongLong() * 100 + m.captured(2).leftJustified(2, u'0').toLongLong();
}

} // namespace devserver
