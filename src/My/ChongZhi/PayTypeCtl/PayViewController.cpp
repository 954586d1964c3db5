/*
 * Runs the payment screen for one recharge package. The header shows the package's coins and
 * price, and the table offers Alipay, WeChat Pay and the in-app store. A tap first passes
 * OnePayment, which blocks a new payment while one runs and during the quiet time after it. The
 * tap then goes to pay_with_row: Alipay and WeChat create a server order and hand it to their
 * payment application, while the store row goes through InAppPurchase. setPaying(true) starts a
 * payment. The paths that end one (a server refusal, failed signing, the application's answer
 * notification, the store's ended callback) call setPaying(false), which also forgets the order
 * whose answer is awaited.
 */
#include "My/ChongZhi/PayTypeCtl/PayViewController.h"

#include "App/AppDelegate.h"
#include "Http/Core.h"
#include "Http/DWPayModel.h"
#include "My/ChongZhi/InAppPurchase.h"
#include "My/ChongZhi/PayTypeCtl/AlipayOrder.h"
#include "My/ChongZhi/PayTypeCtl/PayViewCell.h"
#include "My/ChongZhi/PayTypeCtl/RSADataSigner.h"
#include "My/ChongZhi/PayTypeCtl/WXUtil.h"
#include "My/ChongZhi/RechargeItemDict.h"
#include "Utils/AppColor.h"
#include "Utils/HMTool.h"
#include "Utils/ProgressHUD.h"
#include "Utils/SessionProvider.h"
#include "Login/Model/LoginModel.h"
#include "Utils/TalkingDataTracking.h"
#include "Utils/Tools.h"
#include "sdk/AlipayApp.h"
#include "sdk/WeChatApp.h"

#include "kit/Font.h"
#include "kit/Label.h"
#include "kit/NotificationCenter.h"
#include "kit/Settings.h"

#include <algorithm>

namespace PayViewControllerDetail {

// The height of the white package header; the table starts 10 points below it.
constexpr qreal kHeaderHeight = 110;

// Key order of the WeChat Pay signature: text order, with runs of digits compared by their value.
bool naturalLess(const QString& a, const QString& b)
{
    // i and j walk the two strings separately, because digit runs of different lengths can compare
    // equal.
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Example: "a9" against "a10" compares 9 with 10, so "a9" sorts first, where plain
            // text order would put "a10" first.
            const qint64 x = a.mid(i, ei - i).toLongLong(), y = b.mid(j, ej - j).toLongLong();
            if (x != y)
                return x < y;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // When one string runs out, the one with fewer characters left sorts first, e.g. "key" before
    // "keys".
    return a.size() - i < b.size() - j;
}

} // namespace PayViewControllerDetail

// The purchase helper is a child of this screen, so it is deleted with it. Its callbacks check
// their QPointer for that case.
PayViewController::PayViewController(QObject* parent)
    : VQViewController(parent), m_purchase(new InAppPurchase(this))
{
    setTitle(kTitle);
    // This screen also offers Alipay and WeChat, so the store's unavailable alert tells the user
    // to use them.
    m_purchase->otherRoads = true;
}

PayViewController::~PayViewController() = default;

// Both accessors return copies of the helper's current state.
QList<sdk::AppStore::Product> PayViewController::price_list() const
{
    return m_purchase->price_list;
}

sdk::AppStore::Product PayViewController::product() const
{
    return m_purchase->product;
}

