#pragma once
#include "App/KXMainButton.h"
#include "kit/Label.h"
#include "kit/View.h"

#include <QPointer>
#include <QString>
#include <functional>

// What the launch picture says when the automatic login with the stored session gets no answer from the
// server within a few seconds, or cannot reach it at all: that the server cannot be reached, with a button
// that tries again (the launch also tries again by itself a few seconds after each attempt that got no
// answer). The session stays stored meanwhile (nothing was refused); the launch goes on as soon as the server
// answers. Laid over the launch picture between its slogan and the line at its foot.
class LaunchRetryView : public kit::View {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("无法连接服务器");
    static inline const QString kMessage = QStringLiteral("请检查网络连接，稍后重试");
    static inline const QString kRetryTitle = QStringLiteral("重试");

    // Placed in a launch picture of that size.
    explicit LaunchRetryView(const QSizeF& screen, kit::View* superview = nullptr);

    kit::Label* titleLabel() const { return m_titleLabel; }
    kit::Label* messageLabel() const { return m_messageLabel; }
    KXMainButton* retryButton() const { return m_retryButton; }

    // While an attempt is under way the button shows it (a spinner, no taps); after it, the button takes taps.
    void setTrying(bool trying);
    bool isTrying() const { return m_trying; }

    // Run by a tap on the button (not while trying).
    std::function<void()> retry;

private:
    QPointer<kit::Label> m_titleLabel;
    QPointer<kit::Label> m_messageLabel;
    QPointer<KXMainButton> m_retryButton;
    bool m_trying = false;
};
