#pragma once
#include "media/FfmpegHandles.h"

#include <QImage>

namespace media {

// Converts decoded or encoded pictures (any planar or packed format swscale reads) to RGB32 QImages of
// the same size. The scaler is kept between pictures and rebuilt when the size or format changes.
class RgbConverter {
public:
    // Null image when the format cannot be converted.
    QImage convert(const uint8_t* const planes[], const int strides[], int width, int height, AVPixelFormat format,
                   int flags = SWS_BILINEAR);
    QImage convert(const AVFrame& frame);

private:
    ffmpeg::Scaler m_sws;
};

} // namespace media