void PayViewController::init_data()
{
    VQViewController::init_data();
    // Products from an earlier request are dropped; load_pay fills the list again.
    m_purchase->price_list.clear();
    QPointer<PayViewController> self(this);
    // Observed from load to release (the context ends the subscription).
    kit::NotificationCenter& center = kit::NotificationCenter::defaultCenter();
    center.addObserver(this, AppDelegate::kPaySuccess, [self](const kit::Notification&) {
        if (self)
            self->paySuccess();
    });
    // The payment application's answer for this screen's order ends the payment being made (an answer that
    // names no order is taken as this screen's).
    for (const QString& answer : {AppDelegate::kPaySuccess, AppDelegate::kPayPending, AppDelegate::kPayNotMade})
        center.addObserver(this, answer, [self](const kit::Notification& n) {
            // The notification's object carries the order id. An answer for another order leaves
            // the running payment alone.
            const QString orderId = n.object.toString();
            if (self && !self->m_orderWithApplication.isEmpty()
                && (orderId.isEmpty() || orderId == self->m_orderWithApplication))
                self->setPaying(false);
        });
    // The row order fixes the numbering used by pay_with_row and didSelectRow: 0 Alipay, 1 WeChat,
    // 2 the store.
    menu_list = {
        QVariantMap{{"title", QStringLiteral("支付宝支付")}, {"desc", QStringLiteral("快捷支付")},
                    {"icon", QStringLiteral("v2_pay_alipay_icon")}},
        QVariantMap{{"title", QStringLiteral("微信支付")}, {"desc", QStringLiteral("快捷支付")},
                    {"icon", QStringLiteral("v2_pay_wechat_icon")}},
        QVariantMap{{"title", QStringLiteral("苹果官方支付")}, {"desc", QStringLiteral("Apple ID 支付")},
                    {"icon", QStringLiteral("v2_pay_appstore_icon")}},
    };
}

void PayViewController::init_ui()
{
    // The package's header sits below the navigation bar.
    edgesForExtendedLayout = kit::RectEdgeNone;
    automaticallyAdjustsScrollViewInsets = false;
    view()->setBackgroundColor(QColor(242, 242, 242));
    m_header = new kit::View(QRectF(), view());
    m_header->setBackgroundColor(Qt::white);
    auto* caption = new kit::Label(QRectF(15, 16, 200, 20), m_header);
    caption->setText(QStringLiteral("充值金币"));
    caption->setFont(kit::Font::systemFont(14));
    caption->setTextColor(QColor(153, 153, 153));
    caption->setStringTag(QStringLiteral("caption"));
    m_labelZuan = new kit::Label(QRectF(), m_header);
    m_labelZuan->setFont(kit::Font::boldSystemFont(24));
    m_labelZuan->setTextColor(AppColor::mainOrangeColor());
    m_labelMoney = new kit::Label(QRectF(), m_header);
    m_labelMoney->setFont(kit::Font::systemFont(20));
    m_labelMoney->setTextColor(QColor(51, 51, 51));
    m_labelMoney->setTextAlignment(kit::TextAlignment::Right);
    m_table = new kit::TableView(QRectF(), kit::TableViewStyle::Plain, view());
    m_table->setBackgroundColor(Qt::transparent);
    m_table->setTableFooterView(new kit::View(QRectF()));
    m_table->setDelegate(this);
    m_table->setDataSource(this);
    // The pending-recharge header is attached to the table, sized to the view's width.
    m_pending = PendingRechargeView::headerOf(m_table, view()->width());
    // fix_ui sets all frames now; it can run again later once the view has its size.
    fix_ui();
}

void PayViewController::fix_ui()
{
    namespace D = PayViewControllerDetail;
    // Frames depend on views that init_ui creates, so nothing is done before it.
    if (!m_table)
        return;
    const qreal w = view()->width();
    m_header->setFrame(QRectF(0, 0, w, D::kHeaderHeight));
    m_labelZuan->setFrame(QRectF(15, 44, w / 2, 44));
    m_labelMoney->setFrame(QRectF(w / 2, 44, w / 2 - 15, 44));
    // The table fills the rest of the view. For a 600-point view it starts at 120 and is 480 high.
    m_table->setFrame(QRectF(0, D::kHeaderHeight + 10, w, view()->height() - D::kHeaderHeight - 10));
}

