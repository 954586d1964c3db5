/*
 * Binds, unbinds or changes the account's phone number with an SMS code. The screen opens in
 * unbind mode when the session user has bind_mobilephone 1: the bound number is shown in a
 * disabled field and hasChange is true. Otherwise updateUI puts it in bind mode, and
 * showChangeStep moves it to change mode with isChanging set. iPhoneNums holds the number a code
 * was requested for, while a one-second timer counts index down on the code button. Requests go
 * through Core behind QPointer guards. Their results update the session's UserInfo, post
 * kBindPhoneSucceed and show messages on a zero-delay clock step.
 */
#include "My/PersonalInfo/BindPhone/BindPhoneViewController.h"

#include "App/KXMainButton.h"
#include "Http/Core.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Utils/AppColor.h"
#include "Utils/HMTool.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"

#include "kit/Clock.h"
#include "kit/Font.h"
#include "kit/Label.h"
#include "kit/NavigationController.h"
#include "kit/NotificationCenter.h"
#include "kit/TextField.h"
#include "kit/Timer.h"

namespace BindPhoneViewControllerDetail {

// The current session's user, or null without a session. Every caller here checks for null.
UserInfo* user()
{
    const LoginModel* session = SessionProvider::session();
    return session ? session->userInfo() : nullptr;
}

// Shared look for both inputs with a number pad. The phone field is switched to the phone pad
// afterwards.
kit::TextField* field(kit::View* parent, const QString& placeholder)
{
    auto* f = new kit::TextField(QRectF(), parent);
    f->setPlaceholder(placeholder);
    f->setFont(kit::Font::systemFont(16));
    f->setBackgroundColor(Qt::white);
    f->setBorderStyle(kit::TextField::BorderStyle::RoundedRect);
    f->setCornerRadius(5, true);
    f->setKeyboardType(kit::KeyboardType::NumberPad);
    f->setClearButtonMode(kit::TextField::ViewMode::WhileEditing);
    return f;
}

kit::Label* label(kit::View* parent, qreal size, const QColor& color)
{
    auto* l = new kit::Label(QRectF(), parent);
    l->setFont(kit::Font::systemFont(size));
    l->setTextColor(color);
    return l;
}

} // namespace BindPhoneViewControllerDetail

BindPhoneViewController::BindPhoneViewController(QObject* parent) : KXScene(parent)
{
    // The title starts as bind mode's. viewDidLoad switches it when the user already has a bound
    // number.
    setTitle(kBindTitle);
}

BindPhoneViewController::~BindPhoneViewController() = default;

