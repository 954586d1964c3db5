#include "devserver/http/ObjectStore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace devserver {

QString ObjectStore::issueToken(const QString& userId)
{
    quint32 words[6];
    QRandomGenerator::system()->fillRange(words);
    const QString token = QStringLiteral("up-") + QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
    m_tokens.insert(token, Token{userId, QDateTime::currentSecsSinceEpoch()});
    return token;
}

bool ObjectStore::isValidKey(const QString& key)
{
    static const QRegularExpression kSegment(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    if (key.isEmpty() || key.size() > kMaxKeyLength)
        return false;
    for (const QString& segment : key.split(u'/')) {
        if (segment == QLatin1String(".") || segment == QLatin1String("..") || !kSegment.match(segment).hasMatch())
            return false;
    }
    return true;
}

QByteArray ObjectStore::contentTypeOf(const QString& key)
{
    const QString lower = key.toLower();
    if (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg")))
        return "image/jpeg";
    if (lower.endsWith(QLatin1String(".png")))
        return "image/png";
    if (lower.endsWith(QLatin1String(".mp4")))
        return "video/mp4";
    if (lower.endsWith(QLatin1String(".mp3")))
        return "audio/mpeg";
    return "application/octet-stream";
}

ObjectStore::PutResult ObjectStore::put(const QString& token, const QString& key, const QByteArray& bytes)
{
    const auto it = m_tokens.constFind(token);
    if (token.isEmpty() || it == m_tokens.constEnd()
        || QDateTime::currentSecsSinceEpoch() - it->issuedAt > kTokenSeconds)
        return {401, QStringLiteral("invalid upload token"), {}};
    const QString owner = it->userId;
    const QString prefix = prefixOf(owner);
    const QString stored = key.startsWith(prefix) ? key : prefix + key;
    if (!isValidKey(key) || !isValidKey(stored))
        return {400, QStringLiteral("invalid key"), {}};
    if (bytes.isEmpty() || bytes.size() > kMaxObjectBytes)
        return {400, QStringLiteral("invalid file size"), {}};
    if (!m_folder.isEmpty()) {
        QSaveFile file(fileOf(stored));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return {500, QStringLiteral("object not written"), {}};
    }
    m_tokens.remove(token);
    if (m_marker)
        m_marker(WorldStore::rowName("object", stored));
    m_objects.insert(stored, Object{bytes, owner, contentTypeOf(stored)});
    return {200, QString(), stored};
}

bool ObjectStore::isOwnedBy(const QString& key, const QString& userId) const
{
    const auto it = m_objects.constFind(key);
    return it != m_objects.constEnd() && !userId.isEmpty() && it->ownerId == userId && key.startsWith(prefixOf(userId));
}

QString ObjectStore::prefixOf(const QString& userId)
{
    return kUploadRoot + userId + u'/';
}

bool ObjectStore::setFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    m_folder = folder;
    return true;
}

QString ObjectStore::fileOf(const QString& key) const
{
    return QDir(m_folder).filePath(
        QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex()));
}

void ObjectStore::saveTo(WorldStore::Rows& rows) const
{
    for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it)
        rows.insert(WorldStore::rowName("object", it.key()), *rowData(it.key()));
}

std::optional<QByteArray> ObjectStore::rowData(const QString& key) const
{
    const auto it = m_objects.constFind(key);
    if (it == m_objects.cend())
        return std::nullopt;
    return QJsonDocument(QJsonObject{{"owner", it->ownerId}, {"size", it->bytes.size()}}).toJson(QJsonDocument::Compact);
}

void ObjectStore::loadRow(const QString& key, const std::optional<QByteArray>& data)
{
    if (!data) {
        m_objects.remove(key);
        return;
    }
    const QJsonObject meta = QJsonDocument::fromJson(*data).object();
    QFile file(fileOf(key));
    if (!isValidKey(key) || m_folder.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        qWarning("devserver: the object %s has no file", qPrintable(key));
        return;
    }
    m_objects.insert(key, Object{file.readAll(), meta.value("owner").toString(), contentTypeOf(key)});
}

std::optional<ObjectStore::Object> ObjectStore::get(const QString& key) const
{
    const auto it = m_objects.constFind(key);
    if (it == m_objects.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace devserver
