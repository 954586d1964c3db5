/*
 * Drives the sign-in screen that uses a phone number and an SMS code. viewDidLoad builds the
 * header, fields and buttons, viewDidLayoutSubviews places them, and the buttons are enabled as
 * the text changes. Both network actions go through shared requests on loginSceneModel: a tap
 * configures a request and activates it, and observers registered once in viewDidLoad react to the
 * outcome. A sent code starts a one-second countdown timer, and a failure shows an error. Keyboard
 * notifications lift the whole view on short screens.
 */
#include "Login/RegViewController.h"

#include "Utils/AppColor.h"
#include "App/KXMainButton.h"
#include "App/SceneMap.h"
#include "App/VQViewController.h"
#include "Http/GetCodeRequest.h"
#include "Http/HTTPLoginRequest.h"
#include "Http/LoginSceneModel.h"
#include "Utils/Tools.h"

#include "kit/Font.h"
#include "kit/GestureRecognizer.h"
#include "kit/Hud.h"
#include "kit/ImageCache.h"
#include "kit/Keyboard.h"
#include "kit/Label.h"
#include "kit/NavigationController.h"
#include "kit/NotificationCenter.h"
#include "kit/TextField.h"
#include "kit/Timer.h"
#include "kit/Window.h"

#include <QPainter>

namespace RegViewControllerDetail {

constexpr qreal kSide = 30;      // left and right margin
constexpr qreal kRowHeight = 44;
// The code field gives up this width plus a 10-point gap, and the code button beside it uses the
// same width.
constexpr qreal kCodeButtonWidth = 110;

QImage imageWithColor(const QColor& color, const QSizeF& size)
{
    // The image is drawn at twice the pixel size with a device pixel ratio of 2, so it covers the
    // given size in points sharply. A zero size still makes a 1x1 pixel image.
    QImage image(qMax(1, int(size.width() * 2)), qMax(1, int(size.height() * 2)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(color);
    return image;
}

kit::TextField* makeField(kit::View* parent, const QString& placeholder)
{
    auto* field = new kit::TextField(QRectF(0, 0, 200, kRowHeight), parent);
    field->setPlaceholder(placeholder);
    field->setFont(kit::Font::systemFont(16));
    field->setBackgroundColor(AppColor::whiteColor(235));
    field->setCornerRadius(4);
    field->setBorderWidth(1);
    field->setBorderColor(AppColor::loginFieldBorderColor());
    field->setPlaceholderColor(AppColor::loginHintColor());
    field->setTextColor(Qt::black);
    field->setKeyboardType(kit::KeyboardType::NumberPad);
    field->setClearButtonMode(kit::TextField::ViewMode::WhileEditing);
    return field;
}

} // namespace RegViewControllerDetail

RegViewController::RegViewController(QObject* parent)
    : LoginBaseViewController(parent)
{
}

RegViewController::~RegViewController() = default;

void RegViewController::viewDidLoad()
{
    LoginBaseViewController::viewDidLoad();
    namespace D = RegViewControllerDetail;
    // Cleared on each load, so leaving the screen stops the countdown unless the agreement page
    // was opened from here.
    m_agreementOpened = false;
    // Every callback below holds this guarded pointer and does nothing once the controller has
    // been destroyed.
    QPointer<RegViewController> self(this);

    // Header: back arrow and title (the login navigation shows no bar).
    m_backButton = new kit::Button(QRectF(8, 24, 40, 40), view());
    m_backButton->setImage(kit::ImageCache::imageNamed(QStringLiteral("login-back")));
    m_backButton->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button* sender) {
        if (self)
            self->dismissAction(sender);
    }, this);
    auto* title = new kit::Label(QRectF(0, 30, 0, 28), view());
    title->setText(kTitle);
    title->setFont(kit::Font::boldSystemFont(18));
    title->setTextColor(Qt::white);
    title->setTextAlignment(kit::TextAlignment::Center);
    m_titleLabel = title;

    m_txtFieldPhone = D::makeField(view(), kPhonePlaceholder);
    m_txtFieldPhone->setKeyboardType(kit::KeyboardType::PhonePad);
    m_txtFieldCode = D::makeField(view(), kCodePlaceholder);

