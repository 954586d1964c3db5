/*
 * Builds Alipay order strings and normalises fee texts. description walks the fixed fields in
 * their declared order and then the extra pairs; feeText turns a price into cents and back into
 * text.
 */
#include "My/ChongZhi/PayTypeCtl/AlipayOrder.h"

#include <QRegularExpression>

QString AlipayOrder::description() const
{
    // Pointers to the members keep the key order fixed without copying the values.
    const QList<std::pair<const char*, const QString*>> fields{
        {"partner", &partner},           {"seller_id", &seller_id},   {"out_trade_no", &out_trade_no},
        {"subject", &subject},           {"body", &body},             {"total_fee", &total_fee},
        {"notify_url", &notify_url},     {"service", &service},       {"payment_type", &payment_type},
        {"_input_charset", &_input_charset}, {"it_b_pay", &it_b_pay}, {"show_url", &show_url},
        {"app_id", &app_id},
    };
    QStringList parts;
    for (const auto& [key, value] : fields)
        if (!value->isNull())
            parts.append(QStringLiteral("%1=\"%2\"").arg(QLatin1String(key), *value));
    for (const auto& [key, value] : extraParams)
        parts.append(QStringLiteral("%1=\"%2\"").arg(key, value));
    return parts.join(u'&');
}

QString AlipayOrder::feeText(const QString& price)
{
    // At most nine integer digits keep the cent count far from overflow. A leading "." fails the
    // match, while "12." passes with an empty fraction.
    static const QRegularExpression kDecimal(QStringLiteral("^(\\d{1,9})(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = kDecimal.match(price.trimmed());
    if (!m.hasMatch())
        return QString();
    // Cents, rounded half up from the third decimal.
    const QString fraction = m.captured(2).leftJustified(3, u'0');
    // Example: "12.345" gives the fraction "345" and 1234 cents; the third digit 5 rounds that to
    // 1235, written "12.35". Digits after the third are ignored.
    qint64 cents = m.captured(1).toLongLong() * 100 + fraction.left(2).toLongLong();
    if (fraction.at(2) >= u'5')
        ++cents;
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}
