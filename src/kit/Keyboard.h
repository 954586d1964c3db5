#pragma once
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>

namespace kit {

class View;

// The on-screen keyboard of the phone, simulated: a text input that becomes first responder announces a
// keyboard of a fixed height sliding up from the bottom of its window, resigning hides it again. Moving
// the first responder from one input to another keeps the keyboard up and announces it again with an
// unchanged frame. As on the phone, the will-change-frame notification comes before will-show and before
// will-hide, so an observer of both hears the keyboard's last word. Notifications go through
// NotificationCenter::defaultCenter() with the keyboard as object; their user info holds the frames (QRectF, window points), the duration (double, seconds) and
// the animation curve (int). A responder in a window with a hardware keyboard (Window::hasHardwareKeyboard)
// brings up no on-screen keyboard: nothing is announced, nothing needs to make room, and a keyboard still up
// from another input goes down.
class Keyboard : public QObject {
    Q_OBJECT
public:
    static inline const QString kWillShowNotification = QStringLiteral("KeyboardWillShowNotification");
    static inline const QString kDidShowNotification = QStringLiteral("KeyboardDidShowNotification");
    static inline const QString kWillHideNotification = QStringLiteral("KeyboardWillHideNotification");
    static inline const QString kDidHideNotification = QStringLiteral("KeyboardDidHideNotification");
    static inline const QString kWillChangeFrameNotification = QStringLiteral("KeyboardWillChangeFrameNotification");
    static inline const QString kFrameBeginKey = QStringLiteral("frameBegin");
    static inline const QString kFrameEndKey = QStringLiteral("frameEnd");
    static inline const QString kAnimationDurationKey = QStringLiteral("animationDuration");
    static inline const QString kAnimationCurveKey = QStringLiteral("animationCurve");

    static constexpr qreal kHeight = 216;
    static constexpr qreal kAnimationSeconds = 0.25;
    static constexpr int kAnimationCurve = 7;

    static Keyboard& shared();

    View* firstResponder() const { return m_responder; }
    bool isVisible() const { return m_visible; }
    // Window frame of the keyboard while it is up (empty otherwise).
    QRectF frame() const { return m_visible ? m_frame : QRectF(); }

    // Called by text inputs. become: the previous responder's resign hook runs first (without hiding the
    // keyboard), then didBecome, then the keyboard shows. resign: hides the keyboard when responder is the
    // first responder.
    void becomeFirstResponder(View* responder, std::function<void()> resignHook,
                              const std::function<void()>& didBecome = {});
    void resignFirstResponder(View* responder);
    // Resigns the first responder when it is within view (or is view); true when one was resigned.
    bool endEditing(View* view);

private:
    Keyboard() = default;
    void post(const QString& name, const QRectF& begin, const QRectF& end);
    QRectF shownFrame(View* responder) const;
    static bool typesOnHardwareKeyboard(View* responder);
    void hide();

    QPointer<View> m_responder;
    std::function<void()> m_resignHook;
    bool m_visible = false;
    bool m_switching = false;
    QRectF m_frame;
    int m_pendingDid = 0;
};

} // namespace kit