void PayViewController::viewWillAppear(bool animated)
{
    VQViewController::viewWillAppear(animated);
    // A package without a coins or price entry shows "0" for it.
    const QString coins = dic.contains(RechargeItemDict::kZuanshi) ? dic.value(RechargeItemDict::kZuanshi).toString()
                                                                   : QStringLiteral("0");
    m_labelZuan->setText(QStringLiteral("%1金币").arg(coins));
    m_labelMoney->setText(dic.contains(RechargeItemDict::kPrice) ? dic.value(RechargeItemDict::kPrice).toString()
                                                                 : QStringLiteral("0"));
}

int PayViewController::numberOfRows(kit::TableView*, int)
{
    // indexPath is the package's row on the recharge list. A package marked kPackageWithoutStore
    // gets only the two application rows, so row 2 never appears for it.
    return indexPath.row == kPackageWithoutStore ? 2 : 3;
}

kit::TableViewCell* PayViewController::cellForRow(kit::TableView* tableView, const kit::IndexPath& path)
{
    // A cell is reused when the table has one, otherwise a new one is made.
    auto* cell = static_cast<PayViewCell*>(tableView->dequeueReusableCell(PayViewCell::kIdentifier));
    if (!cell)
        cell = new PayViewCell();
    // A row past the end of menu_list gets an empty map, so its labels are left empty.
    cell->set_data(menu_list.value(path.row));
    return cell;
}

void PayViewController::didSelectRow(kit::TableView* tableView, const kit::IndexPath& path)
{
    tableView->deselectRow(path, true);
    // A tap repeated while a payment is being made, or in the burst of taps that ended one, starts nothing more.
    if (!m_payment.canStart())
        return;
    // Saved so that load_pay's answer, which arrives later, knows which row was tapped.
    selectIndexPath = path;
    // The store row first checks that the store sells here, then loads the products. The payment
    // itself starts only once the package's product has come back.
    if (path.row == 2 && indexPath.row != kPackageWithoutStore) {
        // A store that cannot prove a purchase sells nothing: the alert says so.
        if (InAppPurchase::canMakePayments(true))
            load_pay();
    } else {
        pay_with_row(indexPath.row, path.row);
    }
}

void PayViewController::setupOrderIdForTracking(const QString& order, double total, const QString& paymentType,
                                                 const QString& iapId)
{
    TalkingDataTracking::onChargeRequst(order, iapId, total, paymentType);
}

void PayViewController::pay_with_row(int index, int row)
{
    // Any row other than 0 and 1 goes to the store.
    if (row != 0 && row != 1) {
        payForApple(index, false);
        return;
    }
    const QString type = row == 0 ? kAlipayType : kWeChatType;
    // The charge is reported for tracking before the order is created, with this screen's orderId
    // and the package's price number.
    setupOrderIdForTracking(orderId, dic.value(RechargeItemDict::kPriceNumber).toDouble(), type,
                            dic.value(RechargeItemDict::kIosKey).toString());
    if (row == 0)
        aliPay();
    else
        wxPay();
    // Set after the payment has started; paySuccess reads it for tracking.
    m_payType = type;
}

QString PayViewController::alipayOrderString(const QString& orderIdOfServer) const
{
    const kit::Settings& settings = kit::Settings::shared();
    AlipayOrder order;
    order.partner = settings.string(QStringLiteral("pay.alipay.partner"));
    order.seller_id = settings.string(QStringLiteral("pay.alipay.seller"));
    order.out_trade_no = orderIdOfServer;
    order.subject = kOrderSubject;
    order.body = kOrderBody;
    // The price loses its first character before it becomes the fee, e.g. "x12.5" gives "12.50".
    order.total_fee = AlipayOrder::feeText(dic.value(RechargeItemDict::kPrice).toString().mid(1));
    order.notify_url = HMTool::getServerURL() + QStringLiteral("notify_alipay");
    order.service = QStringLiteral("mobile.securitypay.pay");
    order.payment_type = QStringLiteral("1");
    order._input_charset = QStringLiteral("utf-8");
    order.it_b_pay = QStringLiteral("3m");
    order.show_url = settings.string(QStringLiteral("pay.alipay.showUrl"));
    // An unreadable fee or a missing server order id gives a null string, and nothing is signed.
    if (order.total_fee.isNull() || order.out_trade_no.isEmpty())
        return QString();
    const QString orderSpec = order.description();
    const QString signedString = RSADataSigner::fromSettings().signString(orderSpec);
    if (signedString.isNull())
        return QString();
    // The signature and its type are appended after the signed text, so they are not part of what
    // was signed.
    return orderSpec + QStringLiteral("&sign=\"%1\"&sign_type=\"RSA\"").arg(signedString);
}

