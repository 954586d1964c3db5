/*
 * One screen serves two jobs, chosen by `type` before it appears: "2" withdraws to the bound
 * account and "3" binds an account; any other value keeps the account field disabled. applyMode
 * runs on every appearance to set texts, keyboards and m_bindWidth, then lays out. A withdrawal is
 * two requests in order: first the withdrawable balance is fetched and compared, then the
 * application is sent; m_withdrawing blocks further taps until either request ends. Binding writes
 * the name and account into the session's user info, then pops back to a withdrawal screen and
 * switches it to type "2".
 */
#include "My/Account/ZVTiXianViewController.h"

#include "Http/Core.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/MyStoryboard.h"
#include "App/SceneMap.h"
#include "Utils/AppColor.h"
#include "Utils/HMTool.h"
#include "Utils/ProgressHUD.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"

#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/Label.h"
#include "kit/NavigationController.h"
#include "kit/TextField.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace ZVTiXianViewControllerDetail {

// Returns null when no session is logged in.
UserInfo* user()
{
    const LoginModel* session = SessionProvider::session();
    return session ? session->userInfo() : nullptr;
}

// A withdrawable amount in fen: a decimal (text or number), read up to two decimals; 0 when unreadable.
qint64 withdrawableCents(const QJsonValue& value)
{
    // A number is formatted to two decimals first; for example, 123.456 becomes "123.46", which
    // gives 12346. Text such as "88.5" gives 8850, and "12.345" gives 1234 because digits past two
    // decimals are dropped. Leading spaces are allowed, anything after the number is ignored, and
    // "abc" gives 0.
    const QString rmb = value.isDouble() ? QString::number(value.toDouble(), 'f', 2) : value.toString();
    static const QRegularExpression kDecimal(QStringLiteral("^\\s*(\\d+)(?:\\.(\\d*))?"));
    const QRegularExpressionMatch m = kDecimal.match(rmb);
    if (!m.hasMatch())
        return 0;
    return m.captured(1).toLongLong() * 100 + m.captured(2).left(2).leftJustified(2, u'0').toLongLong();
}

kit::Label* caption(kit::View* parent, const QString& text)
{
    auto* label = new kit::Label(QRectF(), parent);
    label->setText(text);
    label->setFont(kit::Font::systemFont(15));
    label->setTextColor(QColor(51, 51, 51));
    return label;
}

kit::TextField* field(kit::View* parent, const QString& placeholder)
{
    auto* f = new kit::TextField(QRectF(), parent);
    f->setPlaceholder(placeholder);
    f->setFont(kit::Font::systemFont(15));
    return f;
}

} // namespace ZVTiXianViewControllerDetail

ZVTiXianViewController::ZVTiXianViewController(QObject* parent) : VQViewController(parent)
{
    setTitle(kTitle);
}