    m_btnCode = new KXMainButton(QRectF(0, 0, D::kCodeButtonWidth, D::kRowHeight), view());
    m_btnCode->titleLabel()->setFont(kit::Font::systemFont(15));
    m_btnCode->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button* sender) {
        if (self)
            self->getCode(sender);
    }, this);
    m_btnLogin = new KXMainButton(QRectF(0, 0, 315, D::kRowHeight), view());
    m_btnLogin->setTitle(kLoginTitle);
    m_btnLogin->titleLabel()->setFont(kit::Font::systemFont(17));
    m_btnLogin->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button* sender) {
        if (self)
            self->login(sender);
    }, this);

    auto* agreement = new kit::Label(QRectF(), view());
    agreement->setText(kAgreementPrefix);
    agreement->setFont(kit::Font::systemFont(12));
    agreement->setTextColor(AppColor::loginHintColor());
    agreement->setTextAlignment(kit::TextAlignment::Right);
    m_agreementLabel = agreement;
    m_agreementButton = new kit::Button(QRectF(), view());
    m_agreementButton->setTitle(kAgreementTitle);
    m_agreementButton->setTitleColor(AppColor::mainColor());
    m_agreementButton->titleLabel()->setFont(kit::Font::systemFont(12));
    m_agreementButton->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button* sender) {
        if (self)
            self->toAgreement(sender);
    }, this);

    // A tap on the background ends editing.
    view()->addGestureRecognizer(new kit::TapGestureRecognizer([self](kit::GestureRecognizer*) {
        if (self)
            self->backgroundTap();
    }));

    // Runs layout now so the buttons have their final frames before their disabled background
    // images are sized from their bounds below. Before the fields exist, the layout returns early.
    viewDidLayoutSubviews();

    handleKeyboardObserver();
    m_txtFieldPhone->resignFirstResponder();

    // The code button follows the phone number; the login button both fields.
    m_txtFieldPhone->editingChanged = [self](kit::TextField*) {
        if (self)
            self->updateButtons();
    };
    m_txtFieldCode->editingChanged = [self](kit::TextField*) {
        if (!self)
            return;
        // Repeats only the login half of updateButtons, because updateButtons would also reset the
        // code button's disabled title and overwrite a running countdown. With a valid phone, a 4-
        // to 6-character code enables login, while "123" does not.
        const int codeLength = int(self->m_txtFieldCode->text().size());
        self->m_btnLogin->setEnabled(Tools::isValidateMobile(self->m_txtFieldPhone->text()) && codeLength >= 4
                                     && codeLength <= 6);
    };
    updateButtons();

    for (KXMainButton* button : {m_btnCode.data(), m_btnLogin.data()}) {
        button->setupDefaultColor();
        button->setBackgroundImage(D::imageWithColor(AppColor::whiteColor(25), button->bounds().size()),
                                   kit::ControlStateDisabled);
        button->setupDefaultCorner();
    }

    // Observers are registered once per load; the tap handlers only activate the shared requests.
    handleCodeRequestOberseve();
    handleLoginOberseve();
}

void RegViewController::updateButtons()
{
    // Called when the phone text changes. It resets the code button's title in both states, and
    // the phone field is disabled during a countdown, so typing cannot trigger it then.
    const bool phoneValid = Tools::isValidateMobile(m_txtFieldPhone->text());
    m_btnCode->setEnabled(phoneValid);
    m_btnCode->setTitle(kGetCodeTitle, kit::ControlStateNormal);
    m_btnCode->setTitle(kGetCodeTitle, kit::ControlStateDisabled);
    const int codeLength = int(m_txtFieldCode->text().size());
    m_btnLogin->setEnabled(phoneValid && codeLength >= 4 && codeLength <= 6);
}

void RegViewController::viewWillAppear(bool animated)
{
    LoginBaseViewController::viewWillAppear(animated);
    if (kit::NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true, animated);
}

