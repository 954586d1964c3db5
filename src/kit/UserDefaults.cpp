/*
 * Keeps a key-value store in a QVariantMap that is read once from a JSON file at construction and
 * written back whole after each change. toJson and fromJson convert between QVariant and JSON,
 * storing byte arrays and dates as one-key tagged objects. While a scratch snapshot is held,
 * save() reports success without touching the file, and endScratch() puts the snapshot back. The
 * typed getters convert whatever value is stored under a key.
 */
#include "kit/UserDefaults.h"

#include "kit/Log.h"
#include "kit/PrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace kit {

namespace UserDefaultsDetail {

// JSON has no byte arrays or dates; they are stored as tagged objects.
const QString kBytesTag = QStringLiteral("$bytes");
const QString kDateTag = QStringLiteral("$date");

// Recurses through maps and lists; a QStringList goes through toList(), so each string becomes a
// JSON string.
QJsonValue toJson(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QByteArray:
        return QJsonObject{{kBytesTag, QString::fromLatin1(v.toByteArray().toBase64())}};
    case QMetaType::QDateTime:
        return QJsonObject{{kDateTag, v.toDateTime().toString(Qt::ISODateWithMs)}};
    case QMetaType::QVariantMap: {
        QJsonObject o;
        const QVariantMap map = v.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            o.insert(it.key(), toJson(it.value()));
        return o;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray a;
        for (const QVariant& item : v.toList())
            a.append(toJson(item));
        return a;
    }
    default:
        return QJsonValue::fromVariant(v);
    }
}

QVariant fromJson(const QJsonValue& j)
{
    if (j.isObject()) {
        const QJsonObject o = j.toObject();
        // A stored map whose only key is one of the tags comes back as a byte array or date, not
        // as a map.
        if (o.size() == 1 && o.contains(kBytesTag))
            return QByteArray::fromBase64(o.value(kBytesTag).toString().toLatin1());
        if (o.size() == 1 && o.contains(kDateTag))
            return QDateTime::fromString(o.value(kDateTag).toString(), Qt::ISODateWithMs);
        QVariantMap map;
        for (auto it = o.constBegin(); it != o.constEnd(); ++it)
            map.insert(it.key(), fromJson(it.value()));
        return map;
    }
    if (j.isArray()) {
        QVariantList list;
        for (const QJsonValue& item : j.toArray())
            list.append(fromJson(item));
        return list;
    }
    return j.toVariant();
}

} // namespace UserDefaultsDetail

UserDefaults& UserDefaults::standard()
{
    // Built on the first call only and never deleted; C++ runs this initialiser once.
    static UserDefaults* defaults = [] {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        // The application's own settings folder: the user's alone, also when an older version made it open.
        if (QFileInfo(folder).isDir())
            PrivateFiles::makeFolder(folder);
        return new UserDefaults(QDir(folder).filePath(QStringLiteral("userdefaults.json")));
    }();
    return *defaults;
}

UserDefaults::UserDefaults(const QString& filePath, QObject* parent) : QObject(parent), m_path(filePath)
{
    // A missing file leaves the store empty with no warning.
    load();
}

void UserDefaults::load()
{
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        logWarning(QStringLiteral("UserDefaults | cannot read | %1").arg(m_path));
        return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    // Unparsable JSON or a top-level array starts empty; the file stays as it is until the next
    // save() overwrites it.
    if (!doc.isObject()) {
        logWarning(QStringLiteral("UserDefaults | unreadable file, starting empty | %1").arg(m_path));
        return;
    }
    m_values = UserDefaultsDetail::fromJson(doc.object()).toMap();
}

bool UserDefaults::save()
{
    // Inside a scratch session nothing is written, but the write counts as successful.
    if (m_scratch)
        return m_lastWriteOk = true;
    // A folder made here is the user's alone; one that was there already is left as it is.
    const QDir dir = QFileInfo(m_path).dir();
    if (!dir.exists() && !PrivateFiles::makeFolder(dir.path())) {
        logError(QStringLiteral("UserDefaults | cannot create folder | %1").arg(dir.path()));
        // The failure is kept, so synchronize() reports false and the next setObject() writes even
        // an unchanged value.
        return m_lastWriteOk = false;
    }
    // The store may hold session values: the user alone may read it.
    const QByteArray json = QJsonDocument(UserDefaultsDetail::toJson(m_values).toObject()).toJson(QJsonDocument::Indented);
    QString error;
    if (!PrivateFiles::write(m_path, json, &error)) {
        logError(QStringLiteral("UserDefaults | write failed | %1 | %2").arg(m_path, error));
        return m_lastWriteOk = false;
    }
    return m_lastWriteOk = true;
}

QVariant UserDefaults::objectForKey(const QString& key) const
{
    return m_values.value(key);
}

void UserDefaults::setObject(const QVariant& value, const QString& key)
{
    if (key.isEmpty() || !value.isValid() || value.typeId() == QMetaType::Nullptr)
        return;
    // The file holds the value already (the push token set again at every launch): it is not written again.
    const auto stored = m_values.constFind(key);
    // The type is compared too because QVariant equality converts: int 1 equals double 1.0, yet
    // storing 1.0 over 1 must still be written. After a failed write nothing counts as unchanged.
    const bool unchanged = m_lastWriteOk && stored != m_values.constEnd() && stored->typeId() == value.typeId()
        && *stored == value;
    m_values.insert(key, value);
    if (!unchanged)
        save();
    // Emitted even when the value was unchanged and nothing was written.
    Q_EMIT changed(key);
}

void UserDefaults::removeObject(const QString& key)
{
    // Removing an absent key writes nothing and emits nothing.
    if (m_values.remove(key) == 0)
        return;
    save();
    Q_EMIT changed(key);
}

void UserDefaults::beginScratch()
{
    // A nested call keeps the first snapshot.
    if (!m_scratch)
        m_scratch = m_values;
}

void UserDefaults::endScratch()
{
    if (!m_scratch)
        return;
    const QVariantMap before = std::move(*m_scratch);
    m_scratch.reset();
    QStringList changedKeys;
    // Keys added or changed during the session.
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it)
        if (!before.contains(it.key()) || before.value(it.key()) != it.value())
            changedKeys.append(it.key());
    // Keys removed during the session; the two loops never list the same key.
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        if (!m_values.contains(it.key()))
            changedKeys.append(it.key());
    // The file was not written meanwhile: it still holds these values.
    m_values = before;
    for (const QString& key : changedKeys)
        Q_EMIT changed(key);
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant v = m_values.value(key);
    // Lists, maps, byte arrays, dates and missing keys give an empty string; 2.5 gives "2.5".
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return v.toString();
    default:
        return {};
    }
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const QVariant v = m_values.value(key);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        // " Yes " and "7" give true; "no" and "1.5" give false, since toLongLong fails on "1.5"
        // and returns 0.
        return s == QLatin1String("yes") || s == QLatin1String("true") || s.toLongLong() != 0;
    }
    // Other types, including a missing key, use QVariant::toBool().
    return v.toBool();
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    const QVariant v = m_values.value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 whole = v.toString().trimmed().toLongLong(&ok);
        // "3.9" fails as an integer and is read as a double, then truncated to 3; "abc" gives 0.
        return ok ? whole : qint64(v.toString().trimmed().toDouble());
    }
    if (v.typeId() == QMetaType::Double)
        return qint64(v.toDouble());
    // A missing key gives 0.
    return v.toLongLong();
}

} // namespace kit
