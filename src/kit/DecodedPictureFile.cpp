#include "kit/DecodedPictureFile.h"

#include "kit/PrivateFiles.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>

namespace kit {

namespace DecodedPictureFileDetail {

// Header: magic, then little-endian fields at fixed offsets, the rest zero.
constexpr char kMagic[8] = {'K', 'I', 'T', 'P', 'I', 'X', '\0', '\1'};
constexpr int kWidthAt = 8;
constexpr int kHeightAt = 12;
constexpr int kBytesPerLineAt = 16;
constexpr int kFormatAt = 20;
constexpr int kDensityAt = 24; // device pixel ratio x 100
constexpr int kSourceSizeAt = 32;
constexpr int kSourceModifiedAt = 40;

bool storable(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

// The stored number of a format, checked before it becomes one.
bool storableFormatNumber(quint32 number)
{
    return number == quint32(QImage::Format_RGB32) || number == quint32(QImage::Format_ARGB32_Premultiplied);
}

// The geometry a header describes.
struct Layout {
    int width = 0;
    int height = 0;
    qsizetype bytesPerLine = 0;
    QImage::Format format = QImage::Format_Invalid;
    qreal devicePixelRatio = 1;
};

// Checks a header (the first kHeaderBytes of a file of fileSize bytes) against the source it should come
// from; fills layout when it is sound.
bool readHeader(QByteArrayView header, qint64 fileSize, const DecodedPictureFile::Source& source, Layout* layout)
{
    constexpr int kHeaderBytes = DecodedPictureFile::kHeaderBytes;
    constexpr int kMaxSide = DecodedPictureFile::kMaxSide;
    if (header.size() < kHeaderBytes || std::memcmp(header.data(), kMagic, sizeof kMagic) != 0 || source.size < 0)
        return false;
    const auto field32 = [&header](int at) { return qFromLittleEndian<quint32>(header.data() + at); };
    const auto field64 = [&header](int at) { return qFromLittleEndian<qint64>(header.data() + at); };
    const quint32 width = field32(kWidthAt);
    const quint32 height = field32(kHeightAt);
    const quint32 bytesPerLine = field32(kBytesPerLineAt);
    const quint32 formatNumber = field32(kFormatAt);
    const quint32 density = field32(kDensityAt);
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || !storableFormatNumber(formatNumber)
        || bytesPerLine != width * 4 || density < 100 || density > 400)
        return false;
    const auto format = QImage::Format(formatNumber);
    if (fileSize != kHeaderBytes + qint64(bytesPerLine) * height)
        return false;
    if (field64(kSourceSizeAt) != source.size || field64(kSourceModifiedAt) != source.modifiedNs)
        return false;
    if (layout)
        *layout = {int(width), int(height), qsizetype(bytesPerLine), format, density / 100.0};
    return true;
}

// A file mapped into memory, for as long as a picture shows its pixels.
struct Mapping {
    void* address;
    size_t bytes;
};

void unmap(void* mapping)
{
    auto* m = static_cast<Mapping*>(mapping);
    ::munmap(m->address, m->bytes);
    delete m;
}

} // namespace DecodedPictureFileDetail

DecodedPictureFile::Source DecodedPictureFile::sourceOf(const QString& path)
{
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return {qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
}

QImage DecodedPictureFile::load(const QString& path, const Source& source)
{
    using namespace DecodedPictureFileDetail;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        return {};
    Layout layout;
    const qint64 fileSize = file.size();
    if (!readHeader(file.read(kHeaderBytes), fileSize, source, &layout))
        return {};
    // The picture is the file's pixels mapped read-only, with all their pages at once: nothing is copied, and
    // the memory is the file's cached pages, given back when the last copy of the picture goes. The file is
    // only ever replaced whole (PrivateFiles), so the mapped pixels stay as they are.
    void* mapped = ::mmap(nullptr, size_t(fileSize), PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.handle(), 0);
    if (mapped == MAP_FAILED)
        return {};
    auto* mapping = new Mapping {mapped, size_t(fileSize)};
    QImage image(static_cast<const uchar*>(mapped) + kHeaderBytes, layout.width, layout.height, layout.bytesPerLine,
                 layout.format, &unmap, mapping);
    if (image.isNull()) {
        unmap(mapping);
        return {};
    }
    image.setDevicePixelRatio(layout.devicePixelRatio);
    return image;
}

bool DecodedPictureFile::write(const QString& path, const Source& source, const QImage& image)
{
    using namespace DecodedPictureFileDetail;
    if (image.isNull() || !storable(image.format()) || image.width() > kMaxSide || image.height() > kMaxSide
        || source.size < 0)
        return false;
    const qsizetype lineBytes = qsizetype(image.width()) * 4;
    // The pixels go to the file from the picture itself when its lines lie end to end (no copy of a picture's
    // size to fault in first), else line by line into the copy.
    const bool whole = image.bytesPerLine() == lineBytes;
    QByteArray data(kHeaderBytes + (whole ? 0 : lineBytes * image.height()), '\0');
    char* out = data.data();
    std::memcpy(out, kMagic, sizeof kMagic);
    qToLittleEndian<quint32>(quint32(image.width()), out + kWidthAt);
    qToLittleEndian<quint32>(quint32(image.height()), out + kHeightAt);
    qToLittleEndian<quint32>(quint32(lineBytes), out + kBytesPerLineAt);
    qToLittleEndian<quint32>(quint32(image.format()), out + kFormatAt);
    qToLittleEndian<quint32>(quint32(qRound(image.devicePixelRatio() * 100)), out + kDensityAt);
    qToLittleEndian<qint64>(source.size, out + kSourceSizeAt);
    qToLittleEndian<qint64>(source.modifiedNs, out + kSourceModifiedAt);
    if (!whole)
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(out + kHeaderBytes + y * lineBytes, image.constScanLine(y), size_t(lineBytes));
    if (!PrivateFiles::makeFolder(QFileInfo(path).absolutePath()))
        return false;
    if (!whole)
        return PrivateFiles::write(path, data);
    const QByteArrayView pixels(reinterpret_cast<const char*>(image.constBits()), lineBytes * image.height());
    return PrivateFiles::write(path, {QByteArrayView(data), pixels});
}

} // namespace kit
