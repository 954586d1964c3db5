#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The reply envelope of the API server: {"code", "message", "value", "time"}.
// parse() never fails hard: a body that is not a JSON object gives an envelope with isObject false and
// every member absent; members of an unexpected type are kept as they came and read leniently.
class HTTPEnvelope {
public:
    static constexpr int kSuccess = 200;
    static constexpr int kNotModified = 201;
    static constexpr int kSessionInvalid = 401;

    static HTTPEnvelope parse(const QByteArray& body);
    static HTTPEnvelope fromJson(const QJsonValue& reply);
    static HTTPEnvelope fromObject(const QJsonObject& reply);

    bool isObject = false;   // the reply was a JSON object
    QJsonObject raw;         // the reply as received (what the reply cache stores)
    QJsonValue code {QJsonValue::Undefined};    // as received: a number, a text, or undefined when missing
    QString message;         // empty when missing or not a text
    bool hasMessage = false;
    QJsonValue value {QJsonValue::Undefined};   // undefined when missing
    QJsonValue time {QJsonValue::Undefined};    // undefined when missing

    bool hasCode() const { return !code.isUndefined() && !code.isNull(); }
    bool hasTime() const { return !time.isUndefined(); }
    // The integer value of `code`: a number cut toward zero, or the leading integer of a text; 0 when absent.
    qint64 codeValue() const;
    bool isSuccess() const { return hasCode() && codeValue() == kSuccess; }
    // "Not modified" counts only when `code` is a JSON number.
    bool isNotModified() const { return code.isDouble() && codeValue() == kNotModified; }
    bool isSessionInvalid() const { return hasCode() && codeValue() == kSessionInvalid; }
};
