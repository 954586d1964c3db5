#pragma once
#include "Live/Model/LiveControl.h"
#include "media/LatestFrame.h"
#include "media/Presets.h"
#include "media/StreamPublisher.h"
#include "sdk/MediaPermissions.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <memory>

class LiveVideoView;
class QThread;

// Publishes the camera and the microphone (through the beauty filter) to the stream its description
// names, and shows the published picture in its view.
//
// It asks for the microphone, then the camera; a denied or restricted permission shows an alert and
// nothing is published. With both, it sets the session up on the main thread: the capture preset 2, the
// encoding preset of the server's live configuration `level` (clamped to 0..7), the beauty filter on with
// `beautify`, `redden` and `whiten` in percent. A description that is empty, not JSON or refused sets
// nothing up and is reported through liveFailed; otherwise the session starts and startToPlay follows.
//
// The session lives on the control's own serial queue (a worker thread): it is started and destroyed
// there, and its events come back to the main thread. A lost connection is tried again after
// retryDelayMs(reconnectCount), without end; at the fourth disconnection in a row networkRetrying(true) tells
// the room once (which shows kRetryBanner where it covers no control), and networkRetrying(false) when the
// stream is connected again or shut down. shutDown() waits until the session is destroyed, so no publishing
// outlives the control.
//
// The session comes from the media module, loaded with the first control; without the module nothing is
// set up and liveFailed reports it.
//
// Settings: "media.publisher.source" = "test" publishes the test picture and tone instead of the camera
// and microphone (which is also what happens on a machine without a camera).
class Live7NCaptureControl : public LiveControl {
    Q_OBJECT
public:
    static inline const QString kMicrophoneTitle = QStringLiteral("没有麦克风权限");
    static inline const QString kMicrophoneMessage =
        QStringLiteral("请在设置-隐私-麦克风，打开岚屿TV的权限，完成后请重启应用。");
    static inline const QString kCameraTitle = QStringLiteral("没有摄像头权限");
    static inline const QString kCameraMessage =
        QStringLiteral("请在设置-隐私-摄像头，打开岚屿TV的权限，完成后请重启应用。");
    static inline const QString kAlertCancel = QStringLiteral("取消");
    static inline const QString kAlertSettings = QStringLiteral("去设置");
    static inline const QString kRetryBanner = QStringLiteral("网络异常重试中...");
    static constexpr int kCapturePresetIndex = 2;
    static constexpr quint64 kBannerFromDisconnection = 4;

    // description: the stream description (JSON text).
    explicit Live7NCaptureControl(const QString& description, QObject* parent = nullptr);
    ~Live7NCaptureControl() override;

    // The publishing session; it lives on sessionQueue(). nullptr before set-up and after shutDown().
    media::StreamPublisher* session() const { return m_session.get(); }
    QThread* sessionQueue() const { return m_sessionQueue; }
    const QList<media::CapturePreset>& videoCaptureConfigurations() const { return m_videoCaptureConfigurations; }
    const QList<media::EncodingPreset>& videoStreamingConfigurations() const
    {
        return m_videoStreamingConfigurations;
    }
    quint64 reconnectCount() const { return m_reconnectCount; }
    // From the fourth disconnection in a row until connected again or shut down.
    bool isRetrying() const { return m_retrying; }
    // The session's state as last reported to the main thread; Connecting from the moment a start is
    // handed to the queue.
    media::StreamPublisher::State sessionState() const { return m_sessionState; }

    // Both do nothing: the session starts by itself once the permissions are granted.
    void prepare() override;
    void start() override;
    // The preview of the published picture.
    kit::View* view() override;
    // Takes the preview off the screen and destroys the session on its queue, waiting for that.
    void shutDown() override;

private:
    using Device = sdk::MediaPermissions::Device;
    void askPermission(Device device, const QString& title, const QString& message, void (Live7NCaptureControl::*next)());
    void requestCamera();
    void permissionsGranted();
    static void showPermissionAlert(const QString& title, const QString& message);
    bool setupSession();
    void startSession();
    void destroySession();
    void sessionConnected();
    void sessionDisconnected(const QString& error);
    void sessionFailed(const QString& error);
    void setRetrying(bool retrying);

    QList<media::CapturePreset> m_videoCaptureConfigurations;
    QList<media::EncodingPreset> m_videoStreamingConfigurations;
    std::unique_ptr<media::StreamPublisher> m_session;
    QThread* m_sessionQueue = nullptr;
    QPointer<LiveVideoView> m_view;
    quint64 m_reconnectCount = 0;
    bool m_retrying = false;
    media::StreamPublisher::State m_sessionState = media::StreamPublisher::State::Idle;
    bool m_shutDown = false;

    // Preview pictures from the queue: only the newest waits for the main thread.
    media::LatestFrame m_latestPreview;
};
