#pragma once
#include "App/VQViewController.h"
#include "My/ChongZhi/PendingRechargeView.h"
#include "Http/DWPayModel.h"
#include "My/ChongZhi/OnePayment.h"
#include "My/ChongZhi/PendingChargeOrders.h"
#include "kit/IndexPath.h"
#include "kit/Label.h"
#include "kit/TableView.h"
#include "kit/View.h"
#include "sdk/AppStore.h"

#include <QPointer>
#include <QVariantList>
#include <QJsonObject>
#include <QVariantMap>

class InAppPurchase;

// The payment screen of one recharge package: Alipay, WeChat Pay or in-app purchase (not for the package at
// index 4). Alipay and WeChat Pay orders come from the API ("do_charge", "wx_get_package"), are signed here
// and handed to the provider's application, whose answer returns as "paySuccess" or a banner; in-app
// purchases have their receipt checked by the API. A success says "充值成功"; the server's new balance
// reaches the balance through RechargeCredit, also when the answer comes after this screen was left. A
// payment the application made but the server has not confirmed yet waits in PendingChargeOrders, and shows
// above the payment roads as being processed until it is credited.
//
// One payment at a time (OnePayment): from the tap on a road until that payment's end (its order refused or
// not sent, the payment application's answer, the store purchase's outcome), and after it for as long as the
// taps go on without a pause, the roads start nothing: the rest of a burst of taps on "确认支付" that lands on
// the roads once the prompt has gone pays nothing more. An order that cannot be signed here (no merchant key for Alipay, no API
// key for WeChat Pay), and a store that cannot prove a purchase, make nothing: an alert says why, at the tap.
class PayViewController : public VQViewController, public kit::TableViewDataSource, public kit::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("充值");
    static inline const QString kHeader = QStringLiteral("使用以下方式支付");
    static inline const QString kCreatingOrder = QStringLiteral("正在创建充值订单");
    static inline const QString kProcessing = QStringLiteral("处理中...");
    static inline const QString kNoWeChat = QStringLiteral("未检测到微信app，请先下载安装");
    static inline const QString kNoProducts = QStringLiteral("获取商品列表失败");
    static inline const QString kChargeRetry = QStringLiteral("充值失败，请重试");
    static inline const QString kSucceeded = QStringLiteral("充值成功");
    static inline const QString kPayFailed = QStringLiteral("支付失败");
    static inline const QString kSignFailed = QStringLiteral("订单签名失败，请稍后重试");
    static inline const QString kNoPrepay = QStringLiteral("获取微信支付订单失败，请稍后重试");
    static inline const QString kAlipayUnavailable = QStringLiteral("支付宝支付暂不可用");
    static inline const QString kWeChatUnavailable = QStringLiteral("微信支付暂不可用");
    static inline const QString kNoAlipayKey =
        QStringLiteral("本机没有支付宝的商户签名密钥，订单无法签名，所以没有创建订单，也没有扣款。请使用其他支付方式。");
    static inline const QString kNoWeChatKey =
        QStringLiteral("本机没有微信支付的商户密钥，支付请求无法签名，所以没有创建订单，也没有扣款。请使用其他支付方式。");
    static inline const QString kUnderstood = QStringLiteral("知道了");
    static inline const QString kAlipayType = QStringLiteral("支付宝");
    static inline const QString kWeChatType = QStringLiteral("微信");
    static inline const QString kAppleType = QStringLiteral("Apple");
    static inline const QString kOrderSubject = QStringLiteral("岚屿TV订单支付");
    static inline const QString kOrderBody = QStringLiteral("Zevo");
    // The package whose row list has no in-app purchase.
    static constexpr int kPackageWithoutStore = 4;
    static constexpr int kMaxPrepayRestarts = 3;
    static constexpr qreal kRowHeight = 80;

    Q_INVOKABLE explicit PayViewController(QObject* parent = nullptr);
    ~PayViewController() override;

    // Set by the package list before the push.
    QVariantList item_list;
    kit::IndexPath indexPath;
    QString orderId;
    QVariantMap dic;

    QVariantList menu_list;
    kit::IndexPath selectIndexPath;
    QString payType() const { return m_payType; }
    // A payment of this screen is being made: the roads take no tap.
    bool isPaying() const { return m_payment.isPaying(); }
    DWPayModel* payModel() const { return m_payModel; }
    QList<sdk::AppStore::Product> price_list() const;
    sdk::AppStore::Product product() const;
    kit::Label* label_money() const { return m_labelMoney; }
    kit::Label* label_zuan() const { return m_labelZuan; }
    kit::TableView* tableView() const { return m_table; }
    // Above the payment roads: the recharges still being processed.
    PendingRechargeView* pendingView() const { return m_pending; }

    void pay_with_row(int index, int row);
    void aliPay();
    void wxPay();
    void load_pay();
    void payForApple(int index, bool customPay);
    // The recharge was credited ("paySuccess", or the receipt check): tracking and "充值成功".
    void paySuccess();
    void setupOrderIdForTracking(const QString& orderId, double total, const QString& paymentType,
                                 const QString& iapId);
    // The WeChat Pay signature of the fields (see the class's file).
    static QString createMd5Sign(const QVariantMap& fields);
    // The signed order string handed to Alipay for an order id; a null text when it cannot be signed.
    QString alipayOrderString(const QString& orderIdOfServer) const;

    // kit::TableViewDataSource / kit::TableViewDelegate
    int numberOfRows(kit::TableView* tableView, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    QString titleForHeader(kit::TableView*, int) override { return kHeader; }
    double heightForRow(kit::TableView*, const kit::IndexPath&) override { return kRowHeight; }
    void didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;

protected:
    void init_data() override;
    void init_ui() override;
    void fix_ui() override;
    void viewWillAppear(bool animated) override;

private:
    void requestPrepay(int restarts);
    // Starts or ends the payment being made; ending also forgets the order with its application.
    void setPaying(bool paying);
    // Whether the road's orders can be signed here; when not, the alert says why.
    bool canSignOrders(int row);
    // The order is with its payment application: its answer ends the payment.
    void handOver(const PendingChargeOrders::Order& order);
    // The order about to be handed to a payment application, for PendingChargeOrders.
    PendingChargeOrders::Order chargeOrder(const QString& serverOrderId, const QString& payType) const;

    QString m_payType;
    OnePayment m_payment;
    // The order handed to a payment application whose answer has not come yet.
    QString m_orderWithApplication;
    QPointer<DWPayModel> m_payModel;
    InAppPurchase* m_purchase = nullptr;
    QPointer<kit::TableView> m_table;
    QPointer<PendingRechargeView> m_pending;
    QPointer<kit::View> m_header;
    QPointer<kit::Label> m_labelZuan;
    QPointer<kit::Label> m_labelMoney;
};