void BindPhoneViewController::viewDidLoad()
{
    KXScene::viewDidLoad();
    namespace D = BindPhoneViewControllerDetail;
    view()->setBackgroundColor(AppColor::mainLightBlueColor());
    // The views are made here rather than in the constructor, and viewDidLayoutSubviews places
    // them.
    m_promptLabel = D::label(view(), 13, QColor(120, 120, 120));
    m_promptLabel->setText(kUnbindPrompt);
    m_bindTitleLabel = D::label(view(), 15, QColor(51, 51, 51));
    m_bindTitleLabel->setText(kUnbindFieldTitle);
    m_phoneNumTextField = D::field(view(), QStringLiteral("手机号码"));
    m_phoneNumTextField->setKeyboardType(kit::KeyboardType::PhonePad);
    m_codeTitleLabel = D::label(view(), 15, QColor(51, 51, 51));
    m_codeTitleLabel->setText(QStringLiteral("验证码:"));
    m_bingCodeTextField = D::field(view(), QStringLiteral("短信验证码"));
    // Every callback below holds the screen only through this QPointer and skips its work once the
    // screen is destroyed.
    QPointer<BindPhoneViewController> self(this);
    // Any edit re-evaluates the code button, so typing a number other than the one counting down
    // enables the button again.
    m_phoneNumTextField->editingChanged = [self](kit::TextField*) {
        if (self)
            self->refreshCodeButton();
    };
    m_codeTimeBtn = new KXMainButton(QRectF(0, 0, 110, 44), view());
    m_nextBtn = new KXMainButton(QRectF(0, 0, 300, 44), view());
    m_codeTimeBtn->setTitle(kGetCode);
    m_codeTimeBtn->titleLabel()->setFont(kit::Font::systemFont(15));
    m_nextBtn->setTitle(kUnbindButton);
    m_nextBtn->titleLabel()->setFont(kit::Font::systemFont(17));
    // .data() unwraps the QPointers so both buttons fit one initializer list.
    for (KXMainButton* button : {m_codeTimeBtn.data(), m_nextBtn.data()})
        button->setCornerRadius(5, true);
    m_codeTimeBtn->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->clickCodeTimeBtn();
    }, this);
    m_nextBtn->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->clickNextBtn();
    }, this);
    // Laid out by hand here, so the buttons have frames before setupDefaultColor runs.
    viewDidLayoutSubviews();
    for (KXMainButton* button : {m_codeTimeBtn.data(), m_nextBtn.data()})
        button->setupDefaultColor();

    UserInfo* user = D::user();
    // bind_mobilephone is a string. "1" means bound, and anything toInt reads as something else,
    // including non-numbers read as 0, leads to bind mode.
    if (user && user->bind_mobilephone().toInt() == 1) {
        setTitle(kUnbindTitle);
        m_phoneNumTextField->setText(user->member_mobile());
        m_phoneNumTextField->setEnabled(false);
        // hasChange marks unbind mode: checkNumber skips the pattern check, and clickNextBtn goes
        // to confirmUnbind.
        hasChange = true;
    } else {
        updateUI();
    }
}

void BindPhoneViewController::viewDidLayoutSubviews()
{
    KXScene::viewDidLayoutSubviews();
    // Layout can run before viewDidLoad has built the views. m_nextBtn is made after every view
    // placed here, so if it exists, they all do.
    if (!m_nextBtn)
        return;
    // Margins are 15 on each side. With w=375, inner is 345, the code field spans 15 to 240, and
    // the code button starts at x=250, leaving a 10-point gap.
    const qreal w = view()->width();
    const qreal inner = w - 30;
    m_promptLabel->setFrame(QRectF(15, 16, inner, 20));
    m_bindTitleLabel->setFrame(QRectF(15, 48, inner, 22));
    m_phoneNumTextField->setFrame(QRectF(15, 76, inner, 44));
    m_codeTitleLabel->setFrame(QRectF(15, 132, inner, 22));
    m_bingCodeTextField->setFrame(QRectF(15, 160, inner - 120, 44));
    m_codeTimeBtn->setFrame(QRectF(w - 15 - 110, 160, 110, 44));
    m_nextBtn->setFrame(QRectF(15, 232, inner, 44));
}

void BindPhoneViewController::viewWillDisappear(bool animated)
{
    KXScene::viewWillDisappear(animated);
    // A countdown ends with its screen, and so does a question it asked.
    stop_timer();
    Tools::closeAlert(m_alert);
    m_alert = nullptr;
}

void BindPhoneViewController::updateUI()
{
    // Back to bind mode: the field is emptied and enabled, and both mode flags are cleared.
    setTitle(kBindTitle);
    m_promptLabel->setText(kBindPrompt);
    m_bindTitleLabel->setText(kBindFieldTitle);
    m_phoneNumTextField->setEnabled(true);
    m_phoneNumTextField->setText(QString());
    m_bingCodeTextField->setText(QString());
    m_nextBtn->setTitle(kBindButton);
    // A code sent to the unbound number has done its work.
    iPhoneNums.clear();
    // Clearing hasChange makes checkNumber apply the mobile pattern again, and clickNextBtn binds
    // instead of unbinding.
    hasChange = false;
    isChanging = false;
}

