#pragma once
#include "media/PlayerOptions.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

namespace media {

// A live-stream player made by the media module (MediaModule): the application's view of it, free of the
// video libraries. Pictures and events arrive on the thread that made the player, through the closures
// (each optional). A picture the receiver has not taken yet is replaced by a newer one, never queued.
class StreamPlayer {
public:
    enum class State { Stopped, Caching, Playing };

    virtual ~StreamPlayer() = default;

    virtual void setUrl(const QString& url) = 0;
    virtual QString url() const = 0;
    virtual void setOptions(const PlayerOptions& options) = 0;
    // The size in pixels the pictures are shown at: they come scaled to cover it (aspect kept, see
    // LiveVideoView), so that showing them needs no scaling. Empty: the stream's own size.
    virtual void setPictureSize(const QSize& size) = 0;
    // Starts (or restarts) playing: Caching at once, Playing with the first picture.
    virtual void start() = 0;
    // Stops playing and waits for the workers; no stop with an error follows.
    virtual void stop() = 0;
    virtual State state() const = 0;
    // The newest picture shown (null before the first).
    virtual QImage currentFrame() const = 0;

    std::function<void(State state)> stateChanged;
    // Playing ended by itself: the stream could not be opened, ended, or sent nothing for the packet time-out.
    std::function<void(const QString& error)> stoppedWithError;
    std::function<void(const QImage& frame)> frameReady;
};

} // namespace media
