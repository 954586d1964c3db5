/*
 * Turns a reply body or JSON value into an HTTPEnvelope and reads its code as a 64-bit integer.
 * parse and fromJson return a default envelope (isObject false, every member undefined) when the
 * input is not a JSON object. fromObject copies the members as they came, taking the message only
 * when it is text. codeValue reads a number, bool or text leniently and clamps at the qint64
 * limits.
 */
#include "Http/HTTPEnvelope.h"

#include <QJsonDocument>
#include <cmath>
#include <limits>

HTTPEnvelope HTTPEnvelope::parse(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // A syntax error and valid JSON that is an array or scalar both give the empty envelope.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    return fromObject(doc.object());
}

HTTPEnvelope HTTPEnvelope::fromJson(const QJsonValue& reply)
{
    return reply.isObject() ? fromObject(reply.toObject()) : HTTPEnvelope();
}

HTTPEnvelope HTTPEnvelope::fromObject(const QJsonObject& reply)
{
    HTTPEnvelope e;
    e.isObject = true;
    e.raw = reply;
    e.code = reply.value(QLatin1String("code"));
    const QJsonValue message = reply.value(QLatin1String("message"));
    // A message that is a number or missing leaves message empty and hasMessage false.
    if (message.isString()) {
        e.message = message.toString();
        e.hasMessage = true;
    }
    e.value = reply.value(QLatin1String("value"));
    e.time = reply.value(QLatin1String("time"));
    return e;
}

qint64 HTTPEnvelope::codeValue() const
{
    constexpr qint64 lo = std::numeric_limits<qint64>::min(), hi = std::numeric_limits<qint64>::max();
    if (code.isDouble()) {
        const double d = code.toDouble();
        if (!std::isfinite(d))
            return 0;
        // Clamping before the cast keeps it defined: 1e300 gives the maximum and -1e300 the
        // minimum, while NaN and infinities already gave 0 above.
        if (d <= double(lo))
            return lo;
        if (d >= double(hi))
            return hi;
        return qint64(std::trunc(d));
    }
    if (code.isBool())
        return code.toBool() ? 1 : 0;
    if (!code.isString())
        return 0;
    const QString s = code.toString();
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    bool negative = false;
    // Reads a leading integer after spaces and one sign: " 401abc" gives 401, "-12.9" gives -12,
    // "abc" gives 0.
    if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-'))
        negative = s.at(i++) == u'-';
    qint64 v = 0;
    for (; i < s.size() && s.at(i) >= u'0' && s.at(i) <= u'9'; ++i) {
        const int digit = s.at(i).unicode() - u'0';
        // Overflow is tested before multiplying: with v = 922337203685477580 and digit 8, (hi - 8)
        // / 10 = 922337203685477579 is below v, so the result clamps instead of wrapping.
        if (v > (hi - digit) / 10)
            return negative ? lo : hi;
        v = v * 10 + digit;
    }
    return negative ? -v : v;
}
