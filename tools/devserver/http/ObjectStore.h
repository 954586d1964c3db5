#pragma once
#include "devserver/common/OpenFile.h"
#include "devserver/http/WorldStore.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

namespace devserver {
class PrivateFolder;
}

namespace devserver {

class World;

// The object storage behind uploads: objects kept as files, written only with an upload token that the API
// handed out ("qiniu_token"). A token serves one upload within kTokenSeconds of being issued, and only while
// the session it was issued to lasts (a logout or a newer login of the account ends the user's tokens); a
// user holds at most kMaxTokensPerUser at once (a new one ends his oldest), and expired tokens are pruned,
// so tokens take memory by the users signed in, not by the asks. Keys are
// relative paths of letters, digits, "_", "-" and "." in segments joined by "/" (no empty, "." or ".."
// segment), at most kMaxKeyLength characters; objects are at most kMaxObjectBytes, and the objects of one
// user together at most quotaBytes() (an object replaced by the same key counts once).
//
// Every object lives under its uploader's own prefix ("u/<user id>/"): the key an upload names is stored
// below the prefix of the token's user (a key that already starts with that prefix keeps it), and the upload
// answers the stored key. No upload can replace another user's object or reach a path outside "u/", where
// the resource host keeps its own files.
//
// Memory holds only each object's owner and size; its bytes are read from its file when it is fetched. The
// files are in the folder of setFolder() (the state folder's "objects", the owner's only), and the world's
// store keeps which key, owner and size each holds; without a folder they go to a private temporary folder
// that goes with the store. The folder is held open and every file in it is reached through its descriptor,
// so a world's folder moved or swapped for a link while the server runs keeps its objects where they are. An upload's bytes are written to a file of their own beside the object's before
// its row is committed, and take the object's place once the row is stored: an upload the store refuses
// leaves the object's bytes, its size and the upload's token as they were.
//
// Uploads stop while the free space of the disk that holds the files is below diskReserveBytes() (with the
// upload's own bytes counted, and those of the uploads being written), so that the world's own writes (its
// database) go on when uploads have filled the disk: such an upload is refused with 507 and the reason.
//
// An upload's bytes are written, flushed to the disk and hashed on the store's writer thread, one upload at
// a time, while the store's thread goes on (put() with a completion); what decides whether it is stored is
// looked at on the store's thread before the bytes are written (a refused upload writes nothing) and again
// once they are on the disk (a token that ended or was spent meanwhile, or a quota that another upload of the
// user took, refuses it, and its bytes go). The bytes being written count in their user's quota and against
// the disk's reserve until then.
class ObjectStore : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kTokenSeconds = 3600;
    static constexpr int kMaxTokensPerUser = 8;
    static constexpr qint64 kDefaultDiskReserveBytes = 64 * 1024 * 1024;
    static constexpr int kMaxKeyLength = 200;
    static constexpr qint64 kMaxObjectBytes = 16 * 1024 * 1024;
    static constexpr qint64 kDefaultQuotaBytes = 64 * 1024 * 1024;

    struct Object {
        QByteArray bytes;
        QString ownerId;
        QByteArray contentType;
    };
    struct PutResult {
        int status = 200;       // 200 stored, 400 bad key or no bytes, 401 bad token, 413 too large or
                                // over the quota, 507 the disk's reserve reached, 503 no descriptor was
                                // left to write it with (the same upload may come again), 500 not written
        QString error;
        QString key;            // the stored key (under the uploader's prefix)
        QByteArray hash;        // stored: the bytes' SHA-1 in hex
    };
    // The first segment of every stored key.
    static inline const QString kUploadRoot = QStringLiteral("u/");

    explicit ObjectStore(World* world);
    ~ObjectStore() override;

    // A fresh token for that user's next upload (his oldest ends when he holds kMaxTokensPerUser).
    QString issueToken(const QString& userId);
    // Ends every token of that user (his session ended).
    void dropTokensOf(const QString& userId);
    // Tokens held, of all users.
    int tokenCount() const { return int(m_tokens.size()); }
    // The clock of the tokens' lifetime, in seconds since the epoch (the system's unless set).
    void setClock(std::function<qint64()> secondsSinceEpoch) { m_clock = std::move(secondsSinceEpoch); }

