#pragma once
#include "Live/Model/LiveControl.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace kit {
class View;
}

// Owner of the application's one live control: a player for a viewer, a publisher for the anchor. The room
// opens its stream with updateURL(), installs the closures, and on leaving calls shutDown() and clear().
// Main thread only.
class LiveManager : public QObject {
    Q_OBJECT
public:
    static LiveManager* manager();

    // Swaps the control for one of the new stream and starts it; nothing when the running control has
    // this url already (whatever isPush is). isPush: url is the anchor's stream description, else a play URL.
    void updateURL(const QString& url, bool isPush);
    // The current control's view; nullptr without a control.
    kit::View* view() const;
    // Starts the current control, when there is one.
    void start();
    // Shuts the current control down, drops it and clears url; nothing plays afterwards.
    void shutDown();
    // Tries the stored stream again: the current control (if any) is shut down and a fresh one for the same
    // url and direction is started. Nothing once shutDown() has cleared the url.
    void restart();
    // Drops the closures below.
    void clear();

    LiveControl* control() const { return m_control; }
    QString url() const { return m_url; }
    bool isPush() const { return m_isPush; }
    // True once the current control reported the picture (false again for a new stream and after
    // shutDown()).
    bool playing() const { return m_playing; }

    // The picture is up; the argument is the control's view.
    std::function<void(kit::View* view)> startToPlay;
    std::function<void()> startToBuffering;
    std::function<void()> finishBuffering;
    // The stream cannot be shown.
    std::function<void()> liveFailed;
    // The publisher keeps losing its server and tries again (true) until it is back or shut down (false).
    std::function<void(bool retrying)> networkRetrying;

private:
    LiveManager() = default;
    void dropControl();

    QPointer<LiveControl> m_control;
    QString m_url;
    bool m_isPush = false;
    bool m_playing = false;
};
