/*
 * Builds chat records for the signed-in user or from received JSON, and turns them back into a map
 * or compact JSON. Text properties are reached by name through kTextKeys and the Qt property
 * system, so parsing and writing walk one shared key list. A null text counts as unset and is left
 * out of the output, while a set empty text is kept; count is always written.
 */
#include "Service/ChatMessage.h"

#include "Login/Model/LoginModel.h"
#include "Utils/SessionProvider.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace ChatMessageDetail {

const char* const kTextKeys[] = {"chat_name", "chat_id", "chat_level", "chat_touxiang", "chat_sex", "chat_msg",
                                 "gift_id", "gift_name", "gift_icon", "chat_type", "testUUID"};

// A text that is set but empty must stay distinguishable from one never set.
QString present(const QString& text)
{
    // QStringLiteral("") is empty but not null, so a null text becomes a set empty text and any
    // other text passes through unchanged.
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace ChatMessageDetail

ChatMessage::ChatMessage(QObject* parent) : QObject(parent) {}

ChatMessage* ChatMessage::newMessage(QObject* parent)
{
    // The record is owned by parent when one is given, otherwise by the caller.
    auto* record = new ChatMessage(parent);
    const LoginModel* session = SessionProvider::session();
    // With no session or no user, the sender fields stay null and dictionary() leaves them out.
    if (const UserInfo* user = session ? session->userInfo() : nullptr) {
        if (const BasicInfo* basic = user->basic_info()) {
            record->chat_name = basic->nickname();
            record->chat_sex = basic->gender();
            record->chat_touxiang = basic->avstar_small();
        }
        record->chat_id = user->member_id();
        record->chat_level = user->member_level();
    }
    // The gift fields are set to non-null empty texts, so they are still written as "" in the
    // JSON.
    record->gift_id = QStringLiteral("");
    record->gift_name = QStringLiteral("");
    record->gift_icon = QStringLiteral("");
    return record;
}

ChatMessage* ChatMessage::messageWithJSON(const QString& text, QObject* parent)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A parse error or a top-level array gives nullptr, and no record is created.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return nullptr;
    auto* record = new ChatMessage(parent);
    const QJsonObject json = doc.object();
    kit::ModelMapping::fill(record, json);
    // Keys that came as empty texts stay set.
    for (const char* key : ChatMessageDetail::kTextKeys) {
        const QString name = QString::fromLatin1(key);
        // Only keys whose JSON value is a string are touched; if fill left such an empty string as
        // a null text, it is turned back into a set empty one here.
        if (json.contains(name) && json.value(name).isString()) {
            QString value = record->property(key).toString();
            record->setProperty(key, ChatMessageDetail::present(value));
        }
    }
    return record;
}

ChatMessage* ChatMessage::messageWithDictionary(const QVariantMap& dictionary, QObject* parent)
{
    // The map makes a round trip through JSON text, so the same parsing rules and the same nullptr
    // result apply.
    return messageWithJSON(QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(dictionary)).toJson()), parent);
}

QVariantMap ChatMessage::dictionary() const
{
    QVariantMap out;
    for (const char* key : ChatMessageDetail::kTextKeys) {
        const QString value = property(key).toString();
        // A null text is skipped, but an empty set text is written as "".
        if (!value.isNull())
            out.insert(QString::fromLatin1(key), value);
    }
    out.insert(QStringLiteral("count"), count);
    return out;
}

QString ChatMessage::JSONString() const
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(dictionary())).toJson(QJsonDocument::Compact));
}

bool ChatMessage::isEqual(const ChatMessage* other) const
{
    // A null other gives false, and a record of a different class is never equal even with
    // matching ids.
    return other && other->metaObject() == metaObject() && other->chat_id == chat_id && other->gift_id == gift_id;
}