void RegViewController::viewDidLayoutSubviews()
{
    LoginBaseViewController::viewDidLayoutSubviews();
    namespace D = RegViewControllerDetail;
    if (!m_txtFieldPhone)
        return;
    const qreal w = view()->width();
    const qreal h = view()->height();
    const qreal inner = w - 2 * D::kSide;
    m_titleLabel->setFrame(QRectF(60, 30, w - 120, 28));
    // The fields start at 36% of the view's height, but no higher than y = 180. A 667-point view
    // puts them at 240.12, and a 480-point view at 180, since 172.8 is raised.
    const qreal top = qMax<qreal>(180, h * 0.36);
    m_txtFieldPhone->setFrame(QRectF(D::kSide, top, inner, D::kRowHeight));
    m_txtFieldCode->setFrame(QRectF(D::kSide, top + 60, inner - D::kCodeButtonWidth - 10, D::kRowHeight));
    m_btnCode->setFrame(QRectF(w - D::kSide - D::kCodeButtonWidth, top + 60, D::kCodeButtonWidth, D::kRowHeight));
    m_btnLogin->setFrame(QRectF(D::kSide, top + 134, inner, D::kRowHeight));
    // The right-aligned prefix fills the left half plus 10 points, and the agreement link starts
    // where it ends, so the two read as one line.
    m_agreementLabel->setFrame(QRectF(D::kSide, top + 190, inner / 2 + 10, 20));
    m_agreementButton->setFrame(QRectF(D::kSide + inner / 2 + 10, top + 190, 80, 20));
}

// ---- the SMS code ---------------------------------------------------------------------------------------

void RegViewController::getCode(kit::Button* sender)
{
    // Resets the countdown and blocks further taps on the sender until the request finishes. The
    // button keeps its look, because only interaction is turned off.
    m_secondsLeft = kCountdownSeconds;
    m_codeSender = sender;
    if (sender)
        sender->setUserInteractionEnabled(false);
    GetCodeRequest* request = loginSceneModel()->getCodeRequest;
    request->setPhone(m_txtFieldPhone->text(), SmsCodePurpose::Login);
    // Activating the shared request sends it; the outcome arrives through the state observer set
    // up in handleCodeRequestOberseve.
    request->setRequestNeedActive(true);
}

void RegViewController::handleCodeRequestOberseve()
{
    GetCodeRequest* request = loginSceneModel()->getCodeRequest;
    QPointer<RegViewController> self(this);
    request->state.observe(this, [self, request](const QString&) {
        // Intermediate states are ignored; only a finished request, failed or succeeded, is
        // handled.
        if (!self || !(request->failed() || request->succeed()))
            return;
        if (self->m_codeSender)
            self->m_codeSender->setUserInteractionEnabled(true);
        self->m_codeSender = nullptr;
        if (request->failed()) {
            self->_enableTxtPhone(true);
            self->showFailWithText(kCodeFailedTitle, request->message);
            self->m_btnCode->shake();
        } else {
            // On success the button stays disabled until the countdown ends.
            self->m_btnCode->setEnabled(false);
            self->_startRefreshButtonState();
        }
    });
}

void RegViewController::_startRefreshButtonState()
{
    // The phone field is locked during the countdown, so the number cannot change after the code
    // was sent to it.
    _enableTxtPhone(false);
    m_btnCode->setTitle(kCountdownFormat.arg(m_secondsLeft), kit::ControlStateDisabled);
    _stopTimer();
    QPointer<RegViewController> self(this);
    // Repeats every 1000 ms; the title already shows the full count before the first tick.
    m_timer = kit::Timer::scheduled(this, 1000, true, [self] {
        if (self)
            self->_timerAction();
    });
}

void RegViewController::_timerAction()
{
    const unsigned was = m_secondsLeft;
    // Clamped at zero because the count is unsigned. If the count starts at 3, the first tick
    // shows 2, the second shows 1, and the third (was 1) re-enables the phone field and the button
    // and stops the timer.
    m_secondsLeft = was > 0 ? was - 1 : 0;
    if (was <= 1) {
        _enableTxtPhone(true);
        m_btnCode->setEnabled(true);
        _stopTimer();
    } else {
        m_btnCode->setTitle(kCountdownFormat.arg(m_secondsLeft), kit::ControlStateDisabled);
    }
}

void RegViewController::_stopTimer()
{
    if (!m_timer)
        return;
    // Invalidated before deleteLater so no tick runs before deletion; clearing the pointer makes a
    // second call do nothing.
    m_timer->invalidate();
    m_timer->deleteLater();
    m_timer = nullptr;
}

void RegViewController::_enableTxtPhone(bool enable)
{
    m_txtFieldPhone->setEnabled(enable);
    m_txtFieldPhone->setTextColor(enable ? QColor(Qt::black) : AppColor::lightGrayColor());
}

// ---- the login ------------------------------------------------------------------------------------------

void RegViewController::login(kit::Button*)
{
    // The failure observer below hides this HUD.
    kit::Hud::show(view(), kLoggingInText);
    HTTPLoginRequest* request = loginSceneModel()->loginRequest;
    request->setPhone(m_txtFieldPhone->text(), m_txtFieldCode->text());
    request->setRequestNeedActive(true);
}

