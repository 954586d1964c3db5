/*
 * Drives the publishing control through its permission chain and its session's life. The
 * constructor asks for the microphone; that grant asks for the camera, and the camera grant queues
 * permissionsGranted() on the main thread. That step builds the session with setupSession(), moves
 * it to its own thread and starts it there. Connection events come back to sessionConnected,
 * sessionDisconnected and sessionFailed, which reset or count reconnections, schedule retries on
 * the shared clock and report failure. shutDown() and the destructor stop everything through
 * destroySession(), which deletes the session on its thread before stopping that thread.
 */
#include "Live/Model/Live7NCaptureControl.h"

#include "App/Model/ConfigModel.h"
#include "Live/Model/LiveVideoView.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"
#include "kit/AlertView.h"
#include "kit/Clock.h"
#include "kit/Log.h"
#include "kit/Settings.h"
#include "media/MediaFactory.h"
#include "media/MediaModule.h"
#include "media/PublishAddress.h"

#include <QDateTime>
#include <QThread>

namespace Live7NCaptureControlDetail {

bool testSourceChosen()
{
    // True only when the setting is exactly the text test.
    return kit::Settings::shared().string(QStringLiteral("media.publisher.source")) == QLatin1String("test");
}

} // namespace Live7NCaptureControlDetail

Live7NCaptureControl::Live7NCaptureControl(const QString& description, QObject* parent)
    : LiveControl(description, parent), m_view(new LiveVideoView)
{
    // The preset lists are filled once, and setupSession() takes index 2 from the capture list.
    for (int i = 0; i < media::kCapturePresetCount; ++i)
        m_videoCaptureConfigurations.append(media::capturePreset(i));
    for (int i = 0; i < media::kEncodingPresetCount; ++i)
        m_videoStreamingConfigurations.append(media::encodingPreset(i));

    // Without a camera the session publishes its test picture and tone in place of both devices.
    media::MediaFactory* factory = media::MediaModule::factory();
    // The test source is also used when no media factory is loaded or no camera is found.
    sdk::MediaPermissions::shared().setTestSourceUsed(Live7NCaptureControlDetail::testSourceChosen() || !factory
                                                      || !factory->cameraAvailable());
    // Microphone first; its grant leads to requestCamera().
    askPermission(Device::Microphone, kMicrophoneTitle, kMicrophoneMessage, &Live7NCaptureControl::requestCamera);
}

Live7NCaptureControl::~Live7NCaptureControl()
{
    // Does nothing if shutDown() has already destroyed the session.
    destroySession();
    if (m_view) {
        m_view->removeFromSuperview();
        // The control owns the view it made, so it deletes it here.
        delete m_view.data();
    }
}

void Live7NCaptureControl::askPermission(Device device, const QString& title, const QString& message,
                                         void (Live7NCaptureControl::*next)())
{
    sdk::MediaPermissions& permissions = sdk::MediaPermissions::shared();
    switch (permissions.authorizationStatus(device)) {
    case sdk::MediaPermissions::Status::Authorized:
        (this->*next)();
        break;
    case sdk::MediaPermissions::Status::NotDetermined: {
        const QPointer<Live7NCaptureControl> self(this);
        // The answer may come after the control is gone, and the weak pointer then drops it. A
        // refusal at this prompt shows no alert.
        permissions.requestAccess(device, [self, next](bool granted) {
            if (self && granted)
                (self.data()->*next)();
        });
        break;
    }
    case sdk::MediaPermissions::Status::Denied:
    case sdk::MediaPermissions::Status::Restricted:
        // Only a standing refusal shows the alert, whose title and message name the device that
        // was asked for.
        showPermissionAlert(title, message);
        break;
    }
}

void Live7NCaptureControl::requestCamera()
{
    askPermission(Device::Camera, kCameraTitle, kCameraMessage, &Live7NCaptureControl::permissionsGranted);
}

void Live7NCaptureControl::showPermissionAlert(const QString& title, const QString& message)
{
    auto* alert = new kit::AlertView(title, message, kAlertCancel, {kAlertSettings});
    alert->onButtonClicked = [](kit::AlertView* shown, int index) {
        // Any button other than cancel opens the system settings.
        if (index != shown->cancelButtonIndex())
            Tools::openSettingApp();
    };
    alert->show();
}

void Live7NCaptureControl::permissionsGranted()
{
    // Queued to a later turn of the main event loop, so set-up never runs inside the constructor,
    // even when both permissions were already granted.
    QMetaObject::invokeMethod(this, [this] {
        // Skipped after shutDown() or when a session already exists, so a late or repeated grant
        // never builds a second session.
        if (m_shutDown || m_session)
            return;
        if (!setupSession()) {
            call(liveFailed);
            return;
        }
        startSession();
        call(startToPlay);
    }, Qt::QueuedConnection);
}

