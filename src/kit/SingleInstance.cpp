/*
 * Keeps one instance per key over a local socket. listen() first probes the socket path, and only
 * when no process of the same user answers does it remove whatever is there and start a server.
 * send() connects, writes one frame (a quint32 size followed by the QDataStream form of a
 * QStringList) and waits for the listener to close. On the listening side, acceptConnections()
 * checks each peer's user, arms a kTimeoutMs abort and lets readMessage() wait until the whole
 * frame is buffered before emitting messagesReceived. Path checks use lstat(), so links are not
 * followed.
 */
#include "kit/SingleInstance.h"

#include "kit/Clock.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {

namespace SingleInstanceDetail {

// A message list is at most this long; anything longer is not from one of ours.
constexpr qint64 kMaxBytes = 64 * 1024;

// The process at the other end of a connected local socket runs as this user.
bool peerIsUser(qintptr descriptor)
{
    // A socket that is not connected has descriptor -1.
    if (descriptor < 0)
        return false;
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    // SO_PEERCRED gives the credentials the peer process had when it connected.
    return credentials.uid == ::getuid();
}

// A socket file (no link) of the user's.
bool isOwnSocket(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // lstat() makes a link to a socket fail S_ISSOCK.
    return S_ISSOCK(info.st_mode) && info.st_uid == ::getuid();
}

} // namespace SingleInstanceDetail

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), m_key(key) {}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::userKey(const QString& base)
{
    // Example: base "app" for user id 1000 gives "app-1000".
    return QStringLiteral("%1-%2").arg(base).arg(::getuid());
}

bool SingleInstance::isPrivateFolder(const QString& path)
{
    struct stat info {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // Mask 077 covers every group and other permission bit: mode 0700 passes, 0755 fails.
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

QString SingleInstance::runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime))
        return runtime;
    // For user id 1000 this is "<temp>/kit-runtime-1000".
    const QString fallback = QDir::tempPath() + u'/' + kFallbackFolderPrefix + QString::number(::getuid());
    const QByteArray name = QFile::encodeName(fallback);
    ::mkdir(name.constData(), 0700);
    struct stat info {};
    // A folder of ours left open to others is closed; one that is not ours, or no folder, is never used.
    if (::lstat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()
        && (info.st_mode & 077) != 0)
        ::chmod(name.constData(), 0700);
    // Checked again after chmod(), so the folder is used only if it ended up private.
    return isPrivateFolder(fallback) ? fallback : QString();
}

QString SingleInstance::socketPath() const
{
    // A key with "/" or one that is "." or ".." would leave the folder or name it, so no path is
    // given.
    if (m_key.isEmpty() || m_key.contains(u'/') || m_key == QLatin1String(".") || m_key == QLatin1String(".."))
        return {};
    const QString folder = runtimeFolder();
    return folder.isEmpty() ? QString() : folder + u'/' + m_key;
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

bool SingleInstance::listen()
{
    if (isListening())
        return true;
    // Both results are reset on every attempt.
    m_anotherRuns = false;
    m_error.clear();
    const QString path = socketPath();
    if (path.isEmpty()) {
        m_error = QStringLiteral("no runtime folder of the user's own for \"%1\" (XDG_RUNTIME_DIR, or %2 in %3)")
                      .arg(m_key, kFallbackFolderPrefix + QString::number(::getuid()), QDir::tempPath());
        return false;
    }
    {
        QLocalSocket probe;
        probe.connectToServer(path);
        // The probe waits only a quarter of the timeout. A server run by another user does not
        // count as another instance; its file is removed below.
        if (probe.waitForConnected(kTimeoutMs / 4) && SingleInstanceDetail::peerIsUser(probe.socketDescriptor())) {
            m_anotherRuns = true;
            return false;
        }
    }
    // Nobody of ours answers: a socket left behind by an instance that died, or anything else in its place,
    // goes (the folder is the user's alone).
    QFile::remove(path);
    m_server = new QLocalServer(this);
    // UserAccessOption limits access to the socket file to the user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        m_error = m_server->errorString();
        delete m_server;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

bool SingleInstance::send(const QStringList& messages) const
{
    const QString path = socketPath();
    if (path.isEmpty() || !SingleInstanceDetail::isOwnSocket(path))
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kTimeoutMs) || !SingleInstanceDetail::peerIsUser(socket.socketDescriptor()))
        return false;
    QByteArray payload;
    QDataStream payloadOut(&payload, QIODevice::WriteOnly);
    payloadOut << messages;
    QByteArray frame;
    QDataStream frameOut(&frame, QIODevice::WriteOnly);
    // QDataStream writes the size big-endian by default; readMessage() reads it back the same way.
    frameOut << quint32(payload.size());
    socket.write(frame + payload);
    if (!socket.waitForBytesWritten(kTimeoutMs))
        return false;
    // The listener closes the connection once it has read the whole list.
    return socket.waitForDisconnected(kTimeoutMs) || socket.state() == QLocalSocket::UnconnectedState;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // A normal end, after readMessage() disconnects, deletes the socket through this
        // connection.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!SingleInstanceDetail::peerIsUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        // A sender that stops half-way is not waited for.
        Clock::shared().afterDelay(socket, kTimeoutMs, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        // Data that came in before readyRead was connected is read at once.
        if (socket->bytesAvailable() > 0)
            readMessage(socket);
    }
}

void SingleInstance::readMessage(QLocalSocket* socket)
{
    // peek() leaves the size in the buffer until the whole frame has arrived; each readyRead tries
    // again.
    if (socket->bytesAvailable() < 4)
        return;
    quint32 size = 0;
    QDataStream header(socket->peek(4));
    header >> size;
    // A size above kMaxBytes drops the connection at once instead of buffering it.
    if (size > SingleInstanceDetail::kMaxBytes) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (socket->bytesAvailable() < 4 + qint64(size))
        return;
    socket->read(4);
    QStringList messages;
    QDataStream in(socket->read(size));
    in >> messages;
    // The timeout is cancelled before disconnecting. The sender sees the close even when the list
    // could not be decoded, but messagesReceived is emitted only for a stream that decoded
    // cleanly.
    Clock::shared().cancelAll(socket);
    socket->disconnectFromServer();
    if (in.status() == QDataStream::Ok)
        Q_EMIT messagesReceived(messages);
}

} // namespace kit
