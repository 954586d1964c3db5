/*
 * Converts YUV or other swscale-readable pictures into RGB32 QImages through one cached scaler;
 * every public convert goes through scale(), either at the source size or at coverSize().
 */
#include "media/RgbConverter.h"

#include <algorithm>
#include <cmath>

namespace media {

namespace RgbConverterDetail {
// Larger than any screen this runs on: a wrong size never asks for a giant picture.
constexpr int kMaxSide = 4096;
} // namespace RgbConverterDetail

QSize RgbConverter::coverSize(const QSize& source, const QSize& cover)
{
    if (source.isEmpty() || cover.isEmpty())
        return source;
    // Example: source 480 x 800 and cover 300 x 300 give k = max(0.625, 0.375) = 0.625, hence 300
    // x 500.
    const double k = std::max(double(cover.width()) / source.width(), double(cover.height()) / source.height());
    // The side that sets the scale comes out exact; the other is rounded up so that it still covers.
    const int w = std::max(cover.width(), int(std::ceil(source.width() * k - 1e-6)));
    const int h = std::max(cover.height(), int(std::ceil(source.height() * k - 1e-6)));
    // A result that is too large falls back to the source size.
    if (w > RgbConverterDetail::kMaxSide || h > RgbConverterDetail::kMaxSide)
        return source;
    return QSize(w, h);
}

QImage RgbConverter::convert(const uint8_t* const planes[], const int strides[], int width, int height,
                             AVPixelFormat format, int flags)
{
    return scale(planes, strides, QSize(width, height), format, QSize(width, height), flags);
}

QImage RgbConverter::convert(const AVFrame& frame)
{
    return convert(frame, QSize());
}

QImage RgbConverter::convert(const AVFrame& frame, const QSize& cover)
{
    const QSize source(frame.width, frame.height);
    return scale(frame.data, frame.linesize, source, AVPixelFormat(frame.format), coverSize(source, cover),
                 SWS_BILINEAR);
}

QImage RgbConverter::scale(const uint8_t* const planes[], const int strides[], const QSize& source,
                           AVPixelFormat format, const QSize& out, int flags)
{
    // An empty size, a scaler that cannot be built or an image that cannot be allocated each give
    // a null image.
    if (source.isEmpty() || out.isEmpty())
        return {};
    m_sws.reset(sws_getCachedContext(m_sws.release(), source.width(), source.height(), format, out.width(),
                                     out.height(), AV_PIX_FMT_BGRA, flags, nullptr, nullptr, nullptr));
    if (!m_sws)
        return {};
    QImage image(out, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    uint8_t* dst[1] = {image.bits()};
    const int dstStride[1] = {int(image.bytesPerLine())};
    // All source rows are converted; the destination height follows from the scaler's output size.
    sws_scale(m_sws.get(), planes, strides, 0, source.height(), dst, dstStride);
    return image;
}

} // namespace media
