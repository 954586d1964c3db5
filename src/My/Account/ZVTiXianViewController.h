#pragma once
#include "App/VQViewController.h"
#include "kit/Button.h"
#include "kit/Label.h"
#include "kit/TextField.h"
#include "kit/View.h"

#include <QPointer>
#include <functional>
#include <optional>

// Withdrawal of income to Alipay, one screen in three modes (type): "1" no account bound (the bind button
// shows), "2" withdraw to the bound account, "3" bind an account (the holder's name and the account). The
// amount is checked before it is sent: digits with at most two decimals, at least 100 yuan and at most the
// server's current withdrawable income, compared as decimals; the normalised text is sent. A binding updates
// the record and returns to the withdrawal screen below in mode "2".
//
// The amount field keeps every character typed (a key the field would drop could turn "-100" into 100), so
// anything that is not an amount is refused with a message rather than changed. The withdrawable income is
// the server's figure of the moment (get_yesterday_income), asked before each withdrawal: the record's
// member_rmb is the one of the login and goes stale with every withdrawal and every gift received. A
// refused withdrawal says the server's reason when it gives one. From the confirm tap to the answer the
// screen shows it is working: the progress HUD "正在申请提现..." and the confirm button dimmed and disabled.
class ZVTiXianViewController : public VQViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("提现支付宝");
    static inline const QString kBindTitle = QStringLiteral("绑定支付宝");
    static inline const QString kNoName = QStringLiteral("请填写姓名");
    static inline const QString kNoAccount = QStringLiteral("请填写支付宝账号");
    static inline const QString kBindFirst = QStringLiteral("请先绑定支付宝");
    static inline const QString kNoAmount = QStringLiteral("请填写提现金额");
    static inline const QString kBadAmount = QStringLiteral("请填写正确的提现金额");
    static inline const QString kMinimum = QStringLiteral("100元以上才可提现");
    static inline const QString kShort = QStringLiteral("余额不足");
    static inline const QString kApplied = QStringLiteral("申请提现成功");
    static inline const QString kApplyFailed = QStringLiteral("申请提现失败，请稍候重试");
    static inline const QString kBound = QStringLiteral("绑定成功");
    static inline const QString kBindFailed = QStringLiteral("绑定失败，请重试");
    static inline const QString kWithdrawing = QStringLiteral("正在申请提现...");
    static constexpr qint64 kMinimumCents = 100 * 100;

    Q_INVOKABLE explicit ZVTiXianViewController(QObject* parent = nullptr);

    QString type = QStringLiteral("1");
    std::function<void()> jumoToHelpAction;

    kit::Label* nameLabel() const { return m_nameLabel; }
    kit::TextField* nameField() const { return m_nameField; }
    kit::Label* numLabel() const { return m_numLabel; }
    kit::TextField* numField() const { return m_numField; }
    kit::Label* msgLabel() const { return m_msgLabel; }
    kit::Button* bindBtn() const { return m_bindBtn; }
    kit::Button* nextBtn() const { return m_nextBtn; }

    void clickBindBtn();
    void clickBtn();

    // An amount typed by the user in fen: digits with at most two decimals (a leading or trailing "." not
    // allowed); none for anything else.
    static std::optional<qint64> amountCents(const QString& text);
    // The amount written back: no leading zeros, no trailing zero decimals ("0150.50" -> "150.5").
    static QString amountText(qint64 cents);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void applyMode();
    // Asks the server for the current withdrawable income, then applies for the amount when it is covered.
    void withdraw(qint64 cents);
    void apply(qint64 cents);
    void setWithdrawing(bool withdrawing);
    // The withdrawal on its way has ended (also when its screen was left meanwhile).
    static void withdrawalEnded(const QPointer<ZVTiXianViewController>& screen);
    void bind();

    QPointer<kit::View> m_bgView;
    QPointer<kit::View> m_bgView1;
    QPointer<kit::View> m_bgView2;
    QPointer<kit::Label> m_nameLabel;
    QPointer<kit::TextField> m_nameField;
    QPointer<kit::Label> m_numLabel;
    QPointer<kit::TextField> m_numField;
    QPointer<kit::Label> m_msgLabel;
    QPointer<kit::Button> m_bindBtn;
    QPointer<kit::Button> m_nextBtn;
    qreal m_bindWidth = 60;
    // A withdrawal request is on its way: the confirm button sends nothing more until it has ended.
    bool m_withdrawing = false;
};
