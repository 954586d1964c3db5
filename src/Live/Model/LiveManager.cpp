/*
 * Keeps the process-wide live control and passes its closures on to the manager's own. updateURL()
 * shuts down and drops the old control, makes a Live7NCaptureControl for a push or a
 * Live7NPlayerControl otherwise, wires each of the new control's closures to the manager through a
 * QPointer, and starts it. shutDown() and the control's liveEnd drop the control with deleteLater.
 * restart() rebuilds a control from the stored url and direction. m_playing is set by startToPlay
 * and cleared by liveFailed, liveEnd, a new url and shutDown.
 */
#include "Live/Model/LiveManager.h"

#include "Live/Model/Live7NCaptureControl.h"
#include "Live/Model/Live7NPlayerControl.h"
#include "Live/Model/LiveControl.h"

LiveManager* LiveManager::manager()
{
    // Made once (thread-safe static initialisation) and kept for the whole process.
    static LiveManager* const instance = new LiveManager();
    return instance;
}

void LiveManager::updateURL(const QString& url, bool isPush)
{
    // A url equal to the running control's url is ignored even when isPush differs; once there is
    // no control, any url, an empty one included, makes a new control.
    if (m_control && m_control->url() == url)
        return;
    m_isPush = isPush;
    m_url = url;
    // The new stream has shown nothing yet.
    m_playing = false;
    // The old stream is shut down and dropped before the new control is made and started.
    if (m_control) {
        m_control->shutDown();
        dropControl();
    }

    // The casts give both branches of the conditional the common type LiveControl*.
    LiveControl* control = isPush ? static_cast<LiveControl*>(new Live7NCaptureControl(url))
                                  : static_cast<LiveControl*>(new Live7NPlayerControl(url));
    m_control = control;

    const QPointer<LiveManager> self(this);
    control->liveEnd = [self] {
        if (!self)
            return;
        self->m_playing = false;
        // Unlike shutDown(), liveEnd keeps m_url and m_isPush, so restart() can still bring the
        // stream back.
        self->dropControl();
    };
    // The raw control pointer is used only inside the control's own closure, which runs while that
    // control is alive.
    control->startToPlay = [self, control] {
        if (!self)
            return;
        self->m_playing = true;
        if (self->startToPlay)
            self->startToPlay(control->view());
    };
    control->liveFailed = [self] {
        if (!self)
            return;
        self->m_playing = false;
        if (self->liveFailed)
            self->liveFailed();
    };
    control->startToBuffering = [self] {
        if (self && self->startToBuffering)
            self->startToBuffering();
    };
    control->finishBuffering = [self] {
        if (self && self->finishBuffering)
            self->finishBuffering();
    };
    control->networkRetrying = [self](bool retrying) {
        if (self && self->networkRetrying)
            self->networkRetrying(retrying);
    };

    // The control starts only after all its closures are set, so its first reports reach the
    // manager.
    control->start();
}

kit::View* LiveManager::view() const
{
    return m_control ? m_control->view() : nullptr;
}

void LiveManager::start()
{
    if (m_control)
        m_control->start();
}

void LiveManager::shutDown()
{
    if (m_control) {
        m_control->shutDown();
        dropControl();
    }
    // With the url cleared, restart() does nothing until the next updateURL().
    m_url.clear();
    m_playing = false;
}

void LiveManager::restart()
{
    if (m_url.isEmpty())
        return;
    // The url and direction are copied first because shutDown() clears m_url.
    const QString url = m_url;
    const bool push = m_isPush;
    shutDown();
    updateURL(url, push);
}

void LiveManager::clear()
{
    // Only the closures toward the room are dropped; the control's own closures still point to the
    // manager.
    liveFailed = nullptr;
    startToPlay = nullptr;
    startToBuffering = nullptr;
    finishBuffering = nullptr;
    networkRetrying = nullptr;
}

void LiveManager::dropControl()
{
    // Later: the control may be the one calling in (its closures run from its own handlers).
    if (m_control)
        m_control->deleteLater();
    // The QPointer would become null by itself once deleteLater runs; clearing it now makes
    // control() and view() report no control right away.
    m_control = nullptr;
}