    // The free space that uploads leave on the disk of the objects' folder.
    qint64 diskReserveBytes() const { return m_diskReserveBytes; }
    void setDiskReserveBytes(qint64 bytes) { m_diskReserveBytes = bytes; }
    // Where the free space of a folder's disk is read (that of the held folder unless set; -1 when it cannot be
    // read).
    void setFreeSpaceSource(std::function<qint64(const QString& folder)> source) { m_freeSpace = std::move(source); }
    static qint64 freeSpaceOf(const QString& folder);
    // Stores an upload: its bytes are written and flushed on the writer thread, and `done` is called on the
    // store's thread once the object's row is committed in the world (or with the refusal, the bytes gone).
    // A store destroyed meanwhile calls nothing.
    void put(const QString& token, const QString& key, const QByteArray& bytes, std::function<void(PutResult)> done);
    // The same with the bytes written on the calling thread, and the row changed but not committed.
    PutResult put(const QString& token, const QString& key, const QByteArray& bytes);
    // Called on the writer thread before each upload's bytes are written (tests hold the writer with it).
    void setBeforeWrite(std::function<void()> hook) { m_beforeWrite = std::move(hook); }
    // The object with its bytes, read from its file.
    std::optional<Object> get(const QString& key) const;
    // The object's file open for reading, and its size; no file when there is no such object or its file
    // cannot be read (`error`, when given: why the system did not open it, 0 when there is no such object).
    OpenFile open(const QString& key, qint64* size, int* error = nullptr) const;
    // Whether the key names an object of that user.
    bool isOwnedBy(const QString& key, const QString& userId) const;
    // "u/<user id>/": where that user's uploads go.
    static QString prefixOf(const QString& userId);
    int count() const { return int(m_objects.size()); }
    // The bytes of that user's objects together.
    qint64 bytesOf(const QString& userId) const { return m_usedBytes.value(userId); }
    qint64 quotaBytes() const { return m_quotaBytes; }
    // The bytes of the uploads being written, of all users.
    qint64 writingBytes() const { return m_writingTotal; }
    void setQuotaBytes(qint64 bytes) { m_quotaBytes = bytes; }

    // Keeps the objects' files in the folder `name` of the world's folder (made when missing, the owner's
    // only, as are its files); false, with the reason in *error, when it cannot be made or opened, or it or a
    // file in it is a link (then nothing in it is changed).
    bool setFolder(const PrivateFolder& world, const QString& name, QString* error = nullptr);
    // The objects' keys, owners and sizes as rows of the world's store ("object/<key>"): all of them, one
    // row's content, and one object again from its row and file (none: removed).
    void saveTo(WorldStore::Rows& rows) const;
    std::optional<QByteArray> rowData(const QString& key) const;
    void loadRow(const QString& key, const std::optional<QByteArray>& data);
    void clear();

    static bool isValidKey(const QString& key);
    static QByteArray contentTypeOf(const QString& key);

private:
    struct Token {
        QString userId;
        qint64 issuedAt = 0;
    };
    static constexpr qint64 kPruneEverySeconds = 60;
    struct Meta {
        QString ownerId;
        qint64 size = 0;
    };
    // An upload let through to be written: the stored key, its owner, and the file its bytes go to first.
    struct Upload {
        QString token;
        QString key;
        QString ownerId;
        qint64 size = 0;
        QString pending;
        std::shared_ptr<const PrivateFolder> dir;
    };
    World* m_world;
    QHash<QString, Token> m_tokens;
    QHash<QString, QStringList> m_tokensOf;     // user id -> his tokens, oldest first
    qint64 m_prunedAt = 0;
    std::function<qint64()> m_clock;
    qint64 m_diskReserveBytes = kDefaultDiskReserveBytes;
    std::function<qint64(const QString&)> m_freeSpace;
    QHash<QString, Meta> m_objects;
    QHash<QString, qint64> m_usedBytes;     // owner -> bytes of his objects
    qint64 m_quotaBytes = kDefaultQuotaBytes;
    std::shared_ptr<const PrivateFolder> m_dir;    // the objects' folder, held (and by the uploads being written)
    std::unique_ptr<QTemporaryDir> m_scratch;  // the folder when none was given
    QHash<QString, QString> m_pending;         // key -> the file of its uploaded bytes waiting for the row's commit
    QHash<QString, qint64> m_writingBytes;     // owner -> bytes of his uploads being written
    qint64 m_writingTotal = 0;
    quint64 m_uploads = 0;                     // uploads let through, naming their files
    std::function<void()> m_beforeWrite;
    QThreadPool m_writer;                      // writes, flushes and hashes the uploads' bytes

    qint64 now() const;
    bool isExpired(const Token& token) const;
    void removeToken(const QString& token);
    // Drops the expired tokens of all users (at most once in kPruneEverySeconds).
    void pruneTokens();
    // The folder the files go to (the temporary one made when none was given); nullptr when none can be had.
    const PrivateFolder* folder();
    // The file of a stored key in the folder (named by the key's hash, so no key is a path).
    static QString fileOf(const QString& key);
    // Whether the upload may be written (nothing, and the upload reserved in its user's quota and against the
    // disk's reserve) or why not.
    std::optional<PutResult> admit(const QString& token, const QString& key, qsizetype size, Upload* upload);
    // Its bytes written (failure 0) or not (the system's error number, or -1), the upload is stored, its row
    // changed, or refused and its bytes removed.
    PutResult finish(const Upload& upload, int failure, const QByteArray& hash);
    // The user of a token that serves an upload now; empty when none.
    QString ownerOf(const QString& token) const;
    // Writes and flushes an upload's bytes to its file (removed when that fails) and hashes them: 0, or when
    // they are not on the disk the system's error number (-1 when it gave none). Any thread.
    static int write(const Upload& upload, const QByteArray& bytes, QByteArray* hash);
    void insert(const QString& key, const Meta& meta);
    void remove(const QString& key);
};

} // namespace devserver