void RegViewController::handleLoginOberseve()
{
    // Success handling comes from the base class; only the failure path is handled here.
    observeLoginSucceed();
    QPointer<RegViewController> self(this);
    loginSceneModel()->loginFailed.observe(this, [self](bool failed) {
        // Only a true value triggers the failure handling.
        if (!failed || !self)
            return;
        kit::Hud::hideFor(self->view());
        self->showFailWithText(kLoginFailedTitle, self->loginSceneModel()->loginRequest->message);
        self->m_btnLogin->shake();
    });
}

// ---- navigation -----------------------------------------------------------------------------------------

void RegViewController::toAgreement(kit::Button*)
{
    // Set before leaving, so viewWillDisappear keeps the countdown running while the agreement
    // page is shown.
    m_agreementOpened = true;
    kit::ViewController* page = SceneMap::GeneralWebScene();
    page->setProperty("type", kAgreementPageType);
    page->setProperty("jumpFromLogin", true);
    if (auto* next = qobject_cast<VQViewController*>(page)) {
        VQViewController::go_next(this, next, true);
    } else if (kit::NavigationController* nav = navigationController()) {
        nav->pushViewController(page, true);
    } else {
        // With no way to show the page, it is deleted here, since nothing else took it.
        delete page;
    }
}

void RegViewController::dismissAction(kit::Button*)
{
    if (kit::NavigationController* nav = navigationController())
        nav->popViewController(true);
}

void RegViewController::backgroundTap()
{
    kit::Keyboard::shared().endEditing(view());
}

void RegViewController::viewWillDisappear(bool animated)
{
    LoginBaseViewController::viewWillDisappear(animated);
    // Leaving for any other reason stops the countdown timer.
    if (!m_agreementOpened)
        _stopTimer();
}

// ---- keyboard -------------------------------------------------------------------------------------------

void RegViewController::handleKeyboardObserver()
{
    kit::NotificationCenter& center = kit::NotificationCenter::defaultCenter();
    QPointer<RegViewController> self(this);
    auto shown = [self](const kit::Notification& n) {
        if (self)
            self->moveInputBar(n, false);
    };
    center.addObserver(this, kit::Keyboard::kWillShowNotification, shown);
    // A frame change also comes with the keyboard going away (after its will-hide): a keyboard that ends
    // below the screen counts as hidden, so the view does not move up again.
    center.addObserver(this, kit::Keyboard::kWillChangeFrameNotification, [self](const kit::Notification& n) {
        if (!self || !self->isViewLoaded())
            return;
        const QRectF end = n.userInfo.value(kit::Keyboard::kFrameEndKey).toRectF();
        kit::Window* window = self->view()->window();
        const qreal screenHeight = window ? window->height() : self->view()->height();
        // The keyboard counts as hidden when its end frame is empty or starts at or below the
        // bottom of the screen; for example, a top of 667 on a 667-point window.
        self->moveInputBar(n, end.isEmpty() || end.top() >= screenHeight);
    });
    center.addObserver(this, kit::Keyboard::kWillHideNotification, [self](const kit::Notification& n) {
        if (self)
            self->moveInputBar(n, true);
    });
}

void RegViewController::moveInputBar(const kit::Notification& notification, bool hidden)
{
    if (!isViewLoaded())
        return;
    kit::View* root = view();
    const qreal height = root->height();
    // Only views no taller than kSmallScreenHeight are moved; taller screens keep their layout.
    if (height > kSmallScreenHeight)
        return;
    const QRectF keyboard = notification.userInfo.value(kit::Keyboard::kFrameEndKey).toRectF();
    const double duration = notification.userInfo.value(kit::Keyboard::kAnimationDurationKey).toDouble();
    // The view's new bottom: the full height when the keyboard is hidden, otherwise raised by the
    // keyboard height less kKeyboardOverlap. A 568-point view with a 216-point keyboard gives 352
    // plus the overlap.
    const qreal bottom = hidden ? height : height - keyboard.height() + kKeyboardOverlap;
    QRectF frame = root->frame();
    // Moving the top to bottom minus height shifts the view up by the same amount, and back to 0
    // when the keyboard is hidden.
    frame.moveTop(bottom - height);
    // The keyboard's curve (7) has no counterpart among the block curves; ease in and out comes closest.
    kit::View::animate(duration, [root, frame] { root->setFrame(frame); });
}
