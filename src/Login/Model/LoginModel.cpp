/*
 * Converts the session to and from a QVariantMap by walking its Qt meta-properties, and manages
 * who owns the nested user record. encode and decode recurse into any property that holds a
 * QObject pointer, so the session, its user record and that record's basic info become nested
 * maps. initWithCoder builds a fresh session and fills it through decode.
 */
#include "Login/Model/LoginModel.h"
#include <QMetaProperty>

namespace LoginModelDetail {

QVariantMap encode(const QObject* record)
{
    QVariantMap out;
    const QMetaObject* meta = record->metaObject();
    // Starting at QObject's own property count skips the inherited objectName and keeps only the
    // properties the record declares.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        const QVariant v = p.read(record);
        if (p.metaType().flags() & QMetaType::PointerToQObject) {
            // A null nested pointer is left out of the map rather than written as an empty entry.
            if (const QObject* nested = v.value<QObject*>())
                out.insert(QString::fromLatin1(p.name()), encode(nested));
        } else {
            out.insert(QString::fromLatin1(p.name()), v);
        }
    }
    return out;
}

void decode(QObject* record, const QVariantMap& coder)
{
    const QMetaObject* meta = record->metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        const auto it = coder.constFind(QString::fromLatin1(p.name()));
        // A key missing from the map leaves the property at its current value.
        if (it == coder.constEnd())
            continue;
        if (p.metaType().flags() & QMetaType::PointerToQObject) {
            const QMetaObject* nestedMeta = p.metaType().metaObject();
            if (!nestedMeta || it->typeId() != QMetaType::QVariantMap)
                continue;
            // This needs a Q_INVOKABLE constructor that takes a QObject parent. The new object
            // starts as a child of the record, and the property's setter then takes it.
            QObject* nested = nestedMeta->newInstance(Q_ARG(QObject*, record));
            if (!nested)
                continue;
            decode(nested, it->toMap());
            p.write(record, QVariant(p.metaType(), &nested));
        } else if (it->canConvert(p.metaType())) {
            QVariant v = *it;
            v.convert(p.metaType());
            p.write(record, v);
        }
    }
}

} // namespace LoginModelDetail

LoginModel::LoginModel(QObject* parent) : QObject(parent) {}

void LoginModel::setUserInfo(UserInfo* info)
{
    UserInfo* old = m_userInfo;
    m_userInfo = info;
    if (info && info->parent() != this)
        info->setParent(this);
    if (old && old != info && old->parent() == this)
        old->deleteLater();
    Q_EMIT userInfoChanged();
}

QVariantMap LoginModel::encodeWithCoder() const
{
    return LoginModelDetail::encode(this);
}

LoginModel* LoginModel::initWithCoder(const QVariantMap& coder, QObject* parent)
{
    auto* model = new LoginModel(parent);
    LoginModelDetail::decode(model, coder);
    return model;
}
