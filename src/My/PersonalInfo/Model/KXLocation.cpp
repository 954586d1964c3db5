/*
 * Reads the city list from JSON, maps it into KXLocation with its provinces and cities, and keeps
 * it only if validate finds no broken invariant. load reads the resource file and fromJson parses
 * and checks it. Any failure yields nullptr, with one reason logged.
 */
#include "My/PersonalInfo/Model/KXLocation.h"

#include "Utils/KXLogger.h"

#include "kit/Resources.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace KXLocationDetail {

// An empty text when the names are usable as they must be; the first fault otherwise.
QString checkNames(const QStringList& names, const QString& what)
{
    // seen catches duplicates within one list only, so the same city name in two provinces is
    // allowed.
    QSet<QString> seen;
    for (const QString& name : names) {
        if (name.trimmed().isEmpty())
            return QStringLiteral("an empty %1 name").arg(what);
        // Stored text joins province and city with "-", so a name containing it could not be split
        // back.
        if (name.contains(u'-'))
            return QStringLiteral("%1 name with \"-\": %2").arg(what, name);
        if (seen.contains(name))
            return QStringLiteral("%1 name twice: %2").arg(what, name);
        seen.insert(name);
    }
    return {};
}

} // namespace KXLocationDetail

QString KXLocation::validate() const
{
    if (provinces.isEmpty())
        return QStringLiteral("no provinces");
    QStringList names;
    for (const KXProvince* p : provinces)
        names.append(p->province);
    // All province names are checked before any province's cities, so a province fault is reported
    // first.
    if (QString fault = KXLocationDetail::checkNames(names, QStringLiteral("province")); !fault.isEmpty())
        return fault;
    for (const KXProvince* p : provinces) {
        if (p->citys.isEmpty())
            return QStringLiteral("province without cities: %1").arg(p->province);
        QStringList cities;
        for (const KXCity* c : p->citys)
            cities.append(c->city);
        if (QString fault = KXLocationDetail::checkNames(cities, QStringLiteral("city")); !fault.isEmpty())
            return fault + QStringLiteral(" (in %1)").arg(p->province);
    }
    return {};
}

KXLocation* KXLocation::fromJson(const QByteArray& json, QString* error, QObject* parent)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    QString fault;
    KXLocation* location = nullptr;
    if (!doc.isObject()) {
        fault = QStringLiteral("not a JSON object: %1").arg(parseError.errorString());
    } else {
        location = kit::ModelMapping::create<KXLocation>(doc.object(), parent);
        // A mapping that yields no object is reported as "unreadable".
        fault = location ? location->validate() : QStringLiteral("unreadable");
    }
    if (fault.isEmpty())
        return location;
    // A list that fails validation is deleted here, so the caller never holds a partly valid list.
    delete location;
    if (error)
        *error = fault;
    return nullptr;
}

KXLocation* KXLocation::load(QObject* parent)
{
    QFile file(kit::resourcePath(kResourceName));
    // The reason stays "missing" when the file cannot be opened, because fromJson is then never
    // called.
    QString fault = QStringLiteral("missing");
    KXLocation* location = nullptr;
    if (file.open(QIODevice::ReadOnly))
        location = fromJson(file.readAll(), &fault, parent);
    if (!location)
        KXLogger::error(QStringLiteral("KXLocation | load | %1 refused: %2").arg(kResourceName, fault));
    return location;
}
