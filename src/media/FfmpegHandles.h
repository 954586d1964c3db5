/*
 * Each alias is a unique_ptr with a deleter for one kind of FFmpeg object. The free calls that
 * take a pointer to a pointer get the address of the deleter's own copy. A null handle is never
 * passed to its deleter.
 */
#pragma once
// Owning handles for FFmpeg objects: each frees its object the way FFmpeg asks for that kind.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>

namespace media::ffmpeg {

struct FreeFormatInput {
    // avformat_close_input also frees the streams of the context.
    void operator()(AVFormatContext* p) const { avformat_close_input(&p); }
};
struct FreeCodecContext {
    void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
struct FreeFrame {
    void operator()(AVFrame* p) const { av_frame_free(&p); }
};
struct FreePacket {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FreeScaler {
    // sws_freeContext takes the pointer itself, not its address.
    void operator()(SwsContext* p) const { sws_freeContext(p); }
};
struct FreeResampler {
    void operator()(SwrContext* p) const { swr_free(&p); }
};

// An opened input (avformat_open_input), closed with its streams.
using FormatInput = std::unique_ptr<AVFormatContext, FreeFormatInput>;
using CodecContext = std::unique_ptr<AVCodecContext, FreeCodecContext>;
using Frame = std::unique_ptr<AVFrame, FreeFrame>;
using Packet = std::unique_ptr<AVPacket, FreePacket>;
using Scaler = std::unique_ptr<SwsContext, FreeScaler>;
using Resampler = std::unique_ptr<SwrContext, FreeResampler>;

inline Frame allocFrame()
{
    // A failed allocation yields an empty handle that the caller has to check.
    return Frame(av_frame_alloc());
}
inline Packet allocPacket()
{
    return Packet(av_packet_alloc());
}

} // namespace media::ffmpeg
