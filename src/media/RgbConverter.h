#pragma once
#include "media/FfmpegHandles.h"

#include <QImage>
#include <QSize>

namespace media {

// Converts decoded or encoded pictures (any planar or packed format swscale reads) to RGB32 QImages, of
// the same size or scaled. The scaler is kept between pictures and rebuilt when a size or format changes.
class RgbConverter {
public:
    // Null image when the format cannot be converted.
    QImage convert(const uint8_t* const planes[], const int strides[], int width, int height, AVPixelFormat format,
                   int flags = SWS_BILINEAR);
    QImage convert(const AVFrame& frame);
    // The picture scaled, aspect kept, to the smallest size that covers `cover` (one side equal, the other
    // as long or longer); the picture's own size when `cover` is empty.
    QImage convert(const AVFrame& frame, const QSize& cover);

    // The size a picture of `source` is scaled to so that it covers `cover` with its aspect kept.
    static QSize coverSize(const QSize& source, const QSize& cover);

private:
    QImage scale(const uint8_t* const planes[], const int strides[], const QSize& source, AVPixelFormat format,
                 const QSize& out, int flags);

    ffmpeg::Scaler m_sws;
};

} // namespace media