void PayViewController::setPaying(bool paying)
{
    // Starting binds the quiet time to the key window. Ending starts the quiet time and forgets
    // the order, so a late answer for it no longer matches.
    if (paying) {
        m_payment.start();
        return;
    }
    m_payment.end();
    m_orderWithApplication.clear();
}

bool PayViewController::canSignOrders(int row)
{
    const bool alipay = row == 0;
    // Alipay needs a signer that can sign, WeChat a non-empty API key. Without them an alert
    // explains why that road is closed.
    const bool can = alipay ? RSADataSigner::fromSettings().canSign()
                            : !kit::Settings::shared().string(QStringLiteral("pay.wechat.apiKey")).isEmpty();
    if (!can)
        Tools::showAlert(alipay ? kAlipayUnavailable : kWeChatUnavailable, alipay ? kNoAlipayKey : kNoWeChatKey,
                         kUnderstood, {}, QString(), {});
    return can;
}

void PayViewController::handOver(const PendingChargeOrders::Order& order)
{
    // Registers the order as handed to the payment application. The answer notifications are then
    // matched against its id.
    PendingChargeOrders::shared().handedOver(order);
    m_orderWithApplication = order.orderId;
}

void PayViewController::aliPay()
{
    // An order that could not be signed would be made on the server for nothing.
    if (!canSignOrders(0))
        return;
    // The payment counts as started before the server request, so repeated taps during the request
    // do nothing.
    setPaying(true);
    ProgressHUD::show(kCreatingOrder);
    QPointer<PayViewController> self(this);
    Core* core = Core::current();
    // The first callback sends the charge request. The second takes the HUD down and ends the
    // payment.
    core->sendTracked(
        [&] {
            return core->do_charge_with_type(
                QStringLiteral("alipay"), dic.value(RechargeItemDict::kIdstr).toString().toLongLong(), false,
                [self](const QJsonValue&, const QJsonValue& value, const QString& message) {
                    // The HUD is taken down even when the screen is gone.
                    ProgressHUD::dismiss();
                    if (!self)
                        return;
                    // A missing value means the server refused; its message is shown and the
                    // payment ends.
                    if (value.isUndefined() || value.isNull()) {
                        self->setPaying(false);
                        Tools::showMessageWithTitle(message, QStringLiteral(""), Tools::Error);
                        return;
                    }
                    const QString serverOrderId = value.toObject().value(QStringLiteral("order_id")).toString();
                    const QString orderString = self->alipayOrderString(serverOrderId);
                    if (orderString.isNull()) {
                        self->setPaying(false);
                        Tools::showMessageWithTitle(kPayFailed, kSignFailed, Tools::Error);
                        return;
                    }
                    // The order is handed over before the application opens, so its answer can
                    // match m_orderWithApplication.
                    self->handOver(self->chargeOrder(serverOrderId, kAlipayType));
                    // The result callback does nothing here: the end of the payment comes from the
                    // answers observed in init_data. The second callback marks the order as
                    // confirmed in PendingChargeOrders.
                    sdk::AlipayApp::shared().payOrder(orderString, AppDelegate::kBundleIdentifier,
                                                      [](const QVariantMap&) {}, [serverOrderId] {
                                                          PendingChargeOrders::shared().confirmed(serverOrderId);
                                                      });
                });
        },
        [self] {
            ProgressHUD::dismiss();
            if (self)
                self->setPaying(false);
        });
}

