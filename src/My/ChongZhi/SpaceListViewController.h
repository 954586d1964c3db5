#pragma once
#include "App/VQViewController.h"
#include "My/ChongZhi/OnePayment.h"
#include "My/ChongZhi/PendingRechargeView.h"
#include "kit/TableView.h"
#include "sdk/AppStore.h"

#include <QPointer>
#include <QVariantList>

class InAppPurchase;

// The recharge list "充值": one row per package of the configuration. A tap hands the package to the payment
// screen, or, in store-review mode (the configuration's last package hidden), buys it in the in-app store
// here, has the receipt checked and credits the coins. Opened as the root of a modal navigation it closes
// itself with its "icon-back" button. Recharges of the account still being processed show above the packages.
// In review mode one purchase is made at a time, and the taps of the burst that made one start no other
// (OnePayment); a store that cannot prove a purchase sells nothing, and an alert says so at the tap.
class SpaceListViewController : public VQViewController, public kit::TableViewDataSource,
                                public kit::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("充值");
    static inline const QString kProcessing = QStringLiteral("处理中...");
    static inline const QString kSubmitting = QStringLiteral("提交订单...");
    static inline const QString kPayFailed = QStringLiteral("支付失败");
    static inline const QString kNoProduct = QStringLiteral("获取商品失败，请联系客服");
    static inline const QString kSucceeded = QStringLiteral("充值成功");
    static inline const QString kBindPrompt = QStringLiteral("为了您的账户安全，请完善手机绑定.");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kGoBind = QStringLiteral("去绑定手机");
    static constexpr qreal kRowHeight = 65;

    Q_INVOKABLE explicit SpaceListViewController(QObject* parent = nullptr);
    ~SpaceListViewController() override;

    kit::TableView* table_view() const { return m_table; }
    // Above the packages: the recharges still being processed.
    PendingRechargeView* pendingView() const { return m_pending; }
    QVariantList item_list;
    QList<sdk::AppStore::Product> price_list() const;
    sdk::AppStore::Product product() const;
    // A purchase of this list (review mode) is being made.
    bool isPaying() const { return m_payment.isPaying(); }

    void loadData();
    void barButtonItemAction();
    void load_pay(const kit::IndexPath& indexPath);
    void pay_with_row(int row);
    void paySuccess();
    void go_pay_with_dic(const QVariantMap& dic, const kit::IndexPath& indexPath);

    // kit::TableViewDataSource / kit::TableViewDelegate
    int numberOfRows(kit::TableView* tableView, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double heightForHeader(kit::TableView*, int) override { return 0.1; }
    void didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;

protected:
    void init_ui() override;
    void init_when_view_will_appear() override;
    void fix_ui() override;

private:
    QPointer<kit::TableView> m_table;
    QPointer<PendingRechargeView> m_pending;
    InAppPurchase* m_purchase = nullptr;
    QVariantMap m_selectedDic;
    QString m_orderId;
    OnePayment m_payment;
};
