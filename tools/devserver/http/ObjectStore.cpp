/*
 * Stores uploaded objects as files named by their key's SHA-256 in a held folder, and lets only
 * short-lived per-user tokens upload. An upload first passes admit() on the store's thread, which
 * checks the token, key, size, quota and disk reserve and reserves the bytes in m_writingBytes and
 * m_writingTotal. write() then puts the bytes in a pending file, on the calling thread or on the
 * single writer thread. finish() releases the reservation, checks the token, quota and folder
 * again, and either removes the pending file or changes the object's row and renames the file into
 * place once the world commits. saveTo() and loadRow() keep m_objects in step with the world's
 * rows, and get() and open() read a file through the folder's descriptor.
 */
#include "devserver/http/ObjectStore.h"
#include "devserver/common/DescriptorBudget.h"
#include <cerrno>

#include "devserver/http/PrivateFolder.h"
#include "devserver/http/World.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace devserver {

namespace ObjectStoreDetail {

// Marks an upload's bytes waiting for their row's commit: admit() names such files, and
// setFolder() removes any left over.
const QLatin1String kPendingSuffix(".pending");

// An upload's file waiting for its commit: the key's SHA-256 in hex, the upload's number, then the suffix
// (without the number, as earlier runs named it).
bool isPendingUpload(const QString& name)
{
    // A hash followed by "-12.pending" matches, and so does a bare hash with ".pending"; an
    // object's own file is the bare hash with no suffix, so setFolder() keeps it.
    static const QRegularExpression kName(QStringLiteral("^[0-9a-f]{64}(-[0-9]+)?\\.pending$"));
    return kName.match(name).hasMatch();
}

} // namespace ObjectStoreDetail

// The world is the QObject parent, so the store is destroyed with it; m_world is used to change
// and commit object rows.
ObjectStore::ObjectStore(World* world) : QObject(world), m_world(world)
{
    // A token is its session's: the session's end (once stored) ends it.
    connect(world, &World::sessionEnded, this, &ObjectStore::dropTokensOf);
    // One upload is written at a time: the disk takes them no faster side by side.
    m_writer.setMaxThreadCount(1);
}

// Waiting keeps a writer task from using members that are already gone; a completion it queued to
// this object is not delivered once the object is destroyed.
ObjectStore::~ObjectStore()
{
    // No write goes on into a folder that goes with the store.
    m_writer.waitForDone();
}

// A clock given by setClock() replaces the system's.
qint64 ObjectStore::now() const
{
    return m_clock ? m_clock() : QDateTime::currentSecsSinceEpoch();
}

bool ObjectStore::isExpired(const Token& token) const
{
    // The comparison is strict: a token issued at t still serves at t + 3600 and is expired at t +
    // 3601.
    return now() - token.issuedAt > kTokenSeconds;
}

QString ObjectStore::issueToken(const QString& userId)
{
    // The token is "up-" followed by the hex of 24 random bytes, 48 characters.
    pruneTokens();
    quint32 words[6];
    QRandomGenerator::system()->fillRange(words);
    const QString token = QStringLiteral("up-") + QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
    // operator[] makes the user's list when it is missing. With kMaxTokensPerUser at 8, the ninth
    // issue drops the user's first token from both maps before the new one is appended.
    QStringList& mine = m_tokensOf[userId];
    while (mine.size() >= kMaxTokensPerUser)
        m_tokens.remove(mine.takeFirst());
    mine.append(token);
    m_tokens.insert(token, Token{userId, now()});
    return token;
}

void ObjectStore::dropTokensOf(const QString& userId)
{
    // take() also removes the user's entry, so a user with no tokens takes no memory; tokens that
    // expired but were not yet pruned go too.
    for (const QString& token : m_tokensOf.take(userId))
        m_tokens.remove(token);
}

void ObjectStore::removeToken(const QString& token)
{
    // Keeps both maps in step: the token leaves its user's list, and a list left empty leaves
    // m_tokensOf.
    const auto it = m_tokens.constFind(token);
    if (it == m_tokens.cend())
        return;
    const auto mine = m_tokensOf.find(it->userId);
    if (mine != m_tokensOf.end()) {
        mine->removeOne(token);
        if (mine->isEmpty())
            m_tokensOf.erase(mine);
    }
    // The erase comes last because it->userId is read above through the same iterator.
    m_tokens.erase(it);
}

