#pragma once
#include "media/BeautyFilter.h"
#include "media/Presets.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace media {

class CaptureFeed;
class RtmpSender;

// The publishing thread: at the preset's frame rate it takes a picture (the camera's newest, or the
// test picture), applies the beauty filter and hands it out as preview; once the RTMP sender is
// connected it also encodes H.264 and AAC and queues the FLV tags for the sender. Callbacks run on the
// pipeline's or the sender's thread.
class PublishPipeline {
public:
    struct Config {
        QString url; // carries the publish key: never logged
        EncodingPreset preset{};
        BeautySettings beauty;
        // Camera and microphone samples; null publishes the test picture and tone.
        std::shared_ptr<CaptureFeed> feed;
    };
    struct Callbacks {
        std::function<void()> connected;
        std::function<void(const QString& error)> disconnected;
        std::function<void(const QImage& frame)> preview;
    };

    PublishPipeline();
    ~PublishPipeline();
    PublishPipeline(const PublishPipeline&) = delete;
    PublishPipeline& operator=(const PublishPipeline&) = delete;

    void start(Config config, Callbacks callbacks);
    // Ends publishing (the server is told) and waits for both threads.
    void stop();
    void setBeauty(const BeautySettings& beauty);
    // Preview pictures cost a colour conversion each; they are made only while wanted.
    void setPreviewWanted(bool wanted) { m_previewWanted = wanted; }

private:
    void run();

    Config m_config;
    Callbacks m_callbacks;
    std::unique_ptr<RtmpSender> m_sender;
    std::thread m_thread;
    std::atomic<bool> m_previewWanted{false};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_connected = false;
    bool m_senderEnded = false;
    BeautySettings m_beauty;
    bool m_beautyChanged = false;
};

} // namespace media