// Accepts at most 9 whole digits and up to 2 decimals. "100" gives 10000, "100.5" gives 10050 and
// "100.05" gives 10005. Inputs such as "100.", ".5", "-1" and "1e3" give nullopt.
std::optional<qint64> ZVTiXianViewController::amountCents(const QString& text)
{
    static const QRegularExpression kAmount(QStringLiteral("^(\\d{1,9})(?:\\.(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = kAmount.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toLongLong() * 100 + m.captured(2).leftJustified(2, u'0').toLongLong();
}

// Turns fen back into yuan text with no padding. 10000 gives "100", 10005 gives "100.05", and
// 10050 gives "100.5", because the "0$" pattern removes only the single trailing zero.
QString ZVTiXianViewController::amountText(qint64 cents)
{
    QString text = QString::number(cents / 100);
    const qint64 fen = cents % 100;
    if (fen != 0)
        text += u'.' + QString::number(fen).rightJustified(2, u'0').remove(QRegularExpression(QStringLiteral("0$")));
    return text;
}

void ZVTiXianViewController::viewDidLoad()
{
    VQViewController::viewDidLoad();
    namespace D = ZVTiXianViewControllerDetail;
    automaticallyAdjustsScrollViewInsets = false;
    extendedLayoutIncludesOpaqueBars = true;
    edgesForExtendedLayout = kit::RectEdgeNone;
    view()->setBackgroundColor(QColor(239, 239, 244));
    m_bgView = new kit::View(QRectF(), view());
    m_bgView1 = new kit::View(QRectF(), m_bgView);
    m_bgView2 = new kit::View(QRectF(), m_bgView);
    for (kit::View* v : {m_bgView1.data(), m_bgView2.data()}) {
        v->setBackgroundColor(Qt::white);
        v->setCornerRadius(5, true);
    }
    m_nameLabel = D::caption(m_bgView1, QStringLiteral("支付宝账号:"));
    m_nameField = D::field(m_bgView1, QStringLiteral("请先绑定支付宝账号"));
    m_numLabel = D::caption(m_bgView2, QStringLiteral("提现金额:"));
    m_numField = D::field(m_bgView2, QStringLiteral("请输入提现金额(元)"));
    m_msgLabel = new kit::Label(QRectF(), view());
    m_msgLabel->setFont(kit::Font::systemFont(13));
    m_msgLabel->setTextColor(QColor(153, 153, 153));
    m_msgLabel->setNumberOfLines(0);
    m_msgLabel->setText(QStringLiteral("每次提现金额不少于100元，提现将转入绑定的支付宝账号"));
    m_bindBtn = new kit::Button(QRectF(), m_bgView);
    m_bindBtn->setTitle(QStringLiteral("绑定"));
    m_nextBtn = new kit::Button(QRectF(), view());
    m_nextBtn->setTitle(QStringLiteral("提现"));
    for (kit::Button* b : {m_bindBtn.data(), m_nextBtn.data()}) {
        b->setTitleColor(Qt::white);
        b->setBackgroundColor(AppColor::mainColor());
        b->titleLabel()->setFont(kit::Font::systemFont(16));
    }
    // The taps check this guard, so a tap that arrives after the screen is destroyed does nothing.
    QPointer<ZVTiXianViewController> self(this);
    m_bindBtn->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->clickBindBtn();
    }, this);
    m_nextBtn->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->clickBtn();
    }, this);
}

void ZVTiXianViewController::viewDidLayoutSubviews()
{
    VQViewController::viewDidLayoutSubviews();
    // Until viewDidLoad has built the views, m_nextBtn is null; applyMode also calls this method,
    // so the guard covers early calls.
    if (!m_nextBtn)
        return;
    const qreal w = view()->width();
    const qreal inner = w - 30;
    const qreal row = 48;
    m_bgView->setFrame(QRectF(15, 20, inner, 2 * row + 10));
    // For example, with w = 375 the inner width is 345. A bind width of 60 leaves the account
    // panel 275 wide and puts the button at x 285. A bind width of 0 gives the panel the full
    // width and hides the button.
    const qreal fieldsWidth = m_bindWidth > 0 ? inner - m_bindWidth - 10 : inner;
    m_bgView1->setFrame(QRectF(0, 0, fieldsWidth, row));
    m_bgView2->setFrame(QRectF(0, row + 10, inner, row));
    m_bindBtn->setFrame(QRectF(inner - m_bindWidth, 0, m_bindWidth, row));
    m_bindBtn->setHidden(m_bindWidth <= 0);
    for (auto [label, field, panel] : {std::tuple{m_nameLabel.data(), m_nameField.data(), m_bgView1.data()},
                                       std::tuple{m_numLabel.data(), m_numField.data(), m_bgView2.data()}}) {
        label->setFrame(QRectF(10, 0, 95, row));
        // Each label takes x 10 to 105, and each field runs from x 105 to 10 points short of its
        // panel's right edge.
        field->setFrame(QRectF(105, 0, panel->width() - 115, row));
    }
    // The message starts at y 132, 16 below the second panel. The button starts at y 186, 10 below
    // the message's end at y 176.
    m_msgLabel->setFrame(QRectF(15, 20 + 2 * row + 16, inner, 44));
    m_nextBtn->setFrame(QRectF(15, 20 + 2 * row + 70, inner, 44));
}

void ZVTiXianViewController::viewWillAppear(bool animated)
{
    VQViewController::viewWillAppear(animated);
    applyMode();
}

