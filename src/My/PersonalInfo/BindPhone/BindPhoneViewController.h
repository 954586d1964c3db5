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
// (a code sent to the bound number proves possession) and then, on the same screen, binds a new one. Every
// change of the bound number is written into the session's user record and announced as
// "bindPhoneSucceed"; a successful binding returns to the personal page (or the stack's root).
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
    qint32 index = 0;
    QVariantMap iPhoneNums;
    QString phoneStr;
    bool isCountingDown() const { return m_timer != nullptr; }

    void clickCodeTimeBtn();
    void clickNextBtn();
    void updateUI();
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
    // Runs the visible feedback of a result on the next turn of the main loop.
    void deferred(std::function<void()> step);
    void refused(const QString& message);
    // Sends a confirm request (made by send with the result closure) with the button loading; succeeded runs
    // for the code 200, a refusal shakes the button and shows the message.
    void confirm(const std::function<QNetworkReply*(Core::BlockResult)>& send, std::function<void()> succeeded);

    QPointer<kit::Label> m_promptLabel;
    QPointer<kit::Label> m_bindTitleLabel;
    QPointer<kit::Label> m_codeTitleLabel;
    QPointer<kit::TextField> m_phoneNumTextField;
    QPointer<kit::TextField> m_bingCodeTextField;
    QPointer<KXMainButton> m_codeTimeBtn;
    QPointer<KXMainButton> m_nextBtn;
    kit::Timer* m_timer = nullptr;
};
