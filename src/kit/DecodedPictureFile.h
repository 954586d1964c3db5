#pragma once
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
    };

    static constexpr int kHeaderBytes = 64;
    static constexpr int kMaxSide = 8192;

    // The source file's identity; size -1 when it cannot be read.
    static Source sourceOf(const QString& path);

    // The picture kept at `path` (its pixels mapped from the file, read-only: a change to the picture copies
    // them); null when the file is missing, damaged or decoded from another version of `source`.
    static QImage load(const QString& path, const Source& source);
    // Writes `image` (32-bit RGB or premultiplied ARGB) as decoded from `source`. False when it cannot.
    static bool write(const QString& path, const Source& source, const QImage& image);
};

} // namespace kit
