#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace kit {

// One running instance per key. The first instance listens on a local socket named after the key (the
// socket file is the user's alone); a later one hands its messages to it and is expected to end.
//
//     kit::SingleInstance instance(kit::SingleInstance::userKey("app"));
//     if (!instance.listen()) { instance.send(urls); return 0; }
//     connect(&instance, &kit::SingleInstance::messagesReceived, ...);
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 2000;

    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // "<base>-<user id>": one instance per user of the machine.
    static QString userKey(const QString& base);

    // True when this is the first instance (now listening); false when another one answers on the key.
    // A socket left behind by an instance that died is taken over.
    bool listen();
    bool isListening() const;
    // Hands the messages to the listening instance; true once it has read them.
    bool send(const QStringList& messages) const;

    QString key() const { return m_key; }

Q_SIGNALS:
    // Messages another instance sent, in its order.
    void messagesReceived(const QStringList& messages);

private:
    void acceptConnections();

    QString m_key;
    QPointer<QLocalServer> m_server;
};

} // namespace kit
