#pragma once
#include <QObject>
#include <QString>
#include <functional>

namespace kit {
class View;
}

// One live video of a room: a stream that is played or published. The base does nothing but keep the
// url; Live7NPlayerControl plays, Live7NCaptureControl publishes. The closures run on the main thread;
// LiveManager wires them.
class LiveControl : public QObject {
    Q_OBJECT
public:
    // url: a play URL for the player, the stream description (JSON text) for the publisher.
    explicit LiveControl(const QString& url, QObject* parent = nullptr);
    ~LiveControl() override;

    QString url() const { return m_url; }
    void setUrl(const QString& url) { m_url = url; }

    // The picture is up (the player plays, or the publisher has started).
    std::function<void()> startToPlay;
    // The player is filling its buffer / left the buffering state.
    std::function<void()> startToBuffering;
    std::function<void()> finishBuffering;
    std::function<void()> liveEnd;
    // The stream cannot be shown (the publisher's stream description is unusable).
    std::function<void()> liveFailed;
    std::function<void()> finishUserExit;
    // The stream keeps failing and is being tried again (true), or is back or shut down (false); told once
    // per change.
    std::function<void(bool retrying)> networkRetrying;
    bool playing = false;

    virtual void prepare();
    virtual void start();
    // The view that shows the picture; nullptr in the base.
    virtual kit::View* view();
    virtual void shutDown();
    virtual void updateURL(const QString& url);

    // Waiting time before the next attempt after reconnectCount failed ones: the first three come quickly.
    static constexpr qint64 kQuickRetryMs = 500;
    static constexpr qint64 kSlowRetryMs = 1000;
    static constexpr quint64 kQuickRetries = 3;
    static qint64 retryDelayMs(quint64 reconnectCount)
    {
        return reconnectCount < kQuickRetries ? kQuickRetryMs : kSlowRetryMs;
    }

protected:
    // Calls a closure when it is set.
    static void call(const std::function<void()>& closure)
    {
        if (closure)
            closure();
    }

private:
    QString m_url;
};
