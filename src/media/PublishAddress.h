#pragma once
#include <QString>

namespace media {

// Where a stream description says to publish. `url` carries the publish key or token: never log it,
// log redacted() instead.
struct PublishAddress {
    bool ok = false;
    QString url;    // rtmp://host/hub/title?key=... or ?nonce=...&token=...
    QString error;  // why the description was refused (no secrets in it)

    QString redacted() const;
};

// Builds the publish address from a stream description: a JSON object with `hosts`.`publish`.`rtmp`
// (the publishing host, "host" or "host:port"), `hub`, `title`, `publishKey`, `publishSecurity`
// ("static" or "dynamic") and `disabled`.
//   static:  rtmp://HOST/HUB/TITLE?key=PUBLISHKEY
//   dynamic: rtmp://HOST/HUB/TITLE?nonce=NONCE&token=TOKEN, where NONCE is nonceSeconds and TOKEN is the
//            HMAC-SHA1 of "/HUB/TITLE?nonce=NONCE" keyed with the publish key, in unpadded URL-safe
//            Base64.
// An empty text, text that is not a JSON object, a disabled stream, a missing or malformed host, hub,
// title or key, or an unknown security is refused (ok false, error set).
PublishAddress buildPublishAddress(const QString& description, qint64 nonceSeconds);

// The url with its query (key, nonce, token) replaced by "?...", for logs and messages.
QString redactUrl(const QString& url);

} // namespace media
