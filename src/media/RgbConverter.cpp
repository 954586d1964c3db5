#include "media/RgbConverter.h"

namespace media {

QImage RgbConverter::convert(const uint8_t* const planes[], const int strides[], int width, int height,
                             AVPixelFormat format, int flags)
{
    if (width <= 0 || height <= 0)
        return {};
    m_sws.reset(sws_getCachedContext(m_sws.release(), width, height, format, width, height, AV_PIX_FMT_BGRA, flags,
                                     nullptr, nullptr, nullptr));
    if (!m_sws)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    uint8_t* dst[1] = {image.bits()};
    const int dstStride[1] = {int(image.bytesPerLine())};
    sws_scale(m_sws.get(), planes, strides, 0, height, dst, dstStride);
    return image;
}

QImage RgbConverter::convert(const AVFrame& frame)
{
    return convert(frame.data, frame.linesize, frame.width, frame.height, AVPixelFormat(frame.format));
}

} // namespace media
