/*
 * Owns one publishing run at a time: start() turns the description into an address, picks the
 * camera feed or the test source, builds a pipeline and moves to Connecting, while stop() tears
 * everything down and returns to Idle. Worker callbacks post lambdas to this object's thread. Each
 * lambda carries the number of its run, so events from a run replaced by stop() or a later start()
 * are dropped.
 */
#include "media/Publisher.h"
#include "media/CameraCapture.h"
#include "media/CaptureFeed.h"
#include "media/PublishAddress.h"
#include "media/PublishPipeline.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QMetaMethod>

namespace media {

namespace PublisherDetail {
Q_LOGGING_CATEGORY(lcPublisher, "media.publisher")
}

Publisher::Publisher(QObject* parent) : QObject(parent), m_feed(std::make_shared<CaptureFeed>()) {}

Publisher::~Publisher()
{
    stop();
}

void Publisher::setStreamDescription(const QString& description)
{
    m_description = description;
}

void Publisher::setEncodingPreset(int index)
{
    // The stored index is always in range, so encodingPresetIndex returns the clamped value.
    m_presetIndex = clampEncodingPreset(index);
}

void Publisher::setBeauty(const BeautySettings& beauty)
{
    m_beauty = beauty;
    if (m_pipeline)
        m_pipeline->setBeauty(beauty);
}

bool Publisher::start()
{
    using namespace PublisherDetail;
    stop();
    // stop() has already advanced m_run; this second increment gives the new run its own number.
    const quint64 run = ++m_run;
    const PublishAddress address = buildPublishAddress(m_description, QDateTime::currentSecsSinceEpoch());
    if (!address.ok) {
        qCWarning(lcPublisher) << "not publishing:" << address.error;
        // failed is queued rather than emitted, so the caller sees false returned first; a stop or
        // start before delivery suppresses it.
        QMetaObject::invokeMethod(this, [this, run, error = address.error] {
            if (run == m_run)
                Q_EMIT failed(error);
        }, Qt::QueuedConnection);
        return false;
    }

    PublishPipeline::Config config;
    config.url = address.url;
    config.preset = encodingPreset(m_presetIndex);
    config.beauty = m_beauty;
    // If the camera cannot start, it is discarded and config.feed stays null, so the pipeline
    // publishes the test picture and tone.
    if (m_source == Source::Automatic && CameraCapture::cameraAvailable()) {
        m_camera = new CameraCapture(m_feed, this);
        if (m_camera->start(m_capturePreset)) {
            config.feed = m_feed;
        } else {
            delete m_camera;
            m_camera = nullptr;
        }
    }

    PublishPipeline::Callbacks callbacks;
    // These run on worker threads: they only post to this object, and stop() waits for the workers
    // before the object can go away.
    callbacks.connected = [this, run] {
        QMetaObject::invokeMethod(this, [this, run] {
            if (run != m_run || m_state != State::Connecting)
                return;
            setState(State::Connected);
            Q_EMIT connected();
        }, Qt::QueuedConnection);
    };
    callbacks.disconnected = [this, run](const QString& error) {
        QMetaObject::invokeMethod(this, [this, run, error] {
            if (run != m_run || m_state == State::Idle)
                return;
            qCWarning(lcPublisher) << "publishing ended:" << error;
            // A lost connection tears the run down before the signal, so a handler may call
            // start() again.
            stop();
            Q_EMIT disconnected(error);
        }, Qt::QueuedConnection);
    };
    callbacks.preview = [this, run](const QImage& frame) {
        m_latestPreview.put(frame, this, [this, run](const QImage& latest) {
            // Checked at delivery, because the picture may arrive after its run has ended.
            if (run == m_run && m_state != State::Idle)
                Q_EMIT previewFrame(latest);
        });
    };

    m_pipeline = std::make_unique<PublishPipeline>();
    // Set before the pipeline starts, so the first pictures are previewed if a receiver is already
    // connected.
    updatePreviewWanted();
    setState(State::Connecting);
    m_pipeline->start(std::move(config), std::move(callbacks));
    return true;
}

void Publisher::stop()
{
    // Bumped first so that queued events from the run being stopped are ignored.
    ++m_run;
    if (m_pipeline) {
        m_pipeline->stop();
        m_pipeline.reset();
    }
    if (m_camera) {
        m_camera->stop();
        delete m_camera;
        m_camera = nullptr;
    }
    m_latestPreview.clear();
    setState(State::Idle);
}

void Publisher::setState(State state)
{
    // stateChanged is emitted only on a real change, so stopping an idle publisher emits nothing.
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void Publisher::connectNotify(const QMetaMethod& signal)
{
    if (signal == QMetaMethod::fromSignal(&Publisher::previewFrame))
        updatePreviewWanted();
}

void Publisher::disconnectNotify(const QMetaMethod& signal)
{
    // An invalid method arrives when every connection is removed at once, which may include
    // previewFrame.
    if (!signal.isValid() || signal == QMetaMethod::fromSignal(&Publisher::previewFrame))
        updatePreviewWanted();
}

void Publisher::updatePreviewWanted()
{
    if (m_pipeline)
        m_pipeline->setPreviewWanted(isSignalConnected(QMetaMethod::fromSignal(&Publisher::previewFrame)));
}

} // namespace media