void ObjectStore::pruneTokens()
{
    // Runs at most once per kPruneEverySeconds, and only from issueToken(); with m_prunedAt at 0,
    // the first call runs.
    if (now() - m_prunedAt < kPruneEverySeconds)
        return;
    m_prunedAt = now();
    // The expired tokens are gathered first, because removeToken() erases from m_tokens while it
    // is being iterated.
    QStringList expired;
    for (auto it = m_tokens.cbegin(); it != m_tokens.cend(); ++it)
        if (isExpired(*it))
            expired.append(it.key());
    for (const QString& token : expired)
        removeToken(token);
}

qint64 ObjectStore::freeSpaceOf(const QString& folder)
{
    struct statvfs disk;
    // Returns -1 when the folder's file system cannot be read; admit() refuses any negative free
    // space.
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return -1;
    // What an unprivileged writer may take.
    return qint64(disk.f_bavail) * qint64(disk.f_frsize);
}

bool ObjectStore::isValidKey(const QString& key)
{
    // "u/42/a.png" passes. "u//a" fails because the empty segment does not match the one-or-more
    // pattern. "u/../x" fails on "..". A key of 201 characters fails on its length.
    static const QRegularExpression kSegment(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    if (key.isEmpty() || key.size() > kMaxKeyLength)
        return false;
    for (const QString& segment : key.split(u'/')) {
        if (segment == QLatin1String(".") || segment == QLatin1String("..") || !kSegment.match(segment).hasMatch())
            return false;
    }
    return true;
}

QByteArray ObjectStore::contentTypeOf(const QString& key)
{
    // Decided only by the extension and case-insensitively: "A.JPG" gives image/jpeg, and an
    // unknown extension gives application/octet-stream.
    const QString lower = key.toLower();
    if (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg")))
        return "image/jpeg";
    if (lower.endsWith(QLatin1String(".png")))
        return "image/png";
    if (lower.endsWith(QLatin1String(".mp4")))
        return "video/mp4";
    if (lower.endsWith(QLatin1String(".mp3")))
        return "audio/mpeg";
    return "application/octet-stream";
}

QString ObjectStore::ownerOf(const QString& token) const
{
    const auto it = m_tokens.constFind(token);
    // An empty, unknown or expired token has no owner; an expired token stays in m_tokens until it
    // is pruned.
    return token.isEmpty() || it == m_tokens.constEnd() || isExpired(*it) ? QString() : it->userId;
}

std::optional<ObjectStore::PutResult> ObjectStore::admit(const QString& token, const QString& key, qsizetype size,
                                                         Upload* upload)
{
    // The checks run in a fixed order that decides the status (token 401, key 400, size 400 or
    // 413, quota 413, folder 500, disk 507). Only when they all pass is *upload filled and the
    // bytes reserved; a refusal reserves nothing.
    const QString owner = ownerOf(token);
    if (owner.isEmpty())
        return PutResult{401, QStringLiteral("invalid upload token"), {}, {}};
    const QString prefix = prefixOf(owner);
    // For owner "42": "a.png" is stored as "u/42/a.png", "u/42/a.png" is kept as it is, and
    // "u/7/a.png" becomes "u/42/u/7/a.png". The stored form must also be valid, so the length
    // limit applies after the prefix is added.
    const QString stored = key.startsWith(prefix) ? key : prefix + key;
    if (!isValidKey(key) || !isValidKey(stored))
        return PutResult{400, QStringLiteral("invalid key"), {}, {}};
    if (size == 0)
        return PutResult{400, QStringLiteral("invalid file size"), {}, {}};
    if (size > kMaxObjectBytes)
        return PutResult{413, QStringLiteral("file too large"), {}, {}};
    // value() gives size 0 for a new key, so a replaced object counts once. Quota 64 MB, user at
    // 60 MB including 10 MB at this key, 2 MB being written, new 12 MB: 60 - 10 + 2 + 12 = 64 is
    // not over the quota, so the upload passes.
    const qint64 replaced = m_objects.value(stored).size;
    if (bytesOf(owner) - replaced + m_writingBytes.value(owner) + size > m_quotaBytes)
        return PutResult{413, QStringLiteral("upload quota exceeded"), {}, {}};
    // folder() may make the temporary folder here, the first time an upload needs one.
    const PrivateFolder* dir = folder();
    if (!dir)
        return PutResult{500, QStringLiteral("object not written"), {}, {}};
    // The disk's last bytes are the world's: uploads stop at the reserve.
    const qint64 free = m_freeSpace ? m_freeSpace(dir->path()) : dir->freeSpace();
    // 100 MB free, 20 MB being written, a 20 MB upload and a 64 MB reserve: 100 - 20 - 20 = 60 is
    // below 64, so the upload gets 507.
    if (free < 0 || free - m_writingTotal - size < m_diskReserveBytes)
        return PutResult{507, QStringLiteral("the server's disk is nearly full: uploads are refused while less than "
                                             "%1 MB would be left free").arg(m_diskReserveBytes / (1024 * 1024)),
                         {}, {}};
    // finish() releases this reservation, whatever its outcome.
    m_writingBytes[owner] += size;
    m_writingTotal += size;
    *upload = Upload{token, stored, owner, size,
                     fileOf(stored) + u'-' + QString::number(++m_uploads) + ObjectStoreDetail::kPendingSuffix, m_dir};
    return std::nullopt;
}

int ObjectStore::write(const Upload& upload, const QByteArray& bytes, QByteArray* hash)
{
    // Uses only the Upload and the bytes, so it can run on the writer thread. It passes on
    // writeFile()'s error number, or -1 when that gave none.
    QString why;
    int code = 0;
    if (!upload.dir->writeFile(upload.pending, bytes, &why, &code)) {
        qWarning("devserver: %s", qPrintable(why));
        return code != 0 ? code : -1;
    }
    *hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
    return 0;
}

ObjectStore::PutResult ObjectStore::finish(const Upload& upload, int failure, const QByteArray& hash)
{
    // Must run on the store's thread exactly once per admitted upload, because it releases
    // admit()'s reservation before anything else.
    qint64& writing = m_writingBytes[upload.ownerId];
    writing -= upload.size;
    // Removing a zero entry keeps m_writingBytes to the users who are writing now.
    if (writing == 0)
        m_writingBytes.remove(upload.ownerId);
    m_writingTotal -= upload.size;
    // The process had no descriptor left to write with: the server is busy, and the upload may come again.
    if (DescriptorBudget::isShortOf(failure))
        return {503, QStringLiteral("the server is busy: try again"), {}, {}};
    if (failure != 0)
        return {500, QStringLiteral("object not written"), {}, {}};
    // What may have changed while the bytes were written: the token (ended with its session, spent by another
    // upload), the user's quota (another upload of his stored), the objects' folder.
    std::optional<PutResult> refusal;
    // An expired or dropped token has an empty owner and fails this check. The quota is checked
    // again without the bytes being written, which were just released.
    if (ownerOf(upload.token) != upload.ownerId)
        refusal = PutResult{401, QStringLiteral("invalid upload token"), {}, {}};
    else if (bytesOf(upload.ownerId) - m_objects.value(upload.key).size + upload.size > m_quotaBytes)
        refusal = PutResult{413, QStringLiteral("upload quota exceeded"), {}, {}};
    else if (upload.dir != m_dir)
        refusal = PutResult{500, QStringLiteral("object not written"), {}, {}};
    if (refusal) {
        // The pending file is removed from the folder it was written into, even if m_dir has
        // changed since.
        upload.dir->removeFile(upload.pending);
        return *refusal;
    }
    // m_pending records the file so that loadRow(), given the row back after a failed commit, can
    // delete it.
    m_world->change(WorldStore::rowName("object", upload.key));
    m_pending.insert(upload.key, upload.pending);
    insert(upload.key, Meta{upload.ownerId, upload.size});
    // Once the row is stored the bytes take the object's place (a failed commit puts the row back, and
    // loadRow() drops them) and the token is spent.
    m_world->afterCommit([this, upload] {
        removeToken(upload.token);
        m_pending.remove(upload.key);
        if (!m_dir || !m_dir->renameFile(upload.pending, fileOf(upload.key)))
            qWarning("devserver: the file of the object %s cannot be replaced", qPrintable(upload.key));
    });
    // The stored key is answered with its prefix. In the synchronous put() the row is changed
    // here, and committing it is the caller's job.
    return {200, QString(), upload.key, hash};
}

ObjectStore::PutResult ObjectStore::put(const QString& token, const QString& key, const QByteArray& bytes)
{
    // Every step runs on the calling thread, and nothing is committed.
    Upload upload;
    if (std::optional<PutResult> refusal = admit(token, key, bytes.size(), &upload))
        return *refusal;
    QByteArray hash;
    const int failure = write(upload, bytes, &hash);
    return finish(upload, failure, hash);
}

void ObjectStore::put(const QString& token, const QString& key, const QByteArray& bytes,
                      std::function<void(PutResult)> done)
{
    Upload upload;
    // admit() runs on the calling thread, so a refusal reaches `done` before put() returns.
    if (std::optional<PutResult> refusal = admit(token, key, bytes.size(), &upload)) {
        done(*refusal);
        return;
    }
    // The store waits for its writer before it goes, so the completion finds it.
    m_writer.start([this, upload, bytes, done = std::move(done), before = m_beforeWrite] {
        if (before)
            before();
        QByteArray hash;
        const int failure = write(upload, bytes, &hash);
        // The result goes back through a queued call with this as context, so finish() and the
        // commit run on the store's thread.
        QMetaObject::invokeMethod(this, [this, upload, failure, hash, done] {
            PutResult result = finish(upload, failure, hash);
            // Only a stored upload is committed; a failed commit turns the answer into 500.
            if (result.status == 200 && !m_world->commit())
                result = {500, QStringLiteral("object not stored"), {}, {}};
            done(result);
        }, Qt::QueuedConnection);
    });
}

void ObjectStore::insert(const QString& key, const Meta& meta)
{
    // Keeps m_usedBytes in step with the objects: if user A's 5 MB object at this key is replaced
    // by user B's 3 MB one, A drops by 5 MB and B grows by 3 MB.
    const auto old = m_objects.constFind(key);
    if (old != m_objects.constEnd())
        m_usedBytes[old->ownerId] -= old->size;
    m_objects.insert(key, meta);
    m_usedBytes[meta.ownerId] += meta.size;
}

bool ObjectStore::isOwnedBy(const QString& key, const QString& userId) const
{
    const auto it = m_objects.constFind(key);
    // Both the recorded owner and the key's prefix must be the user's; an empty user id owns
    // nothing.
    return it != m_objects.constEnd() && !userId.isEmpty() && it->ownerId == userId && key.startsWith(prefixOf(userId));
}

QString ObjectStore::prefixOf(const QString& userId)
{
    // For user "42", this gives "u/42/".
    return kUploadRoot + userId + u'/';
}

bool ObjectStore::setFolder(const PrivateFolder& world, const QString& name, QString* error)
{
    // No upload is being written while the folder changes.
    m_writer.waitForDone();
    std::unique_ptr<PrivateFolder> dir = world.openFolder(name, error);
    if (!dir)
        return false;
    // An object's file that is a link refuses the folder before anything in it is changed.
    const QStringList names = dir->names();
    for (const QString& name : names) {
        if (dir->kindOf(name) == PrivateFolder::Kind::Link) {
            if (error)
                *error = dir->linkRefusal(name);
            return false;
        }
    }
    // Files written before the folder was the owner's only become his only too; an upload's bytes that a
    // stopped run left waiting for their commit were never stored (a file of another name is not ours to
    // remove).
    for (const QString& name : names) {
        // Folders, links and other kinds of entry are skipped. A failure to tighten a file does
        // not refuse the folder.
        if (dir->kindOf(name) != PrivateFolder::Kind::File)
            continue;
        if (ObjectStoreDetail::isPendingUpload(name))
            dir->removeFile(name);
        else
            dir->tightenFile(name, nullptr);
    }
    m_dir = std::move(dir);
    // The temporary folder is deleted only after m_dir no longer points into it.
    m_scratch.reset();
    return true;
}

const PrivateFolder* ObjectStore::folder()
{
    // Made lazily under the system temp path when no folder was set. If it cannot be made, nullptr
    // is returned (admit() answers 500), and the next call tries again.
    if (!m_dir) {
        auto scratch = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("devserver-objects-XXXXXX")));
        if (scratch->isValid()) {
            QString why;
            m_dir = PrivateFolder::open(scratch->path(), PrivateFolder::Existing::MadePrivate, &why);
            if (m_dir)
                m_scratch = std::move(scratch);
            else
                qWarning("devserver: no folder for the uploaded objects: %s", qPrintable(why));
        }
    }
    return m_dir.get();
}