void BindPhoneViewController::showChangeStep()
{
    // The code sent to the bound number has done its work: the next one goes to the new number.
    stop_timer();
    setTitle(kChangeTitle);
    m_promptLabel->setText(kChangePrompt);
    m_bindTitleLabel->setText(kChangeFieldTitle);
    m_phoneNumTextField->setEnabled(true);
    m_phoneNumTextField->setText(QString());
    m_bingCodeTextField->setText(QString());
    m_nextBtn->setTitle(kChangeButton);
    iPhoneNums.clear();
    hasChange = false;
    // isChanging makes checkNewNumber reject the current number and sends clickNextBtn to
    // change_mobilephone with "1".
    isChanging = true;
}

bool BindPhoneViewController::checkNewNumber() const
{
    const UserInfo* user = BindPhoneViewControllerDetail::user();
    // The check passes outside change mode, without a user, or when the number differs from the
    // bound one.
    if (!isChanging || !user || m_phoneNumTextField->text() != user->member_mobile())
        return true;
    Tools::showMessageWithTitle(kSameNumber, QStringLiteral(""), Tools::Warning);
    return false;
}

bool BindPhoneViewController::checkNumber() const
{
    const QString number = m_phoneNumTextField->text();
    // An empty number is refused before any pattern check, in every mode.
    if (HMTool::isEmpty(number)) {
        Tools::showMessageWithTitle(kNoNumber, QStringLiteral(""), Tools::Warning);
        return false;
    }
    // A bound number is unbound as the record holds it, even one the pattern no longer accepts.
    if (!hasChange && !HMTool::validateMobile(number)) {
        Tools::showMessageWithTitle(kBadNumber, QStringLiteral(""), Tools::Warning);
        return false;
    }
    return true;
}

void BindPhoneViewController::clickCodeTimeBtn()
{
    // The number whose code is counting down waits for its countdown.
    if (isCountingDown() && m_phoneNumTextField->text() == codeNumber())
        return;
    // Each check shows its own warning when it fails; only a number passing both starts a
    // countdown and a request.
    if (checkNumber() && checkNewNumber())
        start_timer();
}

void BindPhoneViewController::refreshCodeButton()
{
    if (!m_codeTimeBtn)
        return;
    // The button waits only while a countdown runs for the very number now in the field, as
    // codeNumber() reports it.
    const bool waiting = isCountingDown() && m_phoneNumTextField->text() == codeNumber();
    // kCountdown is filled with index, the remaining seconds.
    const QString title = waiting ? kCountdown.arg(index) : kGetCode;
    m_codeTimeBtn->setTitle(title, kit::ControlStateNormal);
    m_codeTimeBtn->setTitle(title, kit::ControlStateDisabled);
    m_codeTimeBtn->setEnabled(!waiting);
}

void BindPhoneViewController::start_timer()
{
    // A running countdown is stopped first, so requesting for a new number restarts it cleanly.
    stop_timer();
    index = kCountdownSeconds;
    m_codeTimeBtn->setEnabled(false);
    // The field's number at sending time, kept as the request parameters and as the number the
    // code belongs to.
    iPhoneNums = {{QStringLiteral("mobilephone"), m_phoneNumTextField->text()}};
    QPointer<BindPhoneViewController> self(this);
    m_timer = kit::Timer::scheduled(this, 1000, true, [self] {
        if (self)
            self->jishu();
    });
    // Unbinding and changing both request "change_mobilephone" codes; only plain binding uses
    // "bind_mobilephone".
    const QString purpose =
        hasChange || isChanging ? QStringLiteral("change_mobilephone") : QStringLiteral("bind_mobilephone");
    Core* core = Core::current();
    // The countdown is already running when the request goes out; a reply other than 200 stops it,
    // shakes the button and shows the server's message.
    core->sendTracked(
        [&] {
            return core->mobilephone_code_with_type(
                purpose, iPhoneNums, false, [self](const QJsonValue& code, const QJsonValue&, const QString& message) {
                    if (!self)
                        return;
                    if (Core::codeValue(code) == 200) {
                        self->showMessageInViewControllerWithTitle(kCodeSent, QStringLiteral(""), Tools::Message);
                        return;
                    }
                    self->stop_timer();
                    self->m_codeTimeBtn->shake();
                    Tools::showMessageWithTitle(message, QStringLiteral(""), Tools::Error);
                });
        },
        [self] {
            // The code was not sent: nothing to wait for.
            if (self)
                self->stop_timer();
        });
}

