#pragma once
#include <QList>
#include <QString>
#include <utility>

// The Alipay order-info string: key="value" fields joined by "&" in a fixed order; a field that is not set
// (a null text) is left out with its "&". Extra pairs, when given, follow the fixed fields.
class AlipayOrder {
public:
    QString partner;
    QString seller_id;
    QString out_trade_no;
    QString subject;
    QString body;
    QString total_fee;
    QString notify_url;
    QString service;
    QString payment_type;
    QString _input_charset;
    QString it_b_pay;
    QString show_url;
    QString app_id;
    QList<std::pair<QString, QString>> extraParams;

    QString description() const;

    // A price text (the package's "price" without its first character) as the fee with two decimals:
    // "6" -> "6.00", "0.01" -> "0.01", "12.5" -> "12.50"; a null text when it is not a decimal amount.
    static QString feeText(const QString& price);
};
