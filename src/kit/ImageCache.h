#pragma once
#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <future>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QThreadPool;

namespace kit {

// Pictures by name (the application's resources) and by address (downloaded), with a memory cache for both
// and a disk cache for downloads under the cache location (the user's alone: folder 0700, files 0600).
// Nothing here blocks the main thread: files are read and pictures decoded on worker threads, results arrive
// on the main thread. A picture that is missing or fails to load is a null image, never an error.
class ImageCache : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const QImage& image)>; // null image on failure
    // Bytes received so far and expected in all (-1 when the server did not say).
    using Progress = std::function<void(qint64 received, qint64 expected)>;

    static ImageCache& shared();

    // A named resource picture ("lv3", "temp_userImg"), kept in memory; null when there is none. A file
    // named "name@2x.png" carries a device pixel ratio of 2 (its size in points is half its pixels).
    static QImage imageNamed(const QString& name);
    // The named picture when it is in memory already, else null (nothing is read).
    static QImage cachedImageNamed(const QString& name);
    // The same picture read from its file on every call (or taken from its preload) and kept nowhere, so its
    // memory goes with the views that show it (for pictures shown once).
    static QImage imageWithContentsOfNamed(const QString& name);
    // Starts decoding named pictures on worker threads, so that imageNamed finds them ready (for the
    // pictures of the first frame, while the launch runs). Each is also kept decoded on disk beside the
    // downloads (DecodedPictureFile), so that the next launch reads it instead of decoding it. Main thread.
    // With `pixelRatio` (device pixels per point of the screen they are shown on; Window::shownPixelRatio),
    // a picture with more pixels per point is kept at that ratio, scaled once on the worker thread: a
    // full-screen picture then lands one pixel per device pixel and is copied onto the screen as it is,
    // instead of being resampled, or its resampled copy made, in the frames that show it.
    // A picture with a file at one pixel per point beside its denser one ("x@1x.png" beside "x@2x.png") is
    // read from that file for a screen of one pixel per point.
    // A picture shown at one launch only (a page of the guide) is kept by no decoded copy.
    enum class DecodedCopy { Kept, None };
    static void preloadNamed(const QStringList& names, qreal pixelRatio = 0, DecodedCopy copy = DecodedCopy::Kept);
    // Whether a preload of the named picture is still decoding (taking it now would wait).
    static bool isPreloading(const QString& name);
    // `image` at `pixelRatio` device pixels per point when it has more, its size in points kept (rounded to
    // whole pixels); as it is otherwise.
    static QImage atPixelRatio(const QImage& image, qreal pixelRatio);
    // The named picture without blocking: from memory, or from a preload that has finished, at once (completion
    // runs before loadNamed returns), else decoded on a worker thread and delivered on the main thread (null
    // when there is none). The completion is dropped when context (optional) is destroyed first.
    void loadNamed(const QString& name, QObject* context, Completion completion);
    // The named picture for a view that shows it for a while and holds it alone (a guide's pages): decoded
    // on a worker thread (or taken from its preload), at `pixelRatio` when it has more pixels per point
    // (atPixelRatio; from its file at one pixel per point where preloadNamed would take that), kept neither in
    // memory nor on disk, and delivered on the main thread, never before loadNamedOnce returns (null when there
    // is none). The completion is dropped when context (optional) is destroyed first.
    void loadNamedOnce(const QString& name, qreal pixelRatio, QObject* context, Completion completion);

    // Loads the picture at an http(s) address: from memory at once (completion runs before load returns),
    // else from disk or the network later. Requests for the same address share one download. The completion
    // is dropped when context (optional) is destroyed first. Returns an id for cancel().
    int load(const QUrl& url, QObject* context, Completion completion);
    // The same, telling progress while the picture downloads (not when it comes from memory or disk).
    int load(const QUrl& url, QObject* context, Completion completion, Progress progress);
    // Drops the request: its completion and progress are not called. When nobody waits for the picture any
    // more, its download is aborted.
    void cancel(int id);
    // Downloads running now.
    int downloadCount() const { return int(m_downloads.size()); }
    // The picture in the memory cache, or null.
    QImage cachedImage(const QUrl& url) const;
    // Puts a picture into the memory cache under an address, as if it had been downloaded (screenshots
    // that show network pictures without a network).
    void storeImage(const QUrl& url, const QImage& image) { remember(keyFor(url), image); }

    void clearMemory();
    void clearDisk();
    QString diskCacheDir() const;
    // Largest decoded size of the memory cache, in bytes.
    void setMemoryLimit(qint64 bytes);
    static constexpr qint64 kMaxDownloadBytes = 20 * 1024 * 1024;
    static constexpr int kTransferTimeoutMs = 30000;

private:
    explicit ImageCache(QObject* parent = nullptr);
    struct Waiter {
        int id = 0;
        QPointer<QObject> context;
        bool hasContext = false;
        Completion completion;
        Progress progress;
    };
    static QString keyFor(const QUrl& url);
    // The named picture from its preload (which ends there) when one runs, else read from its file.
    QImage takePreloadOrRead(const QString& name);
    QString diskPathFor(const QString& key) const;
    // Where the decoded copy of the picture file at path is kept (at pixelRatio when it is above 0).
    QString decodedPathFor(const QString& path, qreal pixelRatio) const;
    void readFromDisk(const QString& key, const QUrl& url);
    void download(const QString& key, const QUrl& url);
    void onDownloaded(const QString& key, QNetworkReply* reply);
    void deliver(const QString& key, const QImage& image);
    // deliver() for a named picture; a null one is remembered as missing.
    void deliverNamed(const QString& key, const QString& name, const QImage& image);
    void remember(const QString& key, const QImage& image);
    // A picture scaled down after decoding leaves its full-size decode freed in the C library's heaps, which
    // keep freed blocks that size for later use, also in the heaps of worker threads where no later picture
    // may come: a moment later (once for a burst of pictures) they give their free memory back.
    void returnFreedMemorySoon();
    static constexpr int kReturnFreedMemoryDelayMs = 500;

    QNetworkAccessManager* m_network = nullptr;
    QCache<QString, QImage> m_memory;
    QHash<QString, QList<Waiter>> m_waiting;
    QHash<int, QString> m_idToKey;
    QHash<QString, QPointer<QNetworkReply>> m_downloads;
    QSet<QString> m_missingNames;
    QHash<QString, std::shared_future<QImage>> m_preloading;
    // The preloads' threads: each preload hands its picture over, then may still write its decoded copy.
    QThreadPool* m_preloader;
    QString m_diskDir;
    int m_lastId = 0;
    bool m_returnPending = false;
    QThreadPool* m_onceDecoder; // loadNamedOnce's
};

} // namespace kit
