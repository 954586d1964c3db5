// The world as rows of its store: users (profile, balances, follows, sign-in), sessions by the SHA-256 of
// their token, prize stock and exchanges, then what the wallet, the my tab and the object storage keep.
#include "devserver/http/World.h"

#include "devserver/http/MyTabDesk.h"
#include "devserver/http/ObjectStore.h"
#include "devserver/http/WalletDesk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <algorithm>

Q_LOGGING_CATEGORY(lcWorldState, "devserver.state", QtInfoMsg)

namespace devserver {

namespace WorldStateDetail {

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }
QByteArray json(const QJsonArray& a) { return QJsonDocument(a).toJson(QJsonDocument::Compact); }

QJsonObject userRow(const World::User& u)
{
    QJsonArray follows;
    QStringList sorted(u.follows.cbegin(), u.follows.cend());
    std::sort(sorted.begin(), sorted.end());
    for (const QString& id : sorted)
        follows.append(id);
    return QJsonObject{
        {"id", u.id}, {"phone", u.phone}, {"nickname", u.nickname}, {"gender", u.gender}, {"avatar", u.avatar},
        {"type", u.type}, {"gold", QString::number(u.gold)}, {"luckyKeys", QString::number(u.luckyKeys)},
        {"rmbCents", QString::number(u.rmbCents)}, {"level", u.level}, {"sign", u.sign}, {"city", u.city},
        {"birth", u.birth}, {"alipayName", u.alipayName}, {"alipayUser", u.alipayUser},
        {"isOperator", u.isOperator}, {"isNew", u.isNew}, {"liveBan", u.liveBan}, {"socialKey", u.socialKey},
        {"isTest", u.isTest}, {"follows", follows}, {"signInDays", u.signInDays},
        {"lastSignIn", u.lastSignIn.toString(Qt::ISODate)}, {"loginBonus", u.loginBonus},
        {"loginBonusDetail", u.loginBonusDetail},
    };
}

World::User userOfRow(const QJsonObject& o)
{
    World::User u;
    u.id = o.value("id").toString();
    u.phone = o.value("phone").toString();
    u.nickname = o.value("nickname").toString();
    u.gender = o.value("gender").toString();
    u.avatar = o.value("avatar").toString();
    u.type = o.value("type").toString();
    u.gold = o.value("gold").toString().toLongLong();
    u.luckyKeys = o.value("luckyKeys").toString().toLongLong();
    u.rmbCents = o.value("rmbCents").toString().toLongLong();
    u.level = o.value("level").toInt(1);
    u.sign = o.value("sign").toString();
    u.city = o.value("city").toString();
    u.birth = o.value("birth").toString();
    u.alipayName = o.value("alipayName").toString();
    u.alipayUser = o.value("alipayUser").toString();
    u.isOperator = o.value("isOperator").toBool();
    u.isNew = o.value("isNew").toBool();
    u.liveBan = o.value("liveBan").toString();
    u.isTest = o.value("isTest").toBool();
    for (const QJsonValue& id : o.value("follows").toArray())
        u.follows.insert(id.toString());
    u.signInDays = o.value("signInDays").toInt();
    u.lastSignIn = QDate::fromString(o.value("lastSignIn").toString(), Qt::ISODate);
    u.loginBonus = o.value("loginBonus").toInt();
    u.loginBonusDetail = o.value("loginBonusDetail").toString();
    return u;
}

} // namespace WorldStateDetail

