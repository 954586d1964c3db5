#pragma once
#include "App/Views/YBTKeyboardInfo.h"

#include <QObject>
#include <functional>
#include <memory>

namespace kit {
class NotificationCenter;
struct Notification;
}

// Follows the keyboard and hands its movements to animation closures, run inside an animation of the
// keyboard's duration and curve. Appearing runs animateWhenKeyboardAppear with the count of appearances
// and frame changes since the last disappearance, the keyboard's height and the height change;
// disappearing runs animateWhenKeyboardDisappear with the height and resets the count. A notification
// that repeats the last action with an unchanged height runs nothing. Notifications that arrive while the
// application is in the background are ignored.
class YBTKeyboard : public QObject {
    Q_OBJECT
public:
    using AppearBlock = std::function<void(unsigned appearPostIndex, double keyboardHeight, double heightIncrement)>;
    using DisappearBlock = std::function<void(double keyboardHeight)>;

    // Starts observing; stops when destroyed.
    explicit YBTKeyboard(QObject* parent = nullptr);
    ~YBTKeyboard() override;

    AppearBlock animateWhenKeyboardAppear;
    DisappearBlock animateWhenKeyboardDisappear;

    // Made on first read; dropped when the keyboard has hidden.
    YBTKeyboardInfo* keyboardInfo();
    unsigned appearPostIndex() const { return m_appearPostIndex; }

    // Stored only.
    bool keyboardObserveEnabled = true;
    kit::NotificationCenter* keyboardObserver = nullptr;

private:
    void handle(const kit::Notification& notification, unsigned action);
    void keyboardDidHide();

    std::unique_ptr<YBTKeyboardInfo> m_info;
    unsigned m_appearPostIndex = 0;
};
