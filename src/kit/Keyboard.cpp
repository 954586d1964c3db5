/*
 * Runs the simulated keyboard singleton. becomeFirstResponder and resignFirstResponder track the
 * current responder and its resign hook. Showing and hiding post the will-notifications at once
 * and schedule the matching did-notification on the shared Clock after kAnimationSeconds. Only one
 * did-notification is pending at a time, because a new show or hide cancels it. m_switching lets
 * the previous responder's resign hook run during a hand-over without taking the keyboard down.
 */
#include "kit/Keyboard.h"

#include "kit/Clock.h"
#include "kit/NotificationCenter.h"
#include "kit/View.h"
#include "kit/Window.h"

namespace kit {

Keyboard& Keyboard::shared()
{
    // Allocated once and never deleted, so it outlives every responder.
    static Keyboard* keyboard = new Keyboard();
    return *keyboard;
}

QRectF Keyboard::shownFrame(View* responder) const
{
    // Falls back to the default screen size when neither the responder's window nor a key window
    // exists.
    QSizeF screen = Window::kScreen375x667;
    if (Window* w = responder ? responder->window() : nullptr)
        screen = w->screenSize();
    else if (Window* key = Window::keyWindow())
        screen = key->screenSize();
    // A full-width strip kHeight tall at the bottom: on a 375x667 screen its top is at y = 667 -
    // 216 = 451.
    return QRectF(0, screen.height() - kHeight, screen.width(), kHeight);
}

bool Keyboard::typesOnHardwareKeyboard(View* responder)
{
    const Window* w = responder ? responder->window() : nullptr;
    return w && w->hasHardwareKeyboard();
}

void Keyboard::post(const QString& name, const QRectF& begin, const QRectF& end)
{
    QVariantMap info;
    info.insert(kFrameBeginKey, begin);
    info.insert(kFrameEndKey, end);
    info.insert(kAnimationDurationKey, kAnimationSeconds);
    info.insert(kAnimationCurveKey, kAnimationCurve);
    NotificationCenter::defaultCenter().post(name, QVariant::fromValue<QObject*>(this), info);
}

void Keyboard::becomeFirstResponder(View* responder, std::function<void()> resignHook,
                                    const std::function<void()>& didBecome)
{
    if (!responder)
        return;
    // Becoming again leaves the keyboard as it is and only swaps the hook.
    if (m_responder == responder) {
        m_resignHook = std::move(resignHook);
        return;
    }
    // The old hook may call resignFirstResponder; m_switching stops that call from hiding the
    // keyboard.
    if (m_responder && m_resignHook) {
        m_switching = true;
        auto hook = std::move(m_resignHook);
        m_resignHook = nullptr;
        hook();
        m_switching = false;
    }
    m_responder = responder;
    m_resignHook = std::move(resignHook);
    if (didBecome)
        didBecome();
    // didBecome may have changed the first responder; if it did, this call ends here.
    if (m_responder != responder)
        return;
    if (typesOnHardwareKeyboard(responder)) {
        hide();
        return;
    }

    const QRectF end = shownFrame(responder);
    // Already up: the animation starts from the current frame, which is unchanged on a switch;
    // otherwise the keyboard slides in from kHeight below.
    const QRectF begin = m_visible ? m_frame : end.translated(0, kHeight);
    m_visible = true;
    m_frame = end;
    // A did-notification still pending from an earlier show or hide is dropped, so only the latest
    // transition reports completion.
    Clock::shared().cancel(m_pendingDid);
    post(kWillChangeFrameNotification, begin, end);
    post(kWillShowNotification, begin, end);
    m_pendingDid = Clock::shared().afterDelay(this, qint64(kAnimationSeconds * 1000), [this, begin, end] {
        m_pendingDid = 0;
        post(kDidShowNotification, begin, end);
    });
}

void Keyboard::resignFirstResponder(View* responder)
{
    if (!responder || m_responder != responder)
        return;
    m_responder = nullptr;
    m_resignHook = nullptr;
    if (!m_switching)
        hide();
}

void Keyboard::hide()
{
    if (!m_visible)
        return;
    const QRectF begin = m_frame;
    const QRectF end = begin.translated(0, kHeight);
    m_visible = false;
    Clock::shared().cancel(m_pendingDid);
    post(kWillChangeFrameNotification, begin, end);
    post(kWillHideNotification, begin, end);
    m_pendingDid = Clock::shared().afterDelay(this, qint64(kAnimationSeconds * 1000), [this, begin, end] {
        m_pendingDid = 0;
        post(kDidHideNotification, begin, end);
    });
}

bool Keyboard::endEditing(View* view)
{
    View* r = m_responder;
    if (!r || (view && r != view && !r->isDescendantOfView(view)))
        return false;
    if (m_resignHook) {
        // A copy, because resigning clears m_resignHook while the hook runs.
        auto hook = m_resignHook; // the hook resigns through resignFirstResponder
        hook();
    }
    // Resigns directly when there was no hook or the hook left the responder in place.
    if (m_responder == r)
        resignFirstResponder(r);
    return true;
}

} // namespace kit