bool Live7NCaptureControl::setupSession()
{
    // The address is checked here only to refuse an unusable description before anything is made; the
    // session builds its own when it starts. Neither the address nor the description is logged: they
    // carry the publish key.
    const media::PublishAddress address = media::buildPublishAddress(url(), QDateTime::currentSecsSinceEpoch());
    if (!address.ok) {
        kit::logWarning(QStringLiteral("Live7NCaptureControl | setup | unusable stream description: ") + address.error);
        return false;
    }

    const ConfigModel* config = SessionProvider::configuration();
    const LiveConfig* live = config ? config->live_config : nullptr;
    media::BeautySettings beauty;
    beauty.enabled = true;
    if (live) {
        // Converts percent to a 0-to-1 factor: a beautify of 60 gives 0.6.
        beauty.smoothing = float(live->beautify) / 100.f;
        beauty.redness = float(live->redden) / 100.f;
        beauty.whiteness = float(live->whiten) / 100.f;
    }

    media::MediaFactory* factory = media::MediaModule::factory();
    std::unique_ptr<media::StreamPublisher> session = factory ? factory->createPublisher() : nullptr;
    if (!session) {
        kit::logWarning(QStringLiteral("Live7NCaptureControl | setup | no media module: ")
                        + media::MediaModule::errorString());
        return false;
    }
    session->setStreamDescription(url());
    session->setCapturePreset(m_videoCaptureConfigurations.at(kCapturePresetIndex));
    // Without a live configuration, the first encoding preset is used.
    session->setEncodingPreset(live ? live->presetIndex(media::kEncodingPresetCount) : 0);
    session->setBeauty(beauty);
    session->setSource(Live7NCaptureControlDetail::testSourceChosen() ? media::StreamPublisher::Source::TestPicture
                                                                      : media::StreamPublisher::Source::Automatic);

    // Events come back to this object's thread, the main one.
    session->setEventReceiver(this);
    session->stateChanged = [this](media::StreamPublisher::State state) {
        // State reports that arrive after destroySession() are dropped.
        if (m_session)
            m_sessionState = state;
    };
    session->connected = [this] { sessionConnected(); };
    session->disconnected = [this](const QString& error) { sessionDisconnected(error); };
    session->failed = [this](const QString& error) { sessionFailed(error); };
    // Runs on the queue: keeps the newest picture and wakes the main thread once for it.
    session->setPreviewHandler([this](const QImage& frame) {
        m_latestPreview.put(frame, this, [this](const QImage& latest) {
            if (m_session && m_view)
                m_view->setImage(latest);
        });
    });

    // The session object is moved to the new thread before that thread starts, so it already lives
    // there when the first queued start arrives.
    m_sessionQueue = new QThread;
    m_sessionQueue->setObjectName(QStringLiteral("live-session"));
    session->object()->moveToThread(m_sessionQueue);
    m_session = std::move(session);
    m_sessionQueue->start();
    return true;
}

void Live7NCaptureControl::startSession()
{
    if (!m_session || !m_sessionQueue)
        return;
    // Set here on the main thread, so sessionState() reads Connecting even before the queue has
    // run start().
    m_sessionState = media::StreamPublisher::State::Connecting;
    media::StreamPublisher* session = m_session.get();
    // start() runs on the session thread, while ownership stays with the control.
    QMetaObject::invokeMethod(session->object(), [session] { session->start(); }, Qt::QueuedConnection);
}

void Live7NCaptureControl::destroySession()
{
    if (m_session) {
        // m_session is cleared first, so the callbacks that check it ignore anything the session
        // reports while it is being destroyed.
        media::StreamPublisher* session = m_session.release();
        // Destroyed where it lives; its destructor stops publishing and waits for its workers.
        QMetaObject::invokeMethod(session->object(), [session] { delete session; }, Qt::BlockingQueuedConnection);
    }
    if (m_sessionQueue) {
        // The thread is stopped only after the session has been deleted on it; quitting first
        // would leave nothing to run the delete.
        m_sessionQueue->quit();
        m_sessionQueue->wait();
        delete m_sessionQueue;
        m_sessionQueue = nullptr;
    }
    m_sessionState = media::StreamPublisher::State::Idle;
}

void Live7NCaptureControl::prepare() {}

void Live7NCaptureControl::start() {}

kit::View* Live7NCaptureControl::view()
{
    return m_view;
}

void Live7NCaptureControl::shutDown()
{
    // A permissionsGranted() step still in the queue will do nothing.
    m_shutDown = true;
    // Cancels a reconnection scheduled by sessionDisconnected().
    kit::Clock::shared().cancelAll(this);
    if (m_view)
        m_view->removeFromSuperview();
    destroySession();
    // Ends the room's retry notice if one is showing.
    setRetrying(false);
}

void Live7NCaptureControl::sessionConnected()
{
    if (!m_session)
        return;
    // A working connection resets the count, so the notice again needs four disconnections in a
    // row.
    m_reconnectCount = 0;
    setRetrying(false);
}

void Live7NCaptureControl::sessionDisconnected(const QString& error)
{
    if (!m_session)
        return;
    kit::logWarning(QStringLiteral("Live7NCaptureControl | disconnected | ") + error);
    // The delay comes from the count before this disconnection, so the first retry uses
    // retryDelayMs(0). At the fourth disconnection in a row the count reaches 4 and the room is
    // told.
    kit::Clock::shared().afterDelay(this, retryDelayMs(m_reconnectCount), [this] { startSession(); });
    ++m_reconnectCount;
    if (m_reconnectCount >= kBannerFromDisconnection)
        setRetrying(true);
}

void Live7NCaptureControl::setRetrying(bool retrying)
{
    // Told once for the whole outage, not at every attempt: the room keeps its notice up until it ends.
    if (m_retrying == retrying)
        return;
    m_retrying = retrying;
    if (networkRetrying)
        networkRetrying(retrying);
}

void Live7NCaptureControl::sessionFailed(const QString& error)
{
    // A failure is reported and not retried.
    if (!m_session)
        return;
    kit::logWarning(QStringLiteral("Live7NCaptureControl | start | unusable stream description: ") + error);
    call(liveFailed);
}
