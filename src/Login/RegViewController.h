#pragma once
#include "App/KXMainButton.h"
#include "Login/LoginBaseViewController.h"
#include "kit/Label.h"
#include "kit/TextField.h"

#include <QPointer>
#include <QString>

class LoginSceneModel;
namespace kit {
class Timer;
struct Notification;
}

// The phone login screen: a phone number and an SMS code. The code button asks for a code (then counts
// 60 seconds down in its title with the phone field locked), the login button sends both; failures show a
// banner and shake the button. On screens at most 568 points high the whole view moves up with the
// keyboard. A successful login makes the main tab bar the window's root.
class RegViewController : public LoginBaseViewController {
    Q_OBJECT
public:
    static inline const QString kGetCodeTitle = QStringLiteral("获取验证码");
    static inline const QString kCountdownFormat = QStringLiteral("%1 s");
    static inline const QString kCodeFailedTitle = QStringLiteral("获取验证码失败");
    static inline const QString kLoginFailedTitle = QStringLiteral("登录失败");
    static inline const QString kLoggingInText = QStringLiteral("正在登录中...");
    static inline const QString kTitle = QStringLiteral("手机号登录");
    static inline const QString kLoginTitle = QStringLiteral("登录");
    static inline const QString kPhonePlaceholder = QStringLiteral("请输入手机号");
    static inline const QString kCodePlaceholder = QStringLiteral("请输入验证码");
    static inline const QString kAgreementPrefix = QStringLiteral("登录即表示同意");
    static inline const QString kAgreementTitle = QStringLiteral("《用户协议》");
    static constexpr unsigned kCountdownSeconds = 60;
    // The user agreement's page type on the web page screen.
    static constexpr int kAgreementPageType = 11;
    // Screens up to this height move with the keyboard.
    static constexpr qreal kSmallScreenHeight = 568;
    static constexpr qreal kKeyboardOverlap = 50;

    Q_INVOKABLE explicit RegViewController(QObject* parent = nullptr);
    ~RegViewController() override;

    kit::TextField* txtFieldPhone() const { return m_txtFieldPhone; }
    kit::TextField* txtFieldCode() const { return m_txtFieldCode; }
    KXMainButton* btnCode() const { return m_btnCode; }
    KXMainButton* btnLogin() const { return m_btnLogin; }
    kit::Button* backButton() const { return m_backButton; }
    kit::Button* agreementButton() const { return m_agreementButton; }
    unsigned secondsLeft() const { return m_secondsLeft; }
    bool isCountingDown() const { return m_timer != nullptr; }
    bool agreementOpened() const { return m_agreementOpened; }

    // Actions.
    void getCode(kit::Button* sender);
    void login(kit::Button* sender);
    void toAgreement(kit::Button* sender);
    void dismissAction(kit::Button* sender);
    void backgroundTap();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void handleCodeRequestOberseve();
    void handleLoginOberseve();
    void handleKeyboardObserver();
    void moveInputBar(const kit::Notification& notification, bool hidden);
    void updateButtons();
    void _startRefreshButtonState();
    void _timerAction();
    void _stopTimer();
    void _enableTxtPhone(bool enable);

    QPointer<kit::TextField> m_txtFieldPhone;
    QPointer<kit::TextField> m_txtFieldCode;
    QPointer<KXMainButton> m_btnCode;
    QPointer<KXMainButton> m_btnLogin;
    QPointer<kit::Button> m_backButton;
    QPointer<kit::Label> m_titleLabel;
    QPointer<kit::Label> m_agreementLabel;
    QPointer<kit::Button> m_agreementButton;
    kit::Timer* m_timer = nullptr;
    unsigned m_secondsLeft = 0;
    bool m_agreementOpened = false;
    // The code button waits for the code request's outcome.
    QPointer<kit::Button> m_codeSender;
};
