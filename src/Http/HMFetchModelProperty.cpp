/*
 * Describes one model property by a type text in a runtime type-encoding style. typeString builds
 * that text from a mapped Qt property; the constructor parses it back into a numeric value type,
 * the class name and class of object values, any protocols and the read-only flag. fromProperty
 * chains the two, so both sides must agree on the format.
 */
#include "Http/HMFetchModelProperty.h"

#include <QMetaType>

const QHash<QChar, quint64>& HMFetchModelProperty::encodedTypesMap()
{
    // Each type letter maps to a code, and a letter missing from the table reads as 0; '@' gives
    // 16, the only code the constructor looks into further.
    static const QHash<QChar, quint64> table = {
        {u'c', 1},  {u'i', 2},  {u's', 3},  {u'l', 4},  {u'q', 5},  {u'C', 6},  {u'I', 7},  {u'S', 8},
        {u'L', 9},  {u'Q', 10}, {u'f', 11}, {u'd', 12}, {u'B', 13}, {u'v', 14}, {u'*', 15}, {u'@', 16},
        {u'#', 17}, {u':', 18}, {u'[', 19}, {u'{', 20}, {u'(', 21}, {u'b', 22}, {u'^', 23}, {u'?', 24},
    };
    return table;
}

HMFetchModelProperty::HMFetchModelProperty(const QString& name, const QString& typeString) : name(name)
{
    // The type is the first comma-separated part and later parts are flags; empty parts are
    // dropped, so an empty text returns with only the name set.
    const QStringList parts = typeString.split(u',', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return;
    const QString& first = parts.first();
    // The letter after the first 'T' is the type; a 'T' at the very end yields no type.
    qsizetype i = first.indexOf(u'T');
    if (i >= 0 && i + 1 < first.size()) {
        ++i;
        const QChar letter = first.at(i);
        valueType = encodedTypesMap().value(letter, 0);
        if (valueType == 16) {
            ++i;
            // An object type names its class in quotes; the name runs over letters, digits and
            // underscores, so T@"QList<X>" gives typeName "QList" and the loop below records "X"
            // as a protocol.
            if (i < first.size() && first.at(i) == u'"') {
                ++i;
                const qsizetype start = i;
                while (i < first.size() && (first.at(i).isLetterOrNumber() || first.at(i) == u'_'))
                    ++i;
                typeName = first.mid(start, i - start);
                // The name is looked up among mapped record classes first, then as the registered
                // pointer type "Name*"; when neither resolves, objectClass stays null.
                objectClass = kit::ModelMapping::recordClass(typeName.toUtf8());
                if (!objectClass) {
                    const QMetaType t = QMetaType::fromName((typeName + u'*').toUtf8());
                    objectClass = t.isValid() ? t.metaObject() : nullptr;
                }
                // Each <...> after the name adds its inner text as a protocol; an unclosed '<'
                // stops the scan.
                while (i < first.size() && first.at(i) == u'<') {
                    const qsizetype close = first.indexOf(u'>', i + 1);
                    if (close < 0)
                        break;
                    objectProtocols.append(first.mid(i + 1, close - i - 1));
                    i = close + 1;
                }
            }
        }
    }
    // Read-only is any part equal to "R", wherever it stands among the flags.
    isReadonly = parts.contains(QStringLiteral("R"));
}

QString HMFetchModelProperty::typeString(const kit::ModelMapping::Property& p)
{
    using K = kit::ModelMapping::Kind;
    QString t;
    // Numbers and bool get fixed letters; long and long long both become 'q', and their unsigned
    // forms 'Q'.
    switch (p.property.metaType().id()) {
    case QMetaType::Int: t = QStringLiteral("Ti"); break;
    case QMetaType::Short: t = QStringLiteral("Ts"); break;
    case QMetaType::SChar: t = QStringLiteral("Tc"); break;
    case QMetaType::UInt: t = QStringLiteral("TI"); break;
    case QMetaType::UShort: t = QStringLiteral("TS"); break;
    case QMetaType::UChar: t = QStringLiteral("TC"); break;
    case QMetaType::Long:
    case QMetaType::LongLong: t = QStringLiteral("Tq"); break;
    case QMetaType::ULong:
    case QMetaType::ULongLong: t = QStringLiteral("TQ"); break;
    case QMetaType::Float: t = QStringLiteral("Tf"); break;
    case QMetaType::Double: t = QStringLiteral("Td"); break;
    case QMetaType::Bool: t = QStringLiteral("TB"); break;
    default:
        // Records become T@"Class" and lists T@"QList<Element>", using the record class name if
        // known, else the stored element class name; anything else uses the meta-type's own name.
        if (p.kind == K::Record && p.recordClass)
            t = QStringLiteral("T@\"%1\"").arg(QString::fromLatin1(p.recordClass->className()));
        else if ((p.kind == K::RecordList || p.kind == K::VariantList) && (p.recordClass || !p.elementClassName.isEmpty()))
            t = QStringLiteral("T@\"QList<%1>\"")
                    .arg(p.recordClass ? QString::fromLatin1(p.recordClass->className())
                                       : QString::fromLatin1(p.elementClassName));
        else
            t = QStringLiteral("T@\"%1\"").arg(QString::fromLatin1(p.property.metaType().name()));
    }
    // A non-writable property gets the ",R" flag, which the constructor reads back as read-only.
    if (!p.writable)
        t += QStringLiteral(",R");
    return t;
}

HMFetchModelProperty HMFetchModelProperty::fromProperty(const kit::ModelMapping::Property& property)
{
    // The property's name and its generated type text go through the parsing constructor, so the
    // result matches what parsing that text yields.
    return HMFetchModelProperty(QString::fromLatin1(property.name), typeString(property));
}
