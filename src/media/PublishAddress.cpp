/*
 * Turns a JSON stream description into an RTMP publish URL, checking each field before it is
 * spliced into the text. buildPublishAddress checks the fields in a fixed order and returns the
 * first refusal through refuse(), so error names one problem. On success it joins host, hub and
 * title, then appends either the percent-encoded key or a nonce with an HMAC token. redactUrl
 * strips the query, which holds the secret, for logging.
 */
#include "media/PublishAddress.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QMessageAuthenticationCode>
#include <QUrl>

namespace media {

namespace PublishAddressDetail {

// Hub and title become path elements of the address and the host its authority: anything that would
// change the address's shape (separators, query, user info, spaces, control characters) is refused.
bool isPathElement(const QString& s)
{
    // "." and ".." are refused because they would be read as path navigation rather than as names.
    if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String(".."))
        return false;
    for (QChar c : s) {
        // Code points up to 0x20 cover space and the control characters; 0x7f is DEL.
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || c == u'/' || c == u'\\' || c == u'?' || c == u'#'
            || c == u'&' || c == u'%' || c == u'@')
            return false;
    }
    return true;
}

bool isHost(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        // Letters, digits, dots, hyphens and underscores for names, a colon for a port, brackets
        // for an IPv6 literal; nothing else passes.
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || c == u'.' || c == u'-' || c == u':' || c == u'[' || c == u']' || c == u'_';
        if (!ok)
            return false;
    }
    return true;
}

QByteArray hmacSha1(const QByteArray& key, const QByteArray& data)
{
    return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha1);
}

PublishAddress refuse(const QString& why)
{
    PublishAddress a;
    a.error = why;
    return a;
}

} // namespace PublishAddressDetail

QString PublishAddress::redacted() const
{
    return redactUrl(url);
}

QString redactUrl(const QString& url)
{
    const qsizetype q = url.indexOf(u'?');
    return q < 0 ? url : url.left(q) + QStringLiteral("?...");
}

PublishAddress buildPublishAddress(const QString& description, qint64 nonceSeconds)
{
    using namespace PublishAddressDetail;
    if (description.trimmed().isEmpty())
        return refuse(QStringLiteral("empty stream description"));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(description.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return refuse(QStringLiteral("stream description is not a JSON object"));
    const QJsonObject o = doc.object();

    // A missing or non-boolean field counts as not disabled.
    if (o.value(QLatin1String("disabled")).toBool(false))
        return refuse(QStringLiteral("stream is disabled"));
    // Missing intermediate objects yield an empty string, which isHost refuses.
    const QString host = o.value(QLatin1String("hosts")).toObject().value(QLatin1String("publish")).toObject()
                             .value(QLatin1String("rtmp")).toString();
    if (!isHost(host))
        return refuse(QStringLiteral("stream description has no valid publishing host"));
    const QString hub = o.value(QLatin1String("hub")).toString();
    if (!isPathElement(hub))
        return refuse(QStringLiteral("stream description has no valid hub"));
    const QString title = o.value(QLatin1String("title")).toString();
    if (!isPathElement(title))
        return refuse(QStringLiteral("stream description has no valid title"));
    const QString key = o.value(QLatin1String("publishKey")).toString();
    if (key.isEmpty())
        return refuse(QStringLiteral("stream description has no publish key"));

    const QString path = QStringLiteral("/%1/%2").arg(hub, title);
    const QString base = QStringLiteral("rtmp://") + host + path;
    const QString security = o.value(QLatin1String("publishSecurity")).toString();
    PublishAddress a;
    if (security == QLatin1String("static")) {
        // The key is percent-encoded so that characters such as & or = in it cannot change the
        // query's shape.
        a.url = base + QStringLiteral("?key=") + QString::fromLatin1(QUrl::toPercentEncoding(key));
    } else if (security == QLatin1String("dynamic")) {
        // The signed text is the path and nonce part of the URL, without the host or the token.
        const QString signedPart = path + QStringLiteral("?nonce=") + QString::number(nonceSeconds);
        const QByteArray mac = hmacSha1(key.toUtf8(), signedPart.toUtf8());
        if (mac.isEmpty())
            return refuse(QStringLiteral("could not sign the publish address"));
        const QByteArray token =
            mac.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        a.url = base + QStringLiteral("?nonce=") + QString::number(nonceSeconds) + QStringLiteral("&token=")
            + QString::fromLatin1(token);
    } else {
        return refuse(QStringLiteral("unknown publish security"));
    }
    a.ok = true;
    return a;
}

} // namespace media
