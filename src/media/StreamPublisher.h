#pragma once
#include "media/BeautyFilter.h"
#include "media/Presets.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace media {

// A camera publisher made by the media module (MediaModule): the application's view of it, free of the
// video libraries. It captures, beautifies, encodes and publishes over RTMP to the address its stream
// description names (see buildPublishAddress()); without a camera it sends a moving test picture and a tone.
//
// It lives in object(): move that to a worker thread and queue calls to it there. Its events come on that
// thread and are handed to the closures on the thread of eventReceiver() when one is set (dropped once the
// receiver is gone), else at once. The preview handler runs on a worker thread.
class StreamPublisher {
public:
    enum class Source {
        Automatic,  // the camera when there is one, else the test picture
        TestPicture // always the test picture and tone
    };
    enum class State { Idle, Connecting, Connected };

    virtual ~StreamPublisher() = default;

    // The QObject the publisher lives in.
    virtual QObject* object() = 0;

    virtual void setStreamDescription(const QString& description) = 0;
    virtual QString streamDescription() const = 0;
    // Index into the encoding presets, clamped to 0..7.
    virtual void setEncodingPreset(int index) = 0;
    virtual int encodingPresetIndex() const = 0;
    virtual void setCapturePreset(const CapturePreset& preset) = 0;
    // Takes effect at once, also while publishing.
    virtual void setBeauty(const BeautySettings& beauty) = 0;
    virtual BeautySettings beauty() const = 0;
    virtual void setSource(Source source) = 0;
    // Starts publishing. With a description that is empty, not JSON or refused nothing is published:
    // it returns false and `failed` follows. A running publisher is restarted.
    virtual bool start() = 0;
    // Ends publishing and waits for the worker threads; no event follows.
    virtual void stop() = 0;
    virtual State state() const = 0;
    virtual bool usesCamera() const = 0;
    // The picture as published (after the beauty filter), while a handler is set; pictures the handler
    // has not taken are replaced, never queued. Set it before the publisher moves to another thread.
    virtual void setPreviewHandler(std::function<void(const QImage& frame)> handler) = 0;

    void setEventReceiver(QObject* receiver)
    {
        m_receiver = receiver;
        m_hasReceiver = receiver != nullptr;
    }
    QObject* eventReceiver() const { return m_receiver; }

    std::function<void(State state)> stateChanged;
    std::function<void()> connected;
    // The connection failed or was lost; publishing has stopped (start() tries again).
    std::function<void(const QString& error)> disconnected;
    // The stream description could not be used; nothing was published.
    std::function<void(const QString& error)> failed;

protected:
    // Runs `event` on the receiver's thread, or at once when no receiver was set.
    template <class F> void deliver(F event)
    {
        if (!m_hasReceiver)
            event();
        else if (QObject* receiver = m_receiver.data())
            QMetaObject::invokeMethod(receiver, std::move(event), Qt::QueuedConnection);
    }

private:
    QPointer<QObject> m_receiver;
    bool m_hasReceiver = false;
};

} // namespace media