void PayViewController::wxPay()
{
    // Without WeChat installed no order is created and no payment starts.
    if (!sdk::WeChatApp::shared().isWXAppInstalled()) {
        Tools::showMessageWithTitle(kNoWeChat, QStringLiteral(""), Tools::Warning);
        return;
    }
    // A request that could not be signed would leave an order on the server for nothing.
    if (!canSignOrders(1))
        return;
    // Marked as paying before the first prepay request; each retry keeps that state.
    setPaying(true);
    requestPrepay(0);
}

void PayViewController::requestPrepay(int restarts)
{
    ProgressHUD::show(kCreatingOrder);
    // Each attempt replaces the model. The old one is deleted later, and its QPointer in a pending
    // callback then reads null.
    if (m_payModel)
        m_payModel->deleteLater();
    m_payModel = new DWPayModel(this);
    m_payModel->goodsIDstr = dic.value(RechargeItemDict::kIdstr).toString();
    QPointer<PayViewController> self(this);
    QPointer<DWPayModel> model(m_payModel);
    m_payModel->RequestCompletionHandler([self, model, restarts](bool success, const DWPayModel::Error&) {
        ProgressHUD::dismiss();
        if (!self)
            return;
        // A failed request, or a model already replaced, ends the payment without a message.
        if (!model || !success) {
            self->setPaying(false);
            return;
        }
        if (model->nonceStr.isEmpty()) {
            // A prepay without a nonce cannot be paid: ask again, a few times at most.
            if (restarts < kMaxPrepayRestarts) {
                self->requestPrepay(restarts + 1);
            } else {
                self->setPaying(false);
                Tools::showMessageWithTitle(kPayFailed, kNoPrepay, Tools::Error);
            }
            return;
        }
        const kit::Settings& settings = kit::Settings::shared();
        sdk::PayReq request;
        request.partnerId = settings.string(QStringLiteral("pay.wechat.partnerId"));
        request.prepayId = model->prepay_id;
        request.nonceStr = model->nonceStr;
        request.timeStamp = model->timestamp.toUInt();
        request.package = QStringLiteral("Sign=WXPay");
        // openID holds the WeChat app id setting, and the same value is signed under "appid".
        request.openID = settings.string(QStringLiteral("services.wechatAppId"));
        // The timestamp is signed as the model's text, while the request carries its
        // unsigned-integer value.
        request.sign = createMd5Sign({{QStringLiteral("appid"), request.openID},
                                      {QStringLiteral("noncestr"), request.nonceStr},
                                      {QStringLiteral("package"), request.package},
                                      {QStringLiteral("partnerid"), request.partnerId},
                                      {QStringLiteral("timestamp"), model->timestamp},
                                      {QStringLiteral("prepayid"), request.prepayId}});
        const QString prepayId = request.prepayId;
        // For WeChat the prepay id serves as the order id for handover and confirmation.
        self->handOver(self->chargeOrder(prepayId, kWeChatType));
        // When the request cannot be sent, the payment ends at once.
        if (!sdk::WeChatApp::shared().sendReq(request, [prepayId] { PendingChargeOrders::shared().confirmed(prepayId); }))
            self->setPaying(false);
    });
}

PendingChargeOrders::Order PayViewController::chargeOrder(const QString& serverOrderId, const QString& payType) const
{
    const LoginModel* session = SessionProvider::session();
    // Fields: server order id, the session user's ID (empty without a session), this screen's
    // orderId, price number, pay type, coins and the current time.
    return {serverOrderId, session ? session->ID : QString(), orderId,
            dic.value(RechargeItemDict::kPriceNumber).toDouble(), payType,
            dic.value(RechargeItemDict::kZuanshi).toString(), QDateTime::currentDateTime()};
}