void BindPhoneViewController::jishu()
{
    // index counts from kCountdownSeconds. The tick that brings it below 1 stops the timer and
    // resets the button instead of showing 0.
    --index;
    if (index < 1) {
        stop_timer();
        return;
    }
    refreshCodeButton();
}

void BindPhoneViewController::stop_timer()
{
    if (m_timer) {
        // Deleted later rather than at once, because this can run inside the timer's own callback
        // through jishu.
        m_timer->invalidate();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    // The button is reset even when no timer ran, unless the views were never built.
    if (!m_codeTimeBtn)
        return;
    m_codeTimeBtn->setTitle(kGetCode, kit::ControlStateNormal);
    m_codeTimeBtn->setTitle(kGetCode, kit::ControlStateDisabled);
    m_codeTimeBtn->setEnabled(true);
}

void BindPhoneViewController::deferred(std::function<void()> step)
{
    // The button is held weakly, since the screen and its button may be gone when the step runs.
    QPointer<KXMainButton> button(m_nextBtn);
    // Not tied to the screen: a binding's feedback shows after the screen has closed.
    kit::Clock::shared().afterDelay(nullptr, 0, [button, step] {
        if (button)
            button->stopLoading();
        step();
    });
}

void BindPhoneViewController::refused(const QString& message)
{
    // Shows a refusal one clock step later: the loading button stops, shakes if still present, and
    // the message shows.
    QPointer<KXMainButton> button(m_nextBtn);
    deferred([button, message] {
        if (button)
            button->shake();
        Tools::showMessageWithTitle(message, QStringLiteral(""), Tools::Error);
    });
}

void BindPhoneViewController::clickNextBtn()
{
    // Checks run in order: the number, then a non-empty code, then the mode.
    if (!checkNumber())
        return;
    const QString code = m_bingCodeTextField->text();
    if (HMTool::isEmpty(code)) {
        Tools::showMessageWithTitle(kNoCode, QStringLiteral(""), Tools::Warning);
        return;
    }
    // Unbind mode skips the new-number check and the code-number match, and asks for confirmation
    // first.
    if (hasChange) {
        confirmUnbind(m_phoneNumTextField->text(), code);
        return;
    }
    if (!checkNewNumber())
        return;
    // The step acts on the number in the field; a code in hand that went to another number is not its code.
    const QString number = m_phoneNumTextField->text();
    // E.g. a code sent to A while the field now holds B warns with A's number. With no code
    // requested on this screen, codeNumber() is empty and the check is skipped.
    if (!codeNumber().isEmpty() && codeNumber() != number) {
        Tools::showMessageWithTitle(kCodeForOtherNumber.arg(codeNumber()), QStringLiteral(""), Tools::Warning);
        return;
    }
    QPointer<BindPhoneViewController> self(this);
    Core* core = Core::current();
    // Change step: change_mobilephone with "1". Unbinding uses the same request with "0".
    if (isChanging) {
        confirm(
            [&](Core::BlockResult result) {
                return core->change_mobilephone_with_mobilephone(number, QStringLiteral("1"), code, false, result);
            },
            [self, number] { self->boundNumber(number, kChanged); });
        return;
    }
    confirm(
        [&](Core::BlockResult result) { return core->bind_mobilephone_with_mobilephone(number, code, false, result); },
        [self, number] { self->boundNumber(number, kBound); });
}

void BindPhoneViewController::confirmUnbind(const QString& number, const QString& code)
{
    QPointer<BindPhoneViewController> self(this);
    // The question names the number, and the unbind runs only after the confirm button is tapped.
    ask(kUnbindTitle, kUnbindConfirmMessage.arg(number), kUnbindConfirm, [self, number, code] {
        if (self)
            self->unbind(number, code);
    });
}

void BindPhoneViewController::ask(const QString& title, const QString& message, const QString& doTitle,
                                  std::function<void()> done)
{
    // One question at a time, however often the button is tapped; answered, it is no longer open (while it
    // slides away).
    if (m_alert)
        return;
    QPointer<BindPhoneViewController> self(this);
    // m_alert keeps the open alert, so viewWillDisappear can close it and ask can refuse a second
    // one.
    m_alert = Tools::showAlert(
        title, message, kCancel,
        [self] {
            if (self)
                self->m_alert = nullptr;
        },
        doTitle,
        [self, done] {
            if (self)
                self->m_alert = nullptr;
            done();
        });
}

// The reply code kOnlyWayInCode is not treated as a refusal: it leads to offering the change step
// instead.
void BindPhoneViewController::unbind(const QString& number, const QString& code)
{
    QPointer<BindPhoneViewController> self(this);
    Core* core = Core::current();
    confirm(
        [&](Core::BlockResult result) {
            return core->change_mobilephone_with_mobilephone(number, QStringLiteral("0"), code, false, result);
        },
        [self] {
            // The session's user is updated locally to unbound, so other screens read the new
            // state after the notification.
            if (UserInfo* user = BindPhoneViewControllerDetail::user()) {
                user->setMember_mobile(QStringLiteral(""));
                user->setBind_mobilephone(QStringLiteral("0"));
            }
            self->stop_timer();
            // The notification goes out at once; the success message and the switch back to bind
            // mode wait one clock step.
            kit::NotificationCenter::defaultCenter().post(kBindPhoneSucceed);
            self->deferred([self] {
                Tools::showMessageWithTitle(kUnbound, QStringLiteral(""), Tools::Success);
                if (self)
                    self->updateUI();
            });
        },
        kOnlyWayInCode,
        [self](const QString& message) {
            // The phone is the account's only way in: it can be changed, not removed.
            self->deferred([self, message] {
                if (!self)
                    return;
                self->ask(kOnlyWayInTitle, message, kOfferChange, [self] {
                    if (self)
                        self->showChangeStep();
                });
            });
        });
}

// Records the new number in the session, posts the notification and queues the banner. It then
// pops back to MYViewController when it is on the stack, or to the root otherwise.
void BindPhoneViewController::boundNumber(const QString& number, const QString& banner)
{
    if (UserInfo* user = BindPhoneViewControllerDetail::user()) {
        user->setMember_mobile(number);
        user->setBind_mobilephone(QStringLiteral("1"));
    }
    kit::NotificationCenter::defaultCenter().post(kBindPhoneSucceed);
    deferred([banner] { Tools::showMessageWithTitle(banner, QStringLiteral(""), Tools::Success); });
    if (kit::NavigationController* nav = navigationController()) {
        if (kit::ViewController* my = nav->findByClassName("MYViewController"))
            nav->popToViewController(my, true);
        else
            nav->popToRootViewController(true);
    }
}

// The next button shows loading until a deferred step or the send-failure callback stops it. Reply
// 200 runs succeeded. A non-zero offerCode matched by the reply runs offered when one is given.
// Any other reply goes to refused.
void BindPhoneViewController::confirm(const std::function<QNetworkReply*(Core::BlockResult)>& send,
                                      std::function<void()> succeeded, int offerCode,
                                      std::function<void(const QString& message)> offered)
{
    m_nextBtn->startLoading();
    QPointer<BindPhoneViewController> self(this);
    QPointer<KXMainButton> button(m_nextBtn);
    Core::current()->sendTracked(
        [&] {
            return send([self, succeeded, offerCode, offered](const QJsonValue& result, const QJsonValue&,
                                                              const QString& message) {
                if (!self)
                    return;
                const int code = Core::codeValue(result);
                if (code == 200)
                    succeeded();
                else if (offerCode != 0 && code == offerCode && offered)
                    offered(message);
                else
                    self->refused(message);
            });
        },
        [button] {
            if (button)
                button->stopLoading();
        });
}
