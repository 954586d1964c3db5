#pragma once
#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace kit {

// A picture kept decoded on disk, its pixels laid out as in memory, so that a later run reads them straight
// into memory instead of decoding the compressed picture again: decoding the launch picture took longer than
// all the rest of the first frame. A fixed header gives the picture's size, pixel format and density and the size
// and modification time of the file it was decoded from; a file that does not fit its header or was decoded
// from another version of the source is not used. Files are written whole and private (PrivateFiles).
class DecodedPictureFile {
public:
    // What identifies the compressed file a picture was decoded from.
    struct Source {
        qint64 size = -1;
        qint64 modifiedNs = 0;
        bool operator==(const Source& o) const { return size == o.size && modifiedNs == o.modifiedNs; }
    };
    // The geometry the header describes.
    struct Layout {
        int width = 0;
        int height = 0;
        qsizetype bytesPerLine = 0;
        QImage::Format format = QImage::Format_Invalid;
        qreal devicePixelRatio = 1;
    };

    static constexpr int kHeaderBytes = 64;
    static constexpr int kMaxSide = 8192;

    // The source file's identity; size -1 when it cannot be read.
    static Source sourceOf(const QString& path);

    // The picture read from `path`; null when the file is missing, damaged or decoded from another version of
    // `source`.
    static QImage load(const QString& path, const Source& source);
    // Writes `image` (32-bit RGB or premultiplied ARGB) as decoded from `source`. False when it cannot.
    static bool write(const QString& path, const Source& source, const QImage& image);

    // Checks a header (the first kHeaderBytes of a file of fileSize bytes) against the source it should
    // come from; fills layout when it is sound.
    static bool readHeader(QByteArrayView header, qint64 fileSize, const Source& source, Layout* layout);
};

} // namespace kit
