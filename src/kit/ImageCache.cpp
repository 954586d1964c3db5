#include "kit/ImageCache.h"

#include "kit/Clock.h"
#include "kit/DecodedPictureFile.h"
#include "kit/PrivateFiles.h"
#include "kit/Resources.h"
#include "kit/NetworkAccessManager.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <utility>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace kit {

namespace ImageCacheDetail {

constexpr qint64 kDefaultMemoryBytes = 96LL * 1024 * 1024;

int costOf(const QImage& img)
{
    return int(qMax<qint64>(1, img.sizeInBytes() / 1024)); // kilobytes
}

QImage decode(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QImage img = reader.read();
    if (!img.isNull() && img.format() != QImage::Format_ARGB32_Premultiplied
        && img.format() != QImage::Format_RGB32)
        img = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                        : QImage::Format_RGB32);
    return img;
}

// `image` smoothly scaled to `size` on one thread. Qt spreads the smooth scaling of a large picture over the
// global thread pool, starting as many threads as there are cores, unless it runs on one of the pool's own:
// for a full-screen picture that costs four to five times the processor time of one thread doing it all,
// and takes longer. Run as one task of the pool it stays on that thread (the same pixels); where the pool
// has no thread to spare, here. Once the application is going the pool is gone (it is null then), and a
// picture still being decoded is scaled here.
QImage scaledOnOneThread(const QImage& image, const QSize& size)
{
    const auto scale = [&image, size] { return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); };
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool || pool->contains(QThread::currentThread()))
        return scale();
    QImage scaled;
    QSemaphore done;
    if (!pool->tryStart([&scaled, &done, &scale] {
            scaled = scale();
            done.release();
        }))
        return scale();
    done.acquire();
    return scaled;
}

// A picture of a huge page or more (a full-screen picture at twice the points) in memory of its own, in huge
// pages where the system gives them: its pixels then cost the process a few page faults instead of one for
// every 4 KB (a thousand for a full-screen picture, which were most of the time its decoding took). The memory
// is given back whole when the last copy of the picture goes. Null for a smaller picture, or when none is had.
QImage imageInHugePages(const QSize& size, QImage::Format format)
{
#ifdef __linux__
    constexpr quintptr kHugePage = 2 * 1024 * 1024;
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.isEmpty() || depth <= 0 || size.width() > 32768 || size.height() > 32768)
        return {};
    const qsizetype bytesPerLine = (qsizetype(size.width()) * depth + 31) / 32 * 4;
    const quintptr bytes = quintptr(bytesPerLine) * quintptr(size.height());
    if (bytes < kHugePage)
        return {};
    const quintptr length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    // One huge page more than needed, so that the picture starts on a huge-page boundary; the rest goes back.
    void* mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return {};
    const quintptr from = reinterpret_cast<quintptr>(mapped);
    const quintptr start = (from + kHugePage - 1) & ~(kHugePage - 1);
    if (start > from)
        munmap(mapped, start - from);
    munmap(reinterpret_cast<void*>(start + length), from + kHugePage - start);
    madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    auto* region = new std::pair<void*, size_t>(reinterpret_cast<void*>(start), size_t(length));
    return QImage(reinterpret_cast<uchar*>(start), size.width(), size.height(), bytesPerLine, format,
                  [](void* info) {
                      auto* mappedRegion = static_cast<std::pair<void*, size_t>*>(info);
                      munmap(mappedRegion->first, mappedRegion->second);
                      delete mappedRegion;
                  },
                  region);
#else
    Q_UNUSED(size);
    Q_UNUSED(format);
    return {};
#endif
}

QImage readFile(const QString& path, bool bySuffix)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (bySuffix) {
        // The reader for the file's own format only: asking every installed format plugin whether it
        // reads the file loads them all (and their libraries) the first time.
        reader.setFormat(QFileInfo(path).suffix().toLower().toLatin1());
        reader.setAutoDetectImageFormat(false);
    }
    // The reader fills a picture of the size and format it reads into as it is.
    QImage large = imageInHugePages(reader.size(), reader.imageFormat());
    if (large.isNull())
        return reader.read();
    if (!reader.read(&large))
        return {};
    return large;
}

