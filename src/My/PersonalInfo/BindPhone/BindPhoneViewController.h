#pragma once
#include "App/KXMainButton.h"
#include "App/KXScene.h"
#include "Http/Core.h"
#include "kit/Label.h"
#include "kit/TextField.h"

#include <QPointer>
#include <QVariantMap>

namespace kit {
class Timer;
}

// Binds a phone number to the account with an SMS code. When a number is bound, the screen first unbinds it
// (a code sent to the bound number proves possession; the user confirms in an alert) and then, on the same
// screen, binds a new one. An account is never left without a way in: when the server refuses to unbind a
// phone that is the account's only way in (kOnlyWayInCode), the screen offers to change the number instead
// (the change step: a new number and its code replace the bound one). Every change of the bound number is
// written into the session's user record and announced as "bindPhoneSucceed"; a successful binding or
// change returns to the personal page (or the stack's root).
//
// The bind and change steps act on the number in the field. The code countdown belongs to the number the
// code went to: another number typed meanwhile can get its own code at once, and a code is confirmed only
// for the number it went to (the screen names that number otherwise, and sends nothing).
class BindPhoneViewController : public KXScene {
    Q_OBJECT
    Q_PROPERTY(QString phoneStr MEMBER phoneStr)
public:
    static inline const QString kBindPhoneSucceed = QStringLiteral("bindPhoneSucceed");
    static inline const QString kBindTitle = QStringLiteral("绑定手机");
    static inline const QString kUnbindTitle = QStringLiteral("解绑手机");
    static inline const QString kBindPrompt = QStringLiteral("绑定手机不产生任何通信费用.");
    static inline const QString kUnbindPrompt = QStringLiteral("解绑后可以绑定新的手机号.");
    static inline const QString kBindFieldTitle = QStringLiteral("请输入手机号码:");
    static inline const QString kUnbindFieldTitle = QStringLiteral("已绑定的手机号码:");
    static inline const QString kBindButton = QStringLiteral("绑     定");
    static inline const QString kUnbindButton = QStringLiteral("解     绑");
    static inline const QString kGetCode = QStringLiteral("获取");
    static inline const QString kCountdown = QStringLiteral("%1后重新发送");
    static inline const QString kNoNumber = QStringLiteral("请输入手机号码");
    static inline const QString kBadNumber = QStringLiteral("请检查手机号码格式");
    static inline const QString kNoCode = QStringLiteral("请输入验证码");
    static inline const QString kCodeSent = QStringLiteral("验证码已发送，请注意查收");
    static inline const QString kUnbound = QStringLiteral("解绑成功,可以绑定新的手机号");
    static inline const QString kBound = QStringLiteral("绑定成功");
    // The confirmation before unbinding (%1: the number).
    static inline const QString kUnbindConfirmMessage = QStringLiteral("解绑后将不能再用手机号%1登录，确定解绑吗？");
    static inline const QString kUnbindConfirm = QStringLiteral("解绑");
    static inline const QString kCancel = QStringLiteral("取消");
    // The server's refusal to unbind the only way in (its message is the alert's), and the change offered.
    static constexpr int kOnlyWayInCode = 403;
    static inline const QString kOnlyWayInTitle = QStringLiteral("不能解绑");
    static inline const QString kOfferChange = QStringLiteral("更换手机号");
    static inline const QString kChangeTitle = QStringLiteral("更换手机");
    static inline const QString kChangePrompt = QStringLiteral("验证新的手机号后，它将替换当前绑定的号码.");
    static inline const QString kChangeFieldTitle = QStringLiteral("请输入新的手机号码:");
    static inline const QString kChangeButton = QStringLiteral("更     换");
    static inline const QString kChanged = QStringLiteral("更换成功");
    // The change step names the number that is bound already.
    static inline const QString kSameNumber = QStringLiteral("新手机号与当前绑定的手机号相同");
    // The code in hand went to another number than the field's (%1: that number).
    static inline const QString kCodeForOtherNumber = QStringLiteral("验证码已发送至%1，请为当前号码重新获取");
    static constexpr int kCountdownSeconds = 60;

    Q_INVOKABLE explicit BindPhoneViewController(QObject* parent = nullptr);
    ~BindPhoneViewController() override;

    kit::Label* promptLabel() const { return m_promptLabel; }
    kit::Label* bindTitleLabel() const { return m_bindTitleLabel; }
    kit::TextField* phoneNumTextField() const { return m_phoneNumTextField; }
    kit::TextField* bingCodeTextField() const { return m_bingCodeTextField; }
    KXMainButton* codeTimeBtn() const { return m_codeTimeBtn; }
    KXMainButton* nextBtn() const { return m_nextBtn; }

    bool hasChange = false;
    // The change step: a new number replaces the bound one (change_mobilephone type "1").
    bool isChanging = false;
    qint32 index = 0;
    QVariantMap iPhoneNums;
    QString phoneStr;
    bool isCountingDown() const { return m_timer != nullptr; }
    // The number the last code went to (empty before the first request).
    QString codeNumber() const { return iPhoneNums.value(QStringLiteral("mobilephone")).toString(); }

    void clickCodeTimeBtn();
    void clickNextBtn();
    void updateUI();
    // Switches the screen to the change step.
    void showChangeStep();
    void start_timer();
    void jishu();
    void stop_timer();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;

private:
    // The number check of both buttons; shows its warning and answers false when it refuses.
    bool checkNumber() const;
    // The change step's check that the number is not the one bound already; warns and answers false if so.
    bool checkNewNumber() const;
    // The code button as the field's number has it: counting down for the number its code went to, "获取"
    // and enabled for any other.
    void refreshCodeButton();
    // Runs the visible feedback of a result on the next turn of the main loop.
    void deferred(std::function<void()> step);
    void refused(const QString& message);
    // A two-button alert with "取消" and doTitle, which runs done; nothing while another is open.
    void ask(const QString& title, const QString& message, const QString& doTitle, std::function<void()> done);
    // Asks before unbinding; a yes sends the unbinding.
    void confirmUnbind(const QString& number, const QString& code);
    void unbind(const QString& number, const QString& code);
    // The bind or change step's request succeeded for `number`: the record takes it and the screen closes.
    void boundNumber(const QString& number, const QString& banner);
    // Sends a confirm request (made by send with the result closure) with the button loading; succeeded runs
    // for the code 200, a refusal shakes the button and shows the message.
    // A refusal with the code `offerCode` (when not 0) runs offered with the message instead.
    void confirm(const std::function<QNetworkReply*(Core::BlockResult)>& send, std::function<void()> succeeded,
                 int offerCode = 0, std::function<void(const QString& message)> offered = {});

    QPointer<kit::Label> m_promptLabel;
    QPointer<kit::Label> m_bindTitleLabel;
    QPointer<kit::Label> m_codeTitleLabel;
    QPointer<kit::TextField> m_phoneNumTextField;
    QPointer<kit::TextField> m_bingCodeTextField;
    QPointer<KXMainButton> m_codeTimeBtn;
    QPointer<KXMainButton> m_nextBtn;
    kit::Timer* m_timer = nullptr;
    QPointer<kit::View> m_alert;
};