void ZVTiXianViewController::applyMode()
{
    // The title is put back on each appearance because mode "3" overrides it.
    setTitle(kTitle);
    m_bindBtn->setCornerRadius(5, true);
    m_nextBtn->setCornerRadius(5, true);
    // A keyboard whose keys all reach the field: the amount is checked, never filtered.
    m_numField->setKeyboardType(kit::KeyboardType::NumbersAndPunctuation);
    // Mode "2" shows the bound account read-only, taken from the session's user info, with no bind
    // button.
    if (type == QLatin1String("2")) {
        const UserInfo* user = ZVTiXianViewControllerDetail::user();
        m_nameField->setText(user ? user->alipay_user() : QString());
        m_bindWidth = 0;
        m_nameField->setEnabled(false);
    } else if (type == QLatin1String("3")) {
        setTitle(kBindTitle);
        m_nameLabel->setText(QStringLiteral("真实姓名:"));
        m_nameField->setPlaceholder(QStringLiteral("请输入真实姓名"));
        m_numLabel->setText(QStringLiteral("支付宝账号:"));
        m_numField->setPlaceholder(QStringLiteral("请输入支付宝账号"));
        // In bind mode the second field takes an account name, so it gets the first field's
        // keyboard instead of the numeric one set above.
        m_numField->setKeyboardType(m_nameField->keyboardType());
        m_msgLabel->setTextColor(Qt::red);
        m_msgLabel->setText(QStringLiteral("支付宝直接影响您的提现是否成功，请仔细核对账号"));
        m_nameField->setEnabled(true);
        m_nextBtn->setTitle(QStringLiteral("绑定"));
        m_bindWidth = 0;
    } else {
        m_nameField->setEnabled(false);
    }
    // Lays out again because m_bindWidth may have changed.
    viewDidLayoutSubviews();
}

// Opens a second instance of this screen in bind mode on top of this one; that instance's bind()
// later pops back here.
void ZVTiXianViewController::clickBindBtn()
{
    auto* binding = qobject_cast<ZVTiXianViewController*>(
        SceneMap::viewControllerWithClass(QStringLiteral("ZVTiXianViewController")));
    if (!binding)
        return;
    binding->type = QStringLiteral("3");
    MyStoryboard::push(this, binding);
}

void ZVTiXianViewController::clickBtn()
{
    // Bind mode only checks that both fields are non-empty; no amount parsing applies.
    if (type == QLatin1String("3")) {
        if (HMTool::isEmpty(m_nameField->text())) {
            Tools::showMessageWithTitle(kNoName, QStringLiteral(""), Tools::Message);
            return;
        }
        if (HMTool::isEmpty(m_numField->text())) {
            Tools::showMessageWithTitle(kNoAccount, QStringLiteral(""), Tools::Message);
            return;
        }
        bind();
        return;
    }
    if (HMTool::isEmpty(m_nameField->text())) {
        Tools::showMessageWithTitle(kBindFirst, QStringLiteral(""), Tools::Message);
        return;
    }
    if (HMTool::isEmpty(m_numField->text())) {
        Tools::showMessageWithTitle(kNoAmount, QStringLiteral(""), Tools::Message);
        return;
    }
    // Text that does not parse, such as "abc", gets kBadAmount. A parsed amount below
    // kMinimumCents gets kMinimum.
    const std::optional<qint64> cents = amountCents(m_numField->text());
    if (!cents) {
        Tools::showMessageWithTitle(kBadAmount, QStringLiteral(""), Tools::Warning);
        return;
    }
    if (*cents < kMinimumCents) {
        Tools::showMessageWithTitle(kMinimum, QStringLiteral(""), Tools::Warning);
        return;
    }
    withdraw(*cents);
}

// The flag, the dimmed and disabled button, and the HUD change together, so every end path goes
// through here or through withdrawalEnded.
void ZVTiXianViewController::setWithdrawing(bool withdrawing)
{
    m_withdrawing = withdrawing;
    if (m_nextBtn) {
        m_nextBtn->setEnabled(!withdrawing);
        m_nextBtn->setAlpha(withdrawing ? 0.5 : 1);
    }
    if (withdrawing)
        ProgressHUD::show(kWithdrawing);
    else
        ProgressHUD::dismiss();
}

// When the screen is gone, the HUD is still dismissed so that it does not stay up.
void ZVTiXianViewController::withdrawalEnded(const QPointer<ZVTiXianViewController>& screen)
{
    if (screen)
        screen->setWithdrawing(false);
    else
        ProgressHUD::dismiss();
}

