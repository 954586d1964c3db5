#pragma once
#include "media/BeautyFilter.h"
#include "media/LatestFrame.h"
#include "media/Presets.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <memory>

namespace media {

class CameraCapture;
class CaptureFeed;
class PublishPipeline;

// Captures, beautifies, encodes (H.264 Baseline 3.1 at 480 x 800, AAC) and publishes over RTMP to the
// address a stream description names. The camera and microphone are used when the machine has a
// camera; otherwise a moving test picture and a tone are published. Capture, encoding and sending run
// on worker threads; every signal arrives on the thread that owns the publisher.
class Publisher : public QObject {
    Q_OBJECT
public:
    enum class Source {
        Automatic,  // the camera when there is one, else the test picture
        TestPicture // always the test picture and tone
    };
    enum class State { Idle, Connecting, Connected };
    Q_ENUM(State)

    explicit Publisher(QObject* parent = nullptr);
    ~Publisher() override;

    // The stream description (JSON text); see buildPublishAddress().
    void setStreamDescription(const QString& description);
    QString streamDescription() const { return m_description; }
    // Index into the encoding presets, clamped to 0..7.
    void setEncodingPreset(int index);
    int encodingPresetIndex() const { return m_presetIndex; }
    void setCapturePreset(const CapturePreset& preset) { m_capturePreset = preset; }
    // Takes effect at once, also while publishing.
    void setBeauty(const BeautySettings& beauty);
    BeautySettings beauty() const { return m_beauty; }
    void setSource(Source source) { m_source = source; }

    // Starts publishing. With a description that is empty, not JSON or refused nothing is published:
    // it returns false and failed() follows. A running publisher is restarted.
    bool start();
    // Ends publishing and waits for the worker threads; no signal follows.
    void stop();
    State state() const { return m_state; }
    bool usesCamera() const { return m_camera != nullptr; }

Q_SIGNALS:
    void stateChanged(media::Publisher::State state);
    void connected();
    // The connection failed or was lost; publishing has stopped (start() tries again).
    void disconnected(const QString& error);
    // The stream description could not be used; nothing was published.
    void failed(const QString& error);
    // The picture as published (after the beauty filter), from start() on, while something is
    // connected to this signal. Pictures not taken yet are replaced by newer ones, never queued.
    void previewFrame(const QImage& frame);

protected:
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    void setState(State state);
    void updatePreviewWanted();

    QString m_description;
    int m_presetIndex = 0;
    CapturePreset m_capturePreset = capturePreset(2);
    BeautySettings m_beauty;
    Source m_source = Source::Automatic;
    State m_state = State::Idle;
    quint64 m_run = 0; // events of an earlier run are dropped
    std::shared_ptr<CaptureFeed> m_feed;
    CameraCapture* m_camera = nullptr;
    std::unique_ptr<PublishPipeline> m_pipeline;
    LatestFrame m_latestPreview;
};

} // namespace media
