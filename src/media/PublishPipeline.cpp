/*
 * Runs publishing on its own thread. start() creates the RTMP sender and the thread; run() paces
 * itself by the preset frame rate, takes a camera or test picture, beautifies it and may preview
 * it. Once the sender reports a connection, run() sends the stream headers and encodes video and
 * audio into FLV tags through an interleaver. Sender callbacks, setBeauty and stop reach the loop
 * only through flags under m_mutex and a condition variable that wakes it early. stop() joins the
 * loop first and only then stops the sender.
 */
#include "media/PublishPipeline.h"
#include "media/AudioEncoder.h"
#include "media/CaptureFeed.h"
#include "media/FlvTags.h"
#include "media/RgbConverter.h"
#include "media/RtmpSender.h"
#include "media/TagInterleaver.h"
#include "media/TestPicture.h"
#include "media/VideoEncoder.h"

#include <QVideoFrame>
#include <algorithm>
#include <chrono>
#include <vector>

namespace media {

namespace PublishPipelineDetail {

using Clock = std::chrono::steady_clock;

// Camera pictures: cropped to the stream's aspect, scaled to its size and converted to YUV 4:2:0.
class CameraConverter {
public:

    // Returns false when the frame yields no image or no scaler can be built, so the caller draws
    // the test picture instead.
    bool convert(const QVideoFrame& frame, bool mirrored, const YuvImage& out)
    {
        QImage image = frame.toImage();
        if (image.isNull())
            return false;
        // The scaler below reads four bytes per pixel, so any other format is converted to RGB32
        // first.
        if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
            image = image.convertToFormat(QImage::Format_RGB32);
        // Crop the middle part with the output's aspect ratio.
        int cw = image.width();
        int ch = image.height();
        // Example: a 1280 x 720 frame for a 480 x 800 output is the wider one, so cw becomes 720 *
        // 480 / 800 = 432 and the crop is 432 x 720 at x 424, y 0; 64-bit products avoid overflow.
        if (int64_t(cw) * out.height > int64_t(ch) * out.width)
            cw = int(int64_t(ch) * out.width / out.height);
        else
            ch = int(int64_t(cw) * out.height / out.width);
        const int cx = (image.width() - cw) / 2;
        const int cy = (image.height() - ch) / 2;
        // sws_getCachedContext reuses the context when the parameters match and otherwise frees it
        // and returns a new one, hence release() into the call and reset() with its result.
        m_sws.reset(sws_getCachedContext(m_sws.release(), cw, ch, AV_PIX_FMT_BGRA, out.width, out.height,
                                         AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
        if (!m_sws)
            return false;
        // The source pointer starts at the crop's top-left corner, while the full row stride still
        // steps from row to row.
        const uint8_t* src[1] = {image.constBits() + std::ptrdiff_t(cy) * image.bytesPerLine() + cx * 4};
        const int srcStride[1] = {int(image.bytesPerLine())};
        uint8_t* dst[3] = {out.y, out.u, out.v};
        const int dstStride[3] = {out.yStride, out.uStride, out.vStride};
        sws_scale(m_sws.get(), src, srcStride, 0, ch, dst, dstStride);
        // The chroma planes have their own width and height, so they are reversed over chromaWidth
        // on their own rows, separately from luma.
        if (mirrored) {
            for (int y = 0; y < out.height; ++y)
                std::reverse(out.y + std::ptrdiff_t(y) * out.yStride, out.y + std::ptrdiff_t(y) * out.yStride + out.width);
            for (int y = 0; y < out.chromaHeight(); ++y) {
                std::reverse(out.u + std::ptrdiff_t(y) * out.uStride, out.u + std::ptrdiff_t(y) * out.uStride + out.chromaWidth());
                std::reverse(out.v + std::ptrdiff_t(y) * out.vStride, out.v + std::ptrdiff_t(y) * out.vStride + out.chromaWidth());
            }
        }
        return true;
    }

private:
    ffmpeg::Scaler m_sws;
};

QImage previewImage(RgbConverter& converter, const YuvImage& in)
{
    const uint8_t* planes[3] = {in.y, in.u, in.v};
    const int strides[3] = {in.yStride, in.uStride, in.vStride};
    return converter.convert(planes, strides, in.width, in.height, AV_PIX_FMT_YUV420P, SWS_POINT);
}

} // namespace PublishPipelineDetail

PublishPipeline::PublishPipeline() = default;

PublishPipeline::~PublishPipeline()
{
    stop();
}

void PublishPipeline::start(Config config, Callbacks callbacks)
{
    // A running pipeline is shut down before its config and callbacks are replaced, because its
    // thread reads them.
    stop();
    m_config = std::move(config);
    m_callbacks = std::move(callbacks);
    {
        std::lock_guard lock(m_mutex);
        m_stop = false;
        m_connected = false;
        m_senderEnded = false;
        m_beauty = m_config.beauty;
        m_beautyChanged = true;
    }
    m_sender = std::make_unique<RtmpSender>();
    RtmpSender::Callbacks senderCallbacks;
    // Waking the loop lets it send the headers at once rather than at the next frame time.
    senderCallbacks.connected = [this] {
        {
            std::lock_guard lock(m_mutex);
            m_connected = true;
        }
        m_wake.notify_all();
        if (m_callbacks.connected)
            m_callbacks.connected();
    };
    senderCallbacks.disconnected = [this](const QString& error) {
        {
            std::lock_guard lock(m_mutex);
            m_senderEnded = true;
        }
        m_wake.notify_all();
        if (m_callbacks.disconnected)
            m_callbacks.disconnected(error);
    };
    // Allow about two seconds of video (and the audio with it) to wait for a slow link.
    const qsizetype backlog = qsizetype(m_config.preset.bitRate) / 4 + 64 * 1024;
    m_sender->start(m_config.url, backlog, std::move(senderCallbacks));
    m_thread = std::thread([this] { run(); });
}

void PublishPipeline::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (m_sender)
        m_sender->stop(); // after the pipeline: nothing queues tags any more
    m_sender.reset();
}

void PublishPipeline::setBeauty(const BeautySettings& beauty)
{
    std::lock_guard lock(m_mutex);
    // Only stored here; the loop applies it under the same lock at its next pass, so only the
    // loop's thread touches the filter.
    m_beauty = beauty;
    m_beautyChanged = true;
}

void PublishPipeline::run()
{
    using namespace PublishPipelineDetail;
    const EncodingPreset preset = m_config.preset;
    QString error;
    VideoEncoder video;
    AudioEncoder audio;
    // If either encoder fails to open, the sender is stopped and the failure is reported as a
    // disconnect before any picture is taken.
    if (!video.open(preset, kVideoWidth, kVideoHeight, &error) || !audio.open(&error)) {
        m_sender->stop();
        if (m_callbacks.disconnected)
            m_callbacks.disconnected(error);
        return;
    }

    TestPicture testPicture(kVideoWidth, kVideoHeight);
    TestTone tone(AudioEncoder::kSampleRate);
    BeautyFilter beauty;
    CameraConverter camera;
    RgbConverter preview;
    std::vector<float> samples;

    // Sound and pictures leave in one timestamp order.
    TagInterleaver interleaver([this](QByteArray tag, RtmpSender::Kind kind) { m_sender->send(std::move(tag), kind); });
    const auto videoSink = [&interleaver](const VideoEncoder::Packet& p) {
        // Video is ordered by decoding time, and the composition offset pts - dts goes into the
        // tag.
        interleaver.push(TagInterleaver::Stream::Video, p.dtsMs,
                         FlvTags::avcPicture(p.data, p.size, p.keyFrame, uint32_t(p.dtsMs), int32_t(p.ptsMs - p.dtsMs)),
                         p.keyFrame ? RtmpSender::Kind::VideoKey : RtmpSender::Kind::Video);
    };
    const auto audioSink = [&interleaver](const AudioEncoder::Packet& p) {
        interleaver.push(TagInterleaver::Stream::Audio, p.ptsMs, FlvTags::aacFrame(p.data, p.size, uint32_t(p.ptsMs)),
                         RtmpSender::Kind::Audio);
    };
    // Headers go straight to the sender rather than through the interleaver, ahead of any media
    // tag.
    const auto sendHeaders = [&] {
        FlvTags::StreamInfo info;
        info.width = kVideoWidth;
        info.height = kVideoHeight;
        info.frameRate = preset.frameRate;
        info.videoBitRate = preset.bitRate;
        info.audioSampleRate = AudioEncoder::kSampleRate;
        info.audioChannels = AudioEncoder::kChannels;
        info.audioBitRate = AudioEncoder::kBitRate;
        const QByteArray videoConfig = video.extradata();
        const QByteArray audioConfig = audio.extradata();
        m_sender->send(FlvTags::metadata(info), RtmpSender::Kind::Header);
        m_sender->send(FlvTags::avcSequenceHeader(reinterpret_cast<const uint8_t*>(videoConfig.constData()),
                                                  int(videoConfig.size())),
                       RtmpSender::Kind::Header);
        m_sender->send(FlvTags::aacSequenceHeader(reinterpret_cast<const uint8_t*>(audioConfig.constData()),
                                                  int(audioConfig.size())),
                       RtmpSender::Kind::Header);
    };

    // Pictures are taken (and previewed) from the start; the stream's timeline starts at 0 once the
    // sender is connected, with the headers and a key picture first.
    bool streaming = false;
    // start is reset when the connection comes up, so this first value only paces preview
    // pictures.
    auto start = Clock::now();
    // At 30 fps the period is 33333333 ns; integer division drops the remainder.
    const auto period = std::chrono::nanoseconds(1000000000LL / preset.frameRate);
    int64_t frame = 0;
    for (;;) {
        bool connectedNow = false;
        {
            std::unique_lock lock(m_mutex);
            // Sleeps until the current frame's due time, or less when stopping, when the sender
            // has ended, or when a connection has arrived that has not yet been acted on.
            m_wake.wait_until(lock, start + period * frame,
                              [&] { return m_stop || m_senderEnded || (m_connected && !streaming); });
            if (m_stop || m_senderEnded)
                break;
            if (m_beautyChanged) {
                beauty.setSettings(m_beauty);
                m_beautyChanged = false;
            }
            connectedNow = m_connected && !streaming;
        }
        if (connectedNow) {
            sendHeaders();
            streaming = true;
            start = Clock::now();
            frame = 0;
        }
        const auto now = Clock::now();
        // Takes samples in blocks of one second until takeSamples returns nothing.
        if (!streaming && m_config.feed && m_config.feed->hasMicrophone()) {
            // Not streaming yet: the microphone's sound is not kept.
            samples.resize(size_t(AudioEncoder::kSampleRate));
            while (m_config.feed->takeSamples(samples.data(), int(samples.size())) > 0) {
            }
        }
        const bool previewing = m_previewWanted && m_callbacks.preview;
        if (!streaming && !previewing) {
            ++frame;
            continue;
        }

        YuvImage picture = video.picture();
        bool mirrored = false;
        const QVideoFrame cameraFrame = m_config.feed ? m_config.feed->picture(&mirrored) : QVideoFrame();
        // An invalid frame or a failed conversion falls back to the test picture for this frame.
        if (!cameraFrame.isValid() || !camera.convert(cameraFrame, mirrored, picture))
            testPicture.render(picture, frame, TestPicture::stampClock());
        beauty.apply(picture);
        if (previewing)
            m_callbacks.preview(previewImage(preview, picture));

        if (streaming) {
            if (!video.encode(frame, videoSink, &error))
                break;
            // Sound up to now: the microphone's samples, or the tone. The audio clock follows the wall
            // clock: a microphone that falls behind is padded with silence, one that runs ahead is cut.
            const int64_t due = std::chrono::duration_cast<std::chrono::microseconds>(now - start).count()
                * AudioEncoder::kSampleRate / 1000000;
            const int64_t missing = due - audio.samplesIn();
            if (m_config.feed && m_config.feed->hasMicrophone()) {
                // Up to a quarter second beyond what is due may be taken, so a microphone slightly
                // ahead is not cut.
                const int64_t slack = AudioEncoder::kSampleRate / 4;
                samples.resize(size_t(std::max<int64_t>(0, missing + slack)));
                int got = m_config.feed->takeSamples(samples.data(), int(samples.size()));
                // If the microphone delivered more than slack short of due, the gap up to missing
                // is filled with zeros; samples holds missing + slack entries, so the fill stays
                // in range.
                if (missing - got > slack) {
                    std::fill(samples.begin() + got, samples.begin() + std::ptrdiff_t(missing), 0.f);
                    got = int(missing);
                }
                if (got > 0 && !audio.encode(samples.data(), got, audioSink, &error))
                    break;
            } else if (missing > 0) {
                samples.resize(size_t(missing));
                tone.fill(samples.data(), int(missing));
                if (!audio.encode(samples.data(), int(missing), audioSink, &error))
                    break;
            }
        }

        // The next frame; frames whose time has already passed are skipped, never bunched.
        ++frame;
        // Example at 30 fps: after frame 10 is handled, frame is 11; if 400 ms have passed, behind
        // is 12 and frame jumps to 12, so frame 11 is never made.
        const int64_t behind = (Clock::now() - start) / period;
        if (behind > frame)
            frame = behind;
    }
    // Only encoder errors are reported here; a stop or a sender end leaves error empty, and a
    // sender end was already reported by its own callback.
    if (!error.isEmpty()) {
        m_sender->stop();
        if (m_callbacks.disconnected)
            m_callbacks.disconnected(error);
    }
}

} // namespace media