void ZVTiXianViewController::withdraw(qint64 cents)
{
    // A tap while a withdrawal is already in flight is ignored.
    if (m_withdrawing)
        return;
    setWithdrawing(true);
    QPointer<ZVTiXianViewController> self(this);
    auto income = [self, cents](const QJsonValue& code, const QJsonValue& value, const QString&) {
        if (!self) {
            withdrawalEnded(self);
            return;
        }
        if (Core::codeValue(code) != 200) {
            self->setWithdrawing(false);
            // A refusal of this GET already showed its message; a transport failure has none.
            if (code.isUndefined())
                Tools::showMessageWithTitle(kApplyFailed, QStringLiteral(""), Tools::Error);
            return;
        }
        // For example, a request for 150.00 is 15000 fen; a member_rmb of "120.5" gives 12050,
        // which is less, so kShort is shown.
        const qint64 withdrawable =
            ZVTiXianViewControllerDetail::withdrawableCents(value.toObject().value(QStringLiteral("member_rmb")));
        if (cents > withdrawable) {
            self->setWithdrawing(false);
            Tools::showMessageWithTitle(kShort, QStringLiteral(""), Tools::Warning);
            return;
        }
        // The busy state stays on through apply, and its reply ends it.
        self->apply(cents);
    };
    Core* core = Core::current();
    // Not sent (no network, no session): no result comes, and the button takes taps again.
    core->sendTracked([&] { return core->get_yesterday_income_is_alert(false, income); },
                      [self] { withdrawalEnded(self); });
}

void ZVTiXianViewController::apply(qint64 cents)
{
    QPointer<ZVTiXianViewController> self(this);
    auto done = [self](const QJsonValue& code, const QJsonValue&, const QString& message) {
        // The busy state ends first, whatever the result, and even when the screen is gone.
        withdrawalEnded(self);
        if (Core::codeValue(code) != 200) {
            // The server's reason when it gave one ("余额不足"); a transport failure says to try again later.
            const bool reason = !code.isUndefined() && !message.trimmed().isEmpty();
            Tools::showMessageWithTitle(reason ? message : kApplyFailed, QStringLiteral(""), Tools::Error);
            return;
        }
        Tools::showMessageWithTitle(kApplied, QStringLiteral(""), Tools::Success);
        // The success message is shown even when the screen is gone. The callback and the pop run
        // only while the screen still exists.
        if (!self)
            return;
        if (self->jumoToHelpAction)
            self->jumoToHelpAction();
        if (kit::NavigationController* nav = self->navigationController())
            nav->popViewController(true);
    };
    Core* core = Core::current();
    // The amount is sent as amountText gives it; for example, 10050 is sent as "100.5".
    core->sendTracked([&] { return core->apply_cash_money(amountText(cents), false, done); },
                      [self] { withdrawalEnded(self); });
}

void ZVTiXianViewController::bind()
{
    const QString name = m_nameField->text();
    const QString account = m_numField->text();
    QPointer<ZVTiXianViewController> self(this);
    // Binding has no busy guard. The name and account are captured by value, so the user info
    // update does not depend on the screen still existing.
    Core::current()->bind_alipay_user_info(name, account, false, [self, name, account](const QJsonValue& code,
                                                                                        const QJsonValue&,
                                                                                        const QString&) {
        if (Core::codeValue(code) != 200) {
            Tools::showMessageWithTitle(kBindFailed, QStringLiteral(""), Tools::Error);
            return;
        }
        Tools::showMessageWithTitle(kBound, QStringLiteral(""), Tools::Success);
        if (UserInfo* user = ZVTiXianViewControllerDetail::user()) {
            user->setAlipay_name(name);
            user->setAlipay_user(account);
        }
        kit::NavigationController* nav = self ? self->navigationController() : nullptr;
        // Navigation happens only while a ZVTiXianViewController (the binding screen) is on top of
        // the stack; otherwise the stack is left as it is.
        if (!nav || !qobject_cast<ZVTiXianViewController*>(nav->topViewController()))
            return;
        if (auto* withdrawal = nav->find<ZVTiXianViewController>()) {
            withdrawal->type = QStringLiteral("2");
            nav->popToViewController(withdrawal, true);
        }
    });
}
