#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace kit {

// One running instance per key and user. The first instance listens on a local socket named after the key
// in the user's own runtime folder; a later one hands its messages to it and is expected to end.
//
// The runtime folder is XDG_RUNTIME_DIR when that is a folder of the user's that nobody else may enter, else
// a folder "kit-runtime-<user id>" in the temporary folder, made 0700 and checked in the same way. When
// neither is the user's own, nothing listens and nothing is sent: another user cannot take the messages
// nor stop the program from running. Both ends check that the peer runs as the same user; a listener drops
// a connection that has not sent its whole message within kTimeoutMs.
//
//     kit::SingleInstance instance("app-" + uid);
//     if (!instance.listen() && instance.anotherInstanceRuns()) { instance.send(urls); return 0; }
//     connect(&instance, &kit::SingleInstance::messagesReceived, ...);
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 2000;
    static inline const QString kFallbackFolderPrefix = QStringLiteral("kit-runtime-");

    // key: a file name (no "/").
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // "<base>-<user id>": one instance per user of the machine.
    static QString userKey(const QString& base);
    // The user's runtime folder (made when it is the fallback), or empty when no folder is the user's own.
    static QString runtimeFolder();
    // A folder that the user owns, that is no link and that nobody else may read, write or enter.
    static bool isPrivateFolder(const QString& path);

    // True when this is the first instance (now listening). False when another one answers on the key
    // (anotherInstanceRuns()) or when there is no safe place to listen (errorString()). A socket left
    // behind by an instance that died, or any other file in its place, is taken over.
    bool listen();
    bool isListening() const;
    bool anotherInstanceRuns() const { return m_anotherRuns; }
    QString errorString() const { return m_error; }
    // Hands the messages to the listening instance; true once it has read them. Nothing is sent unless the
    // socket and the instance behind it are the user's own.
    bool send(const QStringList& messages) const;

    QString key() const { return m_key; }
    // Where the socket lives; empty when there is no safe place.
    QString socketPath() const;

Q_SIGNALS:
    // Messages another instance sent, in its order.
    void messagesReceived(const QStringList& messages);

private:
    void acceptConnections();
    void readMessage(QLocalSocket* socket);

    QString m_key;
    QString m_error;
    bool m_anotherRuns = false;
    QPointer<QLocalServer> m_server;
};

} // namespace kit
