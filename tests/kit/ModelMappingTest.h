/*
 * Declares the QObject records that the model-mapping tests fill and read back: scalars, a nested
 * record pointer, a string list, a variant map and lists of records, all exposed as Qt properties.
 * Each class is passed to KIT_RECORD after its definition. Session also carries class info,
 * "rename:" entries that pair a property with another key and "element:mixed" that names the
 * record type of its variant list.
 */
#pragma once
#include "kit/ModelMapping.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>

// Records used by ModelMappingTest.cpp.
namespace mappingtest {

class Level : public QObject {
    Q_OBJECT
    Q_PROPERTY(int level MEMBER level)
    Q_PROPERTY(QString name MEMBER name)
public:
    // Q_INVOKABLE makes the parent-taking constructor reachable through the meta-object, so a
    // record can be built from its class alone.
    Q_INVOKABLE explicit Level(QObject* parent = nullptr) : QObject(parent) {}
    int level = 0;
    QString name;
};
KIT_RECORD(Level)

class Basic : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString nickname MEMBER nickname)
public:
    Q_INVOKABLE explicit Basic(QObject* parent = nullptr) : QObject(parent) {}
    QString nickname;
};
KIT_RECORD(Basic)

class User : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString member_gold READ member_gold WRITE setMember_gold NOTIFY member_goldChanged)
    Q_PROPERTY(QString member_city MEMBER member_city)
    Q_PROPERTY(int member_level MEMBER member_level)
    Q_PROPERTY(qint64 chips MEMBER chips)
    Q_PROPERTY(quint64 big MEMBER big)
    Q_PROPERTY(double ratio MEMBER ratio)
    Q_PROPERTY(bool is_operator MEMBER is_operator)
    Q_PROPERTY(Basic* basic_info MEMBER basic_info)
    Q_PROPERTY(QStringList tags MEMBER tags)
    Q_PROPERTY(QVariantMap extra MEMBER extra)
public:
    Q_INVOKABLE explicit User(QObject* parent = nullptr) : QObject(parent) {}
    QString member_gold() const { return m_gold; }
    // member_gold is the only property that goes through a getter, a setter and a change signal;
    // the rest use MEMBER.
    void setMember_gold(const QString& v)
    {
        m_gold = v;
        Q_EMIT member_goldChanged();   // on every set, also of an unchanged value
    }
    // These defaults differ from the type's zero value, so a field that mapping left alone can be
    // told from one it wrote.
    QString member_city = QStringLiteral("未知");
    int member_level = 7;
    qint64 chips = 0;
    quint64 big = 0;
    double ratio = 0;
    bool is_operator = false;
    // Null until something sets it.
    Basic* basic_info = nullptr;
    QStringList tags;
    QVariantMap extra;
Q_SIGNALS:
    void member_goldChanged();

private:
    QString m_gold;
};
KIT_RECORD(User)

class Session : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ID MEMBER ID)
    Q_CLASSINFO("rename:ID", "id")
    Q_PROPERTY(QString token MEMBER token)
    Q_PROPERTY(User* userInfo MEMBER userInfo)
    Q_CLASSINFO("rename:userInfo", "user_info")
    Q_PROPERTY(QList<Level*> level_list MEMBER level_list)
    Q_PROPERTY(QVariantList mixed MEMBER mixed)
    Q_CLASSINFO("element:mixed", "mappingtest::Level")
public:
    Q_INVOKABLE explicit Session(QObject* parent = nullptr) : QObject(parent) {}
    QString ID;
    QString token;
    User* userInfo = nullptr;
    // A typed list of record pointers, beside the untyped mixed list whose element type comes only
    // from the class info.
    QList<Level*> level_list;
    QVariantList mixed;
};
KIT_RECORD(Session)

} // namespace mappingtest