QImage loadFile(const QString& path)
{
    QImage img = readFile(path, true);
    if (img.isNull())
        img = readFile(path, false); // a file whose name does not tell its format
    if (img.isNull())
        return img;
    if (img.format() != QImage::Format_ARGB32_Premultiplied && img.format() != QImage::Format_RGB32)
        img = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const QString base = QFileInfo(path).completeBaseName();
    if (base.endsWith(QLatin1String("@3x")))
        img.setDevicePixelRatio(3);
    else if (base.endsWith(QLatin1String("@2x")))
        img.setDevicePixelRatio(2);
    return img;
}

// The file a picture is read from for a screen of `pixelRatio` device pixels per point: where the screen has
// one pixel per point or fewer, the file at one pixel per point beside a denser one ("x@2x.png" ->
// "x@1x.png") when there is one, which decodes in a fraction of the time and needs no scaling; else `path`.
QString fileForPixelRatio(const QString& path, qreal pixelRatio)
{
    if (pixelRatio <= 0 || pixelRatio > 1
        || !(path.endsWith(QLatin1String("@2x.png")) || path.endsWith(QLatin1String("@3x.png"))))
        return path;
    const QString small = path.chopped(7) + QLatin1String("@1x.png");
    return QFileInfo(small).isFile() ? small : path;
}

// A launch picture: read from its decoded copy on disk when there is one for this version of the file, else
// decoded and its decoded copy written for the next launch (only decoded without `decodedPath`). The picture
// is handed over before the copy is written: the screen that waits for it does not wait for the disk too.
void loadFileKeptDecoded(const QString& path, const QString& decodedPath, qreal pixelRatio, std::promise<QImage>& result)
{
    if (decodedPath.isEmpty()) {
        result.set_value(ImageCache::atPixelRatio(loadFile(path), pixelRatio));
        return;
    }
    const DecodedPictureFile::Source source = DecodedPictureFile::sourceOf(path);
    const QImage copy = DecodedPictureFile::load(decodedPath, source);
    if (!copy.isNull()) {
        result.set_value(copy);
        return;
    }
    const QImage img = ImageCache::atPixelRatio(loadFile(path), pixelRatio);
    result.set_value(img);
    if (!img.isNull())
        DecodedPictureFile::write(decodedPath, source, img);
}

} // namespace ImageCacheDetail

ImageCache& ImageCache::shared()
{
    static QPointer<ImageCache> instance;
    if (!instance)
        instance = new ImageCache(QCoreApplication::instance());
    return *instance;
}

ImageCache::ImageCache(QObject* parent)
    : QObject(parent), m_preloader(new QThreadPool(this)), m_onceDecoder(new QThreadPool(this))
{
    // The pictures of a launch's first frames are decoded two at a time: a thread costs more to start than
    // a decoded copy takes to read, and a first launch's two pictures to decode (the launch picture and the
    // guide's first page) still decode side by side.
    m_preloader->setMaxThreadCount(2);
    // One thread decodes the pictures held by one view: the C library gives each thread that allocates a
    // heap of its own, whose top it keeps after the pictures made there are freed, so one heap at the most
    // keeps a picture's worth.
    m_onceDecoder->setMaxThreadCount(1);
    m_memory.setMaxCost(int(ImageCacheDetail::kDefaultMemoryBytes / 1024));
    m_diskDir = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("images"));
}

void ImageCache::setMemoryLimit(qint64 bytes)
{
    m_memory.setMaxCost(int(qMax<qint64>(1, bytes / 1024)));
}

QString ImageCache::diskCacheDir() const
{
    return m_diskDir;
}

