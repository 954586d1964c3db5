#pragma once
#include <QJsonValue>
#include <QString>
#include <QVariantMap>
#include <optional>

// The parameter coding of every API request: the parameters' compact JSON text, Base64, enciphered with the
// parameter key (AESEncode), Base64 again, sent as the one form field "params".
//
// The key is the setting "http.paramKey" (paramKey()); the overloads without a key use it.
class KXEncode {
public:
    // The parameter key of the settings.
    static QString paramKey();

    static QVariantMap encodeParams(const QVariantMap& params) { return encodeParams(params, paramKey()); }
    static std::optional<QJsonValue> decodeWithResponse(const QVariantMap& response)
    {
        return decodeWithResponse(response, paramKey());
    }

    // {"params": <Base64 ciphertext>}; an empty map when the key is unusable or a value cannot be written
    // as JSON.
    static QVariantMap encodeParams(const QVariantMap& params, const QString& key);
    // The "params" value alone (a null text on failure).
    static QString encodeParamsValue(const QVariantMap& params, const QString& key);

    // The JSON value held enciphered in a reply's `value` member; nullopt when `value` is missing or null,
    // or does not decipher and parse.
    static std::optional<QJsonValue> decodeWithResponse(const QVariantMap& response, const QString& key);

    // The inverse of encodeParamsValue: decipher, strip the zero fill, Base64-decode and parse. nullopt when
    // any step fails (a value enciphered with another key, cut short, or not JSON).
    static std::optional<QJsonValue> decodeValue(const QString& encoded, const QString& key);
};
