/*
 * Builds the viewer's chat bar from a bordered text field, a send button and a switch button, and
 * lays them out from the right edge. The send button and the return key share the send path in
 * buttonAction, while every other button tag goes to the action callback. Disabling the field
 * through enableTxtField empties it and swaps in the banned placeholder.
 */
#include "Service/InputBar.h"

#include "Service/ChatManager.h"
#include "Utils/AppColor.h"
#include "Utils/Tools.h"
#include "base/UserText.h"
#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/Label.h"
#include "kit/TextField.h"

namespace InputBarDetail {

// These sizes drive layoutSubviews: the outer margin, the height shared by the field and the
// buttons, and the widths of the two buttons.
constexpr qreal kMargin = 8;
constexpr qreal kFieldHeight = 30;
constexpr qreal kSendWidth = 48;
constexpr qreal kChangeWidth = 44;
const QColor kPlaceholderColor(168, 168, 168);

} // namespace InputBarDetail

InputBar* InputBar::barWithFrame(const QRectF& frame, std::function<void(kit::Button* button)> action)
{
    auto* bar = new InputBar(frame);
    bar->action = std::move(action);
    // This sets the normal placeholder and the enabled state before the bar is shown.
    bar->enableTxtField(true);
    return bar;
}

InputBar::InputBar(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    using namespace InputBarDetail;
    setBackgroundColor(AppColor::mainBlackBackgroundColor());

    m_containerView = new kit::View(QRectF(), this);
    m_containerView->setBorder(AppColor::mainWhiteSepratorColor(), 1);
    m_containerView->setCornerRadius(4, true);

    m_txtField = new kit::TextField(QRectF(), m_containerView);
    m_txtField->setFont(kit::Font::systemFont(14));
    m_txtField->setTextColor(Qt::white);
    m_txtField->setPlaceholder(kPlaceholder);
    m_txtField->setPlaceholderColor(kPlaceholderColor);
    m_txtField->setReturnKeyType(kit::ReturnKeyType::Send);
    // The return key goes down the same path as a tap on send; returning true accepts the key.
    m_txtField->shouldReturn = [this](kit::TextField*) {
        buttonAction(m_btnSend);
        return true;
    };

    m_btnSend = new kit::Button(QRectF(), this);
    m_btnSend->setTag(kSendTag);
    m_btnSend->setTitle(QStringLiteral("发送"));
    m_btnSend->setTitleColor(Qt::white);
    m_btnSend->titleLabel()->setFont(kit::Font::systemFont(14));
    // The bar is passed as the context of the target, tying the handler to the bar's lifetime.
    m_btnSend->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button* b) { buttonAction(b); }, this);

    m_btnChange = new kit::Button(QRectF(), this);
    m_btnChange->setTag(kChangeTag);
    m_btnChange->setTitle(QStringLiteral("礼物"));
    // The selected state shows the other title in gold; switchToGame toggles it.
    m_btnChange->setTitle(QStringLiteral("游戏"), kit::ControlStateSelected);
    m_btnChange->setTitleColor(Qt::white);
    m_btnChange->setTitleColor(AppColor::goldenColor(), kit::ControlStateSelected);
    m_btnChange->titleLabel()->setFont(kit::Font::systemFont(14));
    m_btnChange->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button* b) { buttonAction(b); }, this);
}

InputBar::~InputBar() = default;

void InputBar::layoutSubviews()
{
    using namespace InputBarDetail;
    // Example with a width of 375 and a height of 44: y is 7, changeX is 323 and sendX is 275. The
    // container spans 8 to 267, leaving an 8-point gap before send, and the field is 247 wide.
    const qreal h = height();
    // Clamped at 0, so a bar shorter than 30 pins the controls to its top.
    const qreal y = qMax<qreal>(0, (h - kFieldHeight) / 2);
    const qreal changeX = width() - kMargin - kChangeWidth;
    const qreal sendX = changeX - kSendWidth;
    m_btnChange->setFrame(QRectF(changeX, y, kChangeWidth, kFieldHeight));
    m_btnSend->setFrame(QRectF(sendX, y, kSendWidth, kFieldHeight));
    m_containerView->setFrame(QRectF(kMargin, y, qMax<qreal>(0, sendX - 2 * kMargin), kFieldHeight));
    m_txtField->setFrame(QRectF(6, 0, qMax<qreal>(0, m_containerView->width() - 12), kFieldHeight));
}

void InputBar::enableTxtField(bool enable)
{
    m_txtField->setEnabled(enable);
    if (enable) {
        m_txtField->setPlaceholder(kPlaceholder);
    } else {
        // A disabled field also drops any half-typed line.
        m_txtField->setText(QString());
        m_txtField->setPlaceholder(kBannedPlaceholder);
    }
    // The placeholder color is set again after each change of placeholder.
    m_txtField->setPlaceholderColor(InputBarDetail::kPlaceholderColor);
}

void InputBar::switchToGame(bool toGame)
{
    m_btnChange->setSelected(toGame);
}

void InputBar::buttonAction(kit::Button* button)
{
    // A null button is ignored.
    if (!button)
        return;
    if (button->tag() == kSendTag) {
        const QString text = m_txtField->text();
        // A line past the bound stays in the field for the user to shorten.
        if (!ChatManager::fitsChat(text)) {
            Tools::showMessageWithTitle(kTooLong.arg(base::UserText::kMaxChatText), QString(), Tools::Warning);
            return;
        }
        // The field is emptied before the text is handed to ChatManager.
        m_txtField->setText(QString());
        ChatManager::manager()->sendMessage(text);
        return;
    }
    if (action) {
        // Calling a copy keeps the callable alive even if the handler replaces action while it
        // runs.
        const auto handler = action;
        handler(button);
    }
}

bool InputBar::becomeFirstResponder()
{
    // The bar's focus is the field's focus.
    return m_txtField->becomeFirstResponder();
}

bool InputBar::resignFirstResponder()
{
    return m_txtField->resignFirstResponder();
}

bool InputBar::isFirstResponder() const
{
    return m_txtField->isFirstResponder();
}