QImage ImageCache::imageNamed(const QString& name)
{
    if (name.isEmpty())
        return {};
    ImageCache& self = shared();
    const QString key = QStringLiteral("name:") + name;
    if (QImage* img = self.m_memory.object(key))
        return *img;
    if (self.m_missingNames.contains(name))
        return {};
    const QImage img = self.takePreloadOrRead(name);
    if (img.isNull()) {
        self.m_missingNames.insert(name);
        return {};
    }
    self.m_memory.insert(key, new QImage(img), ImageCacheDetail::costOf(img));
    return img;
}

QImage ImageCache::cachedImageNamed(const QString& name)
{
    if (QImage* img = shared().m_memory.object(QStringLiteral("name:") + name))
        return *img;
    return {};
}

QImage ImageCache::imageWithContentsOfNamed(const QString& name)
{
    return name.isEmpty() ? QImage() : shared().takePreloadOrRead(name);
}

QImage ImageCache::takePreloadOrRead(const QString& name)
{
    if (const auto pending = m_preloading.constFind(name); pending != m_preloading.constEnd()) {
        const QImage img = pending->get();
        m_preloading.erase(pending);
        return img;
    }
    const QString path = resourcePath(name);
    return path.isEmpty() ? QImage() : ImageCacheDetail::loadFile(path);
}

QImage ImageCache::atPixelRatio(const QImage& image, qreal pixelRatio)
{
    const qreal own = image.devicePixelRatio();
    if (image.isNull() || pixelRatio <= 0 || own <= pixelRatio)
        return image;
    const QSize pixels = (QSizeF(image.size()) * (pixelRatio / own)).toSize().expandedTo(QSize(1, 1));
    QImage scaled = ImageCacheDetail::scaledOnOneThread(image, pixels);
    scaled.setDevicePixelRatio(pixelRatio);
    return scaled;
}

void ImageCache::preloadNamed(const QStringList& names, qreal pixelRatio, DecodedCopy copy)
{
    ImageCache& self = shared();
    for (const QString& name : names) {
        if (name.isEmpty() || self.m_preloading.contains(name) || self.m_missingNames.contains(name)
            || self.m_memory.contains(QStringLiteral("name:") + name))
            continue;
        const QString path = ImageCacheDetail::fileForPixelRatio(resourcePath(name), pixelRatio);
        if (path.isEmpty())
            continue;
        const QString decoded = copy == DecodedCopy::Kept ? self.decodedPathFor(path, pixelRatio) : QString();
        auto result = std::make_shared<std::promise<QImage>>();
        self.m_preloading.insert(name, result->get_future().share());
        self.m_preloader->start([result, path, decoded, pixelRatio] {
            ImageCacheDetail::loadFileKeptDecoded(path, decoded, pixelRatio, *result);
        });
    }
}