QString World::tokenKey(const QString& token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

WorldStore::Rows World::snapshot() const
{
    namespace D = WorldStateDetail;
    WorldStore::Rows rows;
    rows.insert(WorldStore::rowName("meta", "world"),
                D::json(QJsonObject{{"nextUserId", m_nextUserId}, {"nextRecordId", m_nextRecordId}}));
    for (const User& u : m_users) {
        if (isTransient(u.id))
            continue;
        rows.insert(WorldStore::rowName("user", u.id), D::json(D::userRow(u)));
        if (m_records.contains(u.id))
            rows.insert(WorldStore::rowName("exchangelog", u.id), D::json(m_records.value(u.id)));
    }
    for (auto it = m_tokens.cbegin(); it != m_tokens.cend(); ++it)
        if (!isTransient(it.value()))
            rows.insert(WorldStore::rowName("session", it.key()), it.value().toUtf8());
    for (const Prize& p : m_prizes)
        rows.insert(WorldStore::rowName("prize", QString::number(p.id)), QByteArray::number(p.count));
    rows.insert(WorldStore::rowName("exchange", "all"), D::json(m_exchanges));
    m_wallet->saveTo(rows);
    m_myTab->saveTo(rows);
    m_objects->saveTo(rows);
    return rows;
}

void World::restore(const WorldStore::Rows& rows)
{
    namespace D = WorldStateDetail;
    m_users.clear();
    m_userOrder.clear();
    m_idByPhone.clear();
    m_idBySocialKey.clear();
    m_tokens.clear();
    m_userToken.clear();
    m_records.clear();
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const QStringView kind = WorldStore::rowKind(it.key());
        const QString id = WorldStore::rowId(it.key());
        if (kind == u"user") {
            User u = D::userOfRow(QJsonDocument::fromJson(it.value()).object());
            if (u.id != id)
                continue;
            const QString socialKey = QJsonDocument::fromJson(it.value()).object().value("socialKey").toString();
            m_users.insert(u.id, u);
            m_userOrder.append(u.id);
            User& stored = m_users[u.id];
            const QString phone = stored.phone;
            stored.phone.clear();
            setPhone(stored, phone);
            setSocialKey(stored, socialKey);
        } else if (kind == u"session") {
            const QString userId = QString::fromUtf8(it.value());
            m_tokens.insert(id, userId);
            m_userToken.insert(userId, id);
        } else if (kind == u"exchangelog") {
            m_records.insert(id, QJsonDocument::fromJson(it.value()).array());
        } else if (kind == u"prize") {
            for (Prize& p : m_prizes)
                if (QString::number(p.id) == id)
                    p.count = it.value().toInt();
        } else if (kind == u"exchange") {
            m_exchanges = QJsonDocument::fromJson(it.value()).array();
        } else if (kind == u"meta" && id == u"world") {
            const QJsonObject meta = QJsonDocument::fromJson(it.value()).object();
            m_nextUserId = meta.value("nextUserId").toInt(m_nextUserId);
            m_nextRecordId = meta.value("nextRecordId").toInt(m_nextRecordId);
        }
    }
    std::sort(m_userOrder.begin(), m_userOrder.end(),
              [](const QString& a, const QString& b) { return a.toLongLong() < b.toLongLong(); });
    // A session of a user no longer stored ends.
    for (auto it = m_tokens.begin(); it != m_tokens.end();) {
        if (m_users.contains(it.value())) {
            ++it;
        } else {
            m_userToken.remove(it.value());
            it = m_tokens.erase(it);
        }
    }
    m_wallet->loadFrom(rows);
    m_myTab->loadFrom(rows);
    m_objects->loadFrom(rows);
}

bool World::openStore(const QString& folder, QString* error)
{
    std::unique_ptr<WorldStore> store = WorldStore::open(folder, error);
    if (!store)
        return false;
    if (!m_objects->setFolder(QDir(folder).filePath(QStringLiteral("objects")))) {
        if (error)
            *error = QStringLiteral("cannot make the objects folder in %1").arg(folder);
        return false;
    }
    const WorldStore::Rows rows = store->load();
    m_store = std::move(store);
    if (rows.isEmpty()) {
        qCInfo(lcWorldState) << "a fresh world in" << folder;
    } else {
        restore(rows);
        m_saved = rows;
        qCInfo(lcWorldState) << "the world of" << folder << "loaded:" << m_users.size() << "users";
    }
    if (!commit()) {
        if (error)
            *error = m_store->lastError();
        m_store.reset();
        return false;
    }
    return true;
}

bool World::commit()
{
    if (!m_store)
        return true;
    const WorldStore::Rows now = snapshot();
    WorldStore::Rows changed;
    QStringList removed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto saved = m_saved.constFind(it.key());
        if (saved == m_saved.cend() || *saved != it.value())
            changed.insert(it.key(), it.value());
    }
    for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it)
        if (!now.contains(it.key()))
            removed.append(it.key());
    if (changed.isEmpty() && removed.isEmpty())
        return true;
    if (!m_store->write(changed, removed)) {
        qCWarning(lcWorldState) << "the world was not stored:" << m_store->lastError();
        return false;
    }
    m_saved = now;
    return true;
}

} // namespace devserver
