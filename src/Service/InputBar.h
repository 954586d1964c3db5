#pragma once
#include "kit/View.h"

#include <functional>

namespace kit {
class Button;
class TextField;
}

// The chat input at the bottom of a viewer's room: a text field in a bordered container, the send button
// (tag 300) and the switch between the game and the gift list (tag 301). Send, or the return key, sends the
// field's text through ChatManager and clears the field (a blank text is not sent); a text past the chat's
// bound is refused with a warning and stays in the field. Any other button goes to `action`.
class InputBar : public kit::View {
    Q_OBJECT
public:
    static constexpr int kSendTag = 300;
    static constexpr int kChangeTag = 301;
    static inline const QString kPlaceholder = QStringLiteral("说点什么吧");
    static inline const QString kBannedPlaceholder = QStringLiteral("你已被主播禁言");
    // The warning for a line past the chat's bound (%1: the bound).
    static inline const QString kTooLong = QStringLiteral("消息过长，最多%1个字");

    // A new bar with the frame and the action, its field enabled.
    static InputBar* barWithFrame(const QRectF& frame, std::function<void(kit::Button* button)> action);

    explicit InputBar(const QRectF& frame = QRectF(), kit::View* superview = nullptr);
    ~InputBar() override;

    // Disabled: the text is cleared and the placeholder reads "你已被主播禁言"; enabled: "说点什么吧".
    void enableTxtField(bool enable);
    // Marks the switch button selected (the game is in front).
    void switchToGame(bool toGame);
    // What a tap on one of the bar's buttons does.
    void buttonAction(kit::Button* button);

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;

    kit::TextField* txtField() const { return m_txtField; }
    kit::Button* btnSend() const { return m_btnSend; }
    kit::Button* btnChange() const { return m_btnChange; }
    kit::View* containerView() const { return m_containerView; }
    std::function<void(kit::Button* button)> action;

    void layoutSubviews() override;

private:
    kit::View* m_containerView = nullptr;
    kit::TextField* m_txtField = nullptr;
    kit::Button* m_btnSend = nullptr;
    kit::Button* m_btnChange = nullptr;
};
