#pragma once
#include "kit/ModelMapping.h"

#include <QObject>
#include <QString>

// One chat, entered-the-room, gift or operator record, written as JSON inside public room messages (and,
// for gifts, inside the "sendgift" command and the "updategift" reply). JSON keys are the property names;
// a text that was never set (a null text) is left out of the JSON, count is always written.
class ChatMessage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString chat_name MEMBER chat_name)
    Q_PROPERTY(QString chat_id MEMBER chat_id)
    Q_PROPERTY(QString chat_level MEMBER chat_level)
    Q_PROPERTY(QString chat_touxiang MEMBER chat_touxiang)
    Q_PROPERTY(QString chat_sex MEMBER chat_sex)
    Q_PROPERTY(QString chat_msg MEMBER chat_msg)
    Q_PROPERTY(qint64 count MEMBER count)
    Q_PROPERTY(QString gift_id MEMBER gift_id)
    Q_PROPERTY(QString gift_name MEMBER gift_name)
    Q_PROPERTY(QString gift_icon MEMBER gift_icon)
    Q_PROPERTY(QString chat_type MEMBER chat_type)
    Q_PROPERTY(QString testUUID MEMBER testUUID)
public:
    // chat_type values.
    static inline const QString kTypeText = QStringLiteral("1");
    static inline const QString kTypeEnter = QStringLiteral("2");
    static inline const QString kTypeGift = QStringLiteral("3");
    static inline const QString kTypeOperator = QStringLiteral("4");

    // An empty record (what received JSON is read into).
    Q_INVOKABLE explicit ChatMessage(QObject* parent = nullptr);

    // A new record of the signed-in user: chat_name, chat_sex and chat_touxiang from the session user's
    // basic info (nickname, gender, avstar_small), chat_id and chat_level from member_id and member_level;
    // the gift fields are empty texts.
    static ChatMessage* newMessage(QObject* parent = nullptr);
    // The record of a JSON object text; nullptr when the text is not a JSON object.
    static ChatMessage* messageWithJSON(const QString& text, QObject* parent = nullptr);
    static ChatMessage* messageWithDictionary(const QVariantMap& dictionary, QObject* parent = nullptr);

    // Compact JSON of the set fields and count.
    QString JSONString() const;
    QVariantMap dictionary() const;

    // Same class, and equal chat_id and gift_id.
    bool isEqual(const ChatMessage* other) const;

    QString chat_name;      // sender's nickname
    QString chat_id;        // sender's member id
    QString chat_level;     // sender's level
    QString chat_touxiang;  // sender's small avatar
    QString chat_sex;       // sender's gender
    QString chat_msg;       // the text
    qint64 count = 0;
    QString gift_id;
    QString gift_name;
    QString gift_icon;
    QString chat_type;      // "1" text, "2" entered the room, "3" gift, "4" operator's text
    QString testUUID;       // a random UUID text on gift records
};
KIT_RECORD(ChatMessage)
