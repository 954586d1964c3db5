#pragma once
#include "media/Presets.h"

#include <QObject>
#include <memory>

class QAudioSource;
class QCamera;
class QIODevice;
class QMediaCaptureSession;
class QVideoSink;

namespace media {

class CaptureFeed;

// The camera and the microphone through Qt Multimedia, feeding a CaptureFeed. Lives on the main thread.
class CameraCapture : public QObject {
    Q_OBJECT
public:
    explicit CameraCapture(std::shared_ptr<CaptureFeed> feed, QObject* parent = nullptr);
    ~CameraCapture() override;

    static bool cameraAvailable();

    // Opens the default camera (front-facing and unknown cameras are mirrored) with the format closest
    // to the preset, and the default microphone when there is one. Returns false without a camera.
    bool start(const CapturePreset& preset);
    void stop();

private:
    void startMicrophone();
    void readMicrophone();

    std::shared_ptr<CaptureFeed> m_feed;
    QCamera* m_camera = nullptr;
    QMediaCaptureSession* m_session = nullptr;
    QVideoSink* m_sink = nullptr;
    QAudioSource* m_microphone = nullptr;
    QIODevice* m_microphoneIo = nullptr;
};

} // namespace media
