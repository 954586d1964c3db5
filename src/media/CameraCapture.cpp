/*
 * Opens the default camera and microphone through Qt Multimedia and passes what they deliver into
 * a shared CaptureFeed. start() first closes whatever is open, then opens the camera in the format
 * nearest the preset, and routes its frames through a video sink straight into the feed. The
 * microphone's float samples are read on readyRead and appended to the feed. stop() deletes every
 * object and leaves the feed with no microphone and an invalid picture.
 */
#include "media/CameraCapture.h"
#include "media/CaptureFeed.h"

#include <QAudioFormat>
#include <QAudioSource>
#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>
#include <cmath>
#include <vector>

namespace media {

namespace CameraCaptureDetail {

QSize wantedSize(CapturePreset::Quality q)
{
    // High, and any value not listed, falls through to 1280x720 below.
    switch (q) {
    case CapturePreset::Quality::Low:
        return {352, 288};
    case CapturePreset::Quality::Medium:
        return {640, 480};
    case CapturePreset::Quality::High:
        break;
    }
    return {1280, 720};
}

// Prefers formats that reach the frame rate, then the size nearest to the wanted one.
QCameraFormat pickFormat(const QCameraDevice& device, const CapturePreset& preset)
{
    const QSize want = wantedSize(preset.quality);
    QCameraFormat best;
    double bestScore = 1e18;
    for (const QCameraFormat& f : device.videoFormats()) {
        const QSize s = f.resolution();
        // The score is the gap in pixel count. A format that cannot reach the frame rate gets 1e12
        // added, so any fast enough format beats it. Example: want 640x480 (307200) at 30 fps;
        // 1280x720 at 30 scores 614400, 640x480 at 15 scores about 1e12, so 1280x720 wins.
        double score = std::abs(double(s.width()) * s.height() - double(want.width()) * want.height());
        if (f.maxFrameRate() + 0.5f < float(preset.frameRate))
            score += 1e12;
        // Strict less-than keeps the first of equal scores; with no formats listed the result
        // stays a null format.
        if (score < bestScore) {
            bestScore = score;
            best = f;
        }
    }
    return best;
}

} // namespace CameraCaptureDetail

CameraCapture::CameraCapture(std::shared_ptr<CaptureFeed> feed, QObject* parent)
    : QObject(parent), m_feed(std::move(feed))
{
}

CameraCapture::~CameraCapture()
{
    stop();
}

bool CameraCapture::cameraAvailable()
{
    return !QMediaDevices::videoInputs().isEmpty();
}

bool CameraCapture::start(const CapturePreset& preset)
{
    // Starting again closes the previous camera and microphone first.
    stop();
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        return false;
    m_camera = new QCamera(device, this);
    const QCameraFormat format = CameraCaptureDetail::pickFormat(device, preset);
    // A null format leaves the camera on its own default format.
    if (!format.isNull())
        m_camera->setCameraFormat(format);
    m_session = new QMediaCaptureSession(this);
    m_sink = new QVideoSink(this);
    m_session->setCamera(m_camera);
    m_session->setVideoSink(m_sink);
    // Only back cameras are left unmirrored; front cameras and those with no known position are
    // mirrored.
    const bool mirrored = device.position() != QCameraDevice::BackFace;
    // The lambda holds its own copy of the feed pointer and never touches this object, and it runs
    // on whatever thread emits the frame.
    std::shared_ptr<CaptureFeed> feed = m_feed;
    // Frames may arrive on a capture thread: only the shared frame handle is stored here.
    connect(m_sink, &QVideoSink::videoFrameChanged, m_sink,
            [feed, mirrored](const QVideoFrame& frame) { feed->setPicture(frame, mirrored); }, Qt::DirectConnection);
    m_camera->start();
    // A missing or unsupported microphone does not fail start(): the camera keeps running without
    // sound.
    startMicrophone();
    return true;
}

void CameraCapture::startMicrophone()
{
    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    if (input.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(CaptureFeed::kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    // Anything other than mono float at the feed's rate means no microphone, and the feed's flag
    // stays false as stop() left it.
    if (!input.isFormatSupported(format))
        return;
    m_microphone = new QAudioSource(input, format, this);
    m_microphoneIo = m_microphone->start();
    if (!m_microphoneIo) {
        delete m_microphone;
        m_microphone = nullptr;
        return;
    }
    connect(m_microphoneIo, &QIODevice::readyRead, this, &CameraCapture::readMicrophone);
    // Set only once reading is wired up.
    m_feed->setHasMicrophone(true);
}

void CameraCapture::readMicrophone()
{
    const QByteArray bytes = m_microphoneIo->readAll();
    const int count = int(bytes.size() / qsizetype(sizeof(float)));
    if (count > 0)
        m_feed->addSamples(reinterpret_cast<const float*>(bytes.constData()), count);
}

void CameraCapture::stop()
{
    if (m_microphone) {
        m_microphone->stop();
        delete m_microphone;
        m_microphone = nullptr;
        m_microphoneIo = nullptr;
    }
    // Clearing the flag also drops the samples not taken yet.
    m_feed->setHasMicrophone(false);
    if (m_camera)
        m_camera->stop();
    // The session is deleted before the sink and camera that were attached to it.
    delete m_session;
    m_session = nullptr;
    delete m_sink;
    m_sink = nullptr;
    delete m_camera;
    m_camera = nullptr;
    // Readers then get an invalid frame, as before the first picture.
    m_feed->setPicture(QVideoFrame(), false);
}

} // namespace media