QString ObjectStore::fileOf(const QString& key)
{
    // The name is always 64 hex characters, so no slash or ".." in a key reaches the file system.
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

void ObjectStore::saveTo(WorldStore::Rows& rows) const
{
    // rowData() cannot be empty here, because each key comes from m_objects.
    for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it)
        rows.insert(WorldStore::rowName("object", it.key()), *rowData(it.key()));
}

std::optional<QByteArray> ObjectStore::rowData(const QString& key) const
{
    const auto it = m_objects.constFind(key);
    if (it == m_objects.cend())
        return std::nullopt;
    // Example: {"owner":"42","size":1024} in compact JSON.
    return QJsonDocument(QJsonObject{{"owner", it->ownerId}, {"size", it->size}}).toJson(QJsonDocument::Compact);
}

void ObjectStore::loadRow(const QString& key, const std::optional<QByteArray>& data)
{
    // A row put back (its commit failed) drops the upload that waited for it.
    const QString pending = m_pending.take(key);
    if (!pending.isEmpty() && m_dir)
        m_dir->removeFile(pending);
    if (!data) {
        remove(key);
        return;
    }
    const QJsonObject meta = QJsonDocument::fromJson(*data).object();
    // The size comes from the file on disk, not from the row. A row whose key is invalid or whose
    // file is missing is skipped with a warning, and memory keeps whatever it held for that key.
    const qint64 size = m_dir ? m_dir->fileSize(fileOf(key)) : -1;
    if (!isValidKey(key) || size < 0) {
        qWarning("devserver: the object %s has no file", qPrintable(key));
        return;
    }
    // A row without "owner" gives an empty owner.
    insert(key, Meta{meta.value("owner").toString(), size});
}