QString PayViewController::createMd5Sign(const QVariantMap& fields)
{
    QStringList keys = fields.keys();
    // For these keys, made only of letters, natural order equals plain text order: appid,
    // noncestr, package, partnerid, prepayid, timestamp.
    std::sort(keys.begin(), keys.end(), PayViewControllerDetail::naturalLess);
    QString text;
    for (const QString& key : std::as_const(keys)) {
        const QString value = fields.value(key).toString();
        // Empty values and any "sign" or "key" field are left out of the signed text.
        if (value.isEmpty() || key == QLatin1String("sign") || key == QLatin1String("key"))
            continue;
        text += QStringLiteral("%1=%2&").arg(key, value);
    }
    // The API key is appended last as key=…, giving "appid=…&noncestr=…&…&key=…", and the MD5 of
    // that text is the signature.
    text += QStringLiteral("key=%1").arg(kit::Settings::shared().string(QStringLiteral("pay.wechat.apiKey")));
    return WXUtil::md5(text);
}

void PayViewController::load_pay()
{
    // The store's steps leave the back button usable: a purchase the store charged is finished without this
    // screen (StorePurchaseFinisher).
    setPaying(true);
    ProgressHUD::showOn(view(), kProcessing);
    QStringList identifiers;
    // The identifiers of every package on the list are requested as one set; the tapped package's
    // ios_key picks the product.
    for (const QVariant& row : std::as_const(item_list))
        identifiers.append(row.toMap().value(RechargeItemDict::kIosKey).toString());
    QPointer<PayViewController> self(this);
    m_purchase->requestProducts(identifiers, dic.value(RechargeItemDict::kIosKey).toString(), [self](bool found, bool) {
        if (!self)
            return;
        if (found) {
            // The saved rows lead pay_with_row to payForApple, since the tapped row is 2.
            self->pay_with_row(self->indexPath.row, self->selectIndexPath.row);
            return;
        }
        // Without the product the payment ends and the HUD comes down before the message.
        self->setPaying(false);
        ProgressHUD::dismiss();
        Tools::showMessageWithTitle(kNoProducts, QStringLiteral(""), Tools::Error);
    });
}

void PayViewController::payForApple(int, bool customPay)
{
    // The pay type is set before the purchase, so paySuccess tracks it as a store payment.
    m_payType = kAppleType;
    // The HUD is taken down and shown again on this view for the purchase.
    ProgressHUD::dismiss();
    // pay_with_row always passes customPay false, so the second type text is the one tracked.
    setupOrderIdForTracking(orderId, m_purchase->product.price,
                            customPay ? QStringLiteral("custom_pay0苹果支付") : QStringLiteral("custom_pay1沙盒支付"),
                            m_purchase->product.productIdentifier);
    ProgressHUD::showOn(view(), kProcessing);
    QPointer<PayViewController> self(this);
    // No verifying step is needed here. Success goes to paySuccess, and a refused receipt shows
    // kChargeRetry. The ended callback ends the payment on every outcome.
    m_purchase->pay(
        {},
        [self](const QJsonObject&) {
            if (self)
                self->paySuccess();
        },
        kChargeRetry,
        [self] {
            if (self)
                self->setPaying(false);
        });
}

void PayViewController::paySuccess()
{
    // Reached both from the kPaySuccess notification and from the store's verified callback, so it
    // only reports: it takes the HUD down, tracks the success with m_payType and shows the
    // message.
    ProgressHUD::dismiss();
    TalkingDataTracking::onChargeSuccess(orderId, dic.value(RechargeItemDict::kPriceNumber).toDouble(), m_payType);
    // The credit itself reached the balance where it was confirmed (RechargeCredit), also without this screen.
    Tools::showMessageWithTitle(kSucceeded, QStringLiteral(""), Tools::Success);
}