bool ImageCache::isPreloading(const QString& name)
{
    const ImageCache& self = shared();
    const auto pending = self.m_preloading.constFind(name);
    return pending != self.m_preloading.constEnd()
        && pending->wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void ImageCache::loadNamed(const QString& name, QObject* context, Completion completion)
{
    const QString key = QStringLiteral("name:") + name;
    if (QImage* img = m_memory.object(key)) {
        if (completion)
            completion(*img);
        return;
    }
    if (name.isEmpty() || m_missingNames.contains(name)) {
        if (completion)
            completion(QImage());
        return;
    }
    Waiter w;
    w.context = context;
    w.hasContext = context != nullptr;
    w.completion = std::move(completion);
    const bool first = !m_waiting.contains(key);
    m_waiting[key].append(std::move(w));
    if (!first)
        return;
    // A preload of the same picture is joined rather than repeated; one that has finished is delivered at once.
    const std::shared_future<QImage> preload = m_preloading.take(name);
    if (preload.valid() && preload.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        deliverNamed(key, name, preload.get());
        return;
    }
    const QString path = preload.valid() ? QString() : resourcePath(name);
    if (!preload.valid() && path.isEmpty()) {
        deliverNamed(key, name, QImage());
        return;
    }
    QPointer<ImageCache> self(this);
    QThreadPool::globalInstance()->start([self, key, name, path, preload] {
        const QImage img = preload.valid() ? preload.get() : ImageCacheDetail::loadFile(path);
        if (!self)
            return;
        QMetaObject::invokeMethod(self.data(), [self, key, name, img] {
            if (self)
                self->deliverNamed(key, name, img);
        }, Qt::QueuedConnection);
    });
}

void ImageCache::loadNamedOnce(const QString& name, qreal pixelRatio, QObject* context, Completion completion)
{
    const std::shared_future<QImage> preload = m_preloading.take(name);
    const QString path = preload.valid() || name.isEmpty()
        ? QString()
        : ImageCacheDetail::fileForPixelRatio(resourcePath(name), pixelRatio);
    QPointer<ImageCache> self(this);
    QPointer<QObject> receiver(context);
    const bool hasContext = context != nullptr;
    m_onceDecoder->start([self, receiver, hasContext, completion, preload, path, pixelRatio] {
        const QImage decoded = preload.valid() ? preload.get()
                               : path.isEmpty() ? QImage()
                                                : ImageCacheDetail::loadFile(path);
        const QImage img = atPixelRatio(decoded, pixelRatio);
        const bool scaled = img.sizeInBytes() < decoded.sizeInBytes();
        if (!self)
            return;
        QMetaObject::invokeMethod(self.data(), [self, receiver, hasContext, completion, img, scaled] {
            if (self && scaled)
                self->returnFreedMemorySoon();
            if (completion && (!hasContext || receiver))
                completion(img);
        }, Qt::QueuedConnection);
    });
}

void ImageCache::returnFreedMemorySoon()
{
#ifdef __GLIBC__
    if (m_returnPending)
        return;
    m_returnPending = true;
    Clock::shared().afterDelay(this, kReturnFreedMemoryDelayMs, [this] {
        m_returnPending = false;
        malloc_trim(0);
    });
#endif
}

QString ImageCache::decodedPathFor(const QString& path, qreal pixelRatio) const
{
    QByteArray key = path.toUtf8();
    if (pixelRatio > 0)
        key += '@' + QByteArray::number(pixelRatio);
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex();
    return QDir(m_diskDir).filePath(QStringLiteral("decoded/") + QString::fromLatin1(hash));
}

QString ImageCache::keyFor(const QUrl& url)
{
    return QStringLiteral("url:") + url.toString(QUrl::FullyEncoded);
}

QString ImageCache::diskPathFor(const QString& key) const
{
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(m_diskDir).filePath(QString::fromLatin1(hash));
}

QImage ImageCache::cachedImage(const QUrl& url) const
{
    if (QImage* img = m_memory.object(keyFor(url)))
        return *img;
    return {};
}

int ImageCache::load(const QUrl& url, QObject* context, Completion completion)
{
    return load(url, context, std::move(completion), {});
}

int ImageCache::load(const QUrl& url, QObject* context, Completion completion, Progress progress)
{
    const int id = ++m_lastId;
    const QString scheme = url.scheme().toLower();
    const bool valid = url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    if (!valid) {
        // Only web addresses are fetched; anything else is a missing picture.
        if (completion) {
            QPointer<QObject> ctx(context);
            const bool hasContext = context != nullptr;
            QMetaObject::invokeMethod(this, [completion, ctx, hasContext] {
                if (!hasContext || ctx)
                    completion(QImage());
            }, Qt::QueuedConnection);
        }
        return id;
    }
    const QString key = keyFor(url);
    if (QImage* img = m_memory.object(key)) {
        if (completion)
            completion(*img);
        return id;
    }
    Waiter w;
    w.id = id;
    w.context = context;
    w.hasContext = context != nullptr;
    w.completion = std::move(completion);
    w.progress = std::move(progress);
    const bool first = !m_waiting.contains(key);
    m_waiting[key].append(std::move(w));
    m_idToKey.insert(id, key);
    if (first)
        readFromDisk(key, url);
    return id;
}

void ImageCache::cancel(int id)
{
    const QString key = m_idToKey.take(id);
    if (key.isEmpty())
        return;
    auto it = m_waiting.find(key);
    if (it == m_waiting.end())
        return;
    for (int i = 0; i < it->size(); ++i) {
        if ((*it)[i].id == id) {
            it->removeAt(i);
            break;
        }
    }
    if (!it->isEmpty())
        return;
    m_waiting.erase(it);
    if (QPointer<QNetworkReply> reply = m_downloads.take(key))
        reply->abort();
}

void ImageCache::readFromDisk(const QString& key, const QUrl& url)
{
    const QString path = diskPathFor(key);
    QPointer<ImageCache> self(this);
    QThreadPool::globalInstance()->start([self, key, url, path] {
        QImage img;
        if (QFileInfo::exists(path))
            img = ImageCacheDetail::loadFile(path);
        if (!self)
            return;
        QMetaObject::invokeMethod(self.data(), [self, key, url, img] {
            if (!self)
                return;
            if (!img.isNull())
                self->deliver(key, img);
            else if (self->m_waiting.contains(key))
                self->download(key, url);
        }, Qt::QueuedConnection);
    });
}

void ImageCache::download(const QString& key, const QUrl& url)
{
    if (!m_network)
        m_network = new NetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    m_downloads.insert(key, reply);
    connect(reply, &QNetworkReply::downloadProgress, this, [this, key, reply](qint64 received, qint64 expected) {
        if (received > kMaxDownloadBytes) {
            reply->abort();
            return;
        }
        const QList<Waiter> waiters = m_waiting.value(key);
        for (const Waiter& w : waiters)
            if (w.progress && (!w.hasContext || w.context))
                w.progress(received, expected);
    });
    connect(reply, &QNetworkReply::finished, this, [this, key, reply] { onDownloaded(key, reply); });
}

void ImageCache::onDownloaded(const QString& key, QNetworkReply* reply)
{
    reply->deleteLater();
    if (m_downloads.value(key) == reply)
        m_downloads.remove(key);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || (status != 0 && (status < 200 || status >= 300))) {
        deliver(key, QImage());
        return;
    }
    const QByteArray data = reply->readAll();
    const QString path = diskPathFor(key);
    const QString dir = m_diskDir;
    QPointer<ImageCache> self(this);
    QThreadPool::globalInstance()->start([self, key, data, path, dir] {
        const QImage img = ImageCacheDetail::decode(data);
        // Pictures show what the user looked at: kept private like the other session files.
        if (!img.isNull() && PrivateFiles::makeFolder(dir))
            PrivateFiles::write(path, data);
        if (!self)
            return;
        QMetaObject::invokeMethod(self.data(), [self, key, img] {
            if (self)
                self->deliver(key, img);
        }, Qt::QueuedConnection);
    });
}

void ImageCache::remember(const QString& key, const QImage& image)
{
    if (!image.isNull())
        m_memory.insert(key, new QImage(image), ImageCacheDetail::costOf(image));
}

void ImageCache::deliverNamed(const QString& key, const QString& name, const QImage& image)
{
    if (image.isNull())
        m_missingNames.insert(name);
    deliver(key, image);
}

void ImageCache::deliver(const QString& key, const QImage& image)
{
    remember(key, image);
    const QList<Waiter> waiters = m_waiting.take(key);
    for (const Waiter& w : waiters) {
        m_idToKey.remove(w.id);
        if (!w.completion || (w.hasContext && !w.context))
            continue;
        w.completion(image);
    }
}

void ImageCache::clearMemory()
{
    m_memory.clear();
    m_missingNames.clear();
}

void ImageCache::clearDisk()
{
    // A decoded copy still being written would land after the clearing.
    m_preloader->waitForDone();
    QDir(m_diskDir).removeRecursively();
}

} // namespace kit