void ObjectStore::remove(const QString& key)
{
    // An unknown key changes nothing; a known one takes its size off its owner's total.
    const auto it = m_objects.constFind(key);
    if (it == m_objects.constEnd())
        return;
    m_usedBytes[it->ownerId] -= it->size;
    m_objects.erase(it);
}

void ObjectStore::clear()
{
    // Only the objects and their totals are cleared; tokens, pending files and the reservations of
    // uploads being written stay.
    m_objects.clear();
    m_usedBytes.clear();
}

std::optional<ObjectStore::Object> ObjectStore::get(const QString& key) const
{
    qint64 size = 0;
    // The size comes from fstat() of the opened file, and exactly that many bytes are read.
    const OpenFile file = open(key, &size);
    if (!file)
        return std::nullopt;
    return Object{file.readAll(size), m_objects.value(key).ownerId, contentTypeOf(key)};
}

OpenFile ObjectStore::open(const QString& key, qint64* size, int* error) const
{
    // Cleared first, so "no such object" reports 0 while a failed openat() reports its errno.
    if (error)
        *error = 0;
    if (!m_objects.contains(key) || !m_dir)
        return {};
    // An object's file is never read through a link.
    OpenFile file(::openat(m_dir->descriptor(), QFile::encodeName(fileOf(key)).constData(),
                           O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file && error)
        *error = errno;
    struct stat st;
    if (!file || ::fstat(file.fd(), &st) != 0) {
        qWarning("devserver: the file of the object %s cannot be read", qPrintable(key));
        return {};
    }
    *size = qint64(st.st_size);
    return file;
}

} // namespace devserver
