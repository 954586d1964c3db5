/*
 * Builds the recharge screen: a table of the configured packages, with a PendingRechargeView
 * header listing recharges still being processed. loadData turns each package into a row
 * dictionary and drops the last one in review mode. Outside review mode, a tap creates an order id
 * and pushes a PayViewController with the whole list. In review mode the tap runs the in-app
 * purchase here, through load_pay, pay_with_row and paySuccess in turn; m_payment marks the
 * purchase from start to end so that further taps are ignored.
 */
#include "My/ChongZhi/SpaceListViewController.h"

#include "App/Model/ConfigModel.h"
#include "App/Model/PayItem.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/ChongZhi/ChongZhiTableViewCell.h"
#include "My/ChongZhi/InAppPurchase.h"
#include "My/ChongZhi/PayTypeCtl/PayViewController.h"
#include "My/ChongZhi/RechargeItemDict.h"
#include "My/MyStoryboard.h"
#include "Utils/ProgressHUD.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"

#include "kit/BarButtonItem.h"
#include "kit/ImageCache.h"
#include "kit/NavigationBar.h"
#include "kit/NavigationController.h"

#include <QDateTime>

SpaceListViewController::SpaceListViewController(QObject* parent)
    : VQViewController(parent), m_purchase(new InAppPurchase(this))
{
    setTitle(kTitle);
}

SpaceListViewController::~SpaceListViewController() = default;

QList<sdk::AppStore::Product> SpaceListViewController::price_list() const
{
    return m_purchase->price_list;
}

sdk::AppStore::Product SpaceListViewController::product() const
{
    return m_purchase->product;
}

void SpaceListViewController::init_ui()
{
    view()->setBackgroundColor(Qt::white);
    m_table = new kit::TableView(view()->bounds(), kit::TableViewStyle::Plain, view());
    m_table->setTableFooterView(new kit::View(QRectF()));
    m_table->setSeparatorInset(kit::EdgeInsets());
    m_table->setRowHeight(kRowHeight);
    m_table->setDelegate(this);
    m_table->setDataSource(this);
    // Sized to the view's width at creation; its height follows the waiting recharges.
    m_pending = PendingRechargeView::headerOf(m_table, view()->width());
    loadData();
}

void SpaceListViewController::fix_ui()
{
    if (m_table)
        m_table->setFrame(view()->bounds());
}

void SpaceListViewController::init_when_view_will_appear()
{
    kit::NavigationController* nav = navigationController();
    // The back button is added only when this screen is the navigation's root, where closing means
    // dismissing the whole navigation.
    if (!nav || nav->viewControllers().value(0) != this)
        return;
    QPointer<SpaceListViewController> self(this);
    // The button holds the controller weakly, so a tap after the controller is gone does nothing.
    navigationItem()->setLeftBarButtonItem(new kit::BarButtonItem(kit::ImageCache::imageNamed(QStringLiteral("icon-back")), [self] {
        if (self)
            self->barButtonItemAction();
    }, this));
}

void SpaceListViewController::barButtonItemAction()
{
    if (kit::NavigationController* nav = navigationController())
        nav->dismissViewController(true);
}

void SpaceListViewController::loadData()
{
    item_list.clear();
    if (const ConfigModel* config = SessionProvider::configuration())
        for (const PayItem* item : config->item_list)
            item_list.append(RechargeItemDict::fromPayItem(item));
    // Review mode hides the configuration's last package; an empty list stays empty.
    if (RechargeItemDict::isReviewMode() && !item_list.isEmpty())
        item_list.removeLast();
    if (m_table)
        m_table->reloadData();
}

int SpaceListViewController::numberOfRows(kit::TableView*, int)
{
    return int(item_list.size());
}

kit::TableViewCell* SpaceListViewController::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    // A reused cell is taken when the table has one with that identifier; otherwise a new cell is
    // made.
    auto* cell = static_cast<ChongZhiTableViewCell*>(tableView->dequeueReusableCell(ChongZhiTableViewCell::kIdentifier));
    if (!cell)
        cell = new ChongZhiTableViewCell();
    cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    cell->separatorInset = kit::EdgeInsets();
    // An out-of-range row gives an invalid variant and so an empty map.
    cell->set_data(item_list.value(indexPath.row).toMap());
    return cell;
}

void SpaceListViewController::didSelectRow(kit::TableView*, const kit::IndexPath& indexPath)
{
    const bool review = RechargeItemDict::isReviewMode();
    // Review mode buys here: a tap while a purchase is made, or in the burst of taps that ended one, buys
    // nothing more.
    if (review && (!m_payment.canStart() || !InAppPurchase::canMakePayments(false)))
        return;
    m_selectedDic = item_list.value(indexPath.row).toMap();
    if (!review) {
        const LoginModel* session = SessionProvider::session();
        const QString memberId = session && session->userInfo() ? session->userInfo()->member_id() : QString();
        // The id is the member id, a hyphen and the current local time to the millisecond, in the
        // form memberId-yyyy-MM-dd-HH-mm-ss-zzz; without user info it begins with the hyphen.
        m_orderId = memberId + u'-' + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss-zzz"));
        go_pay_with_dic(m_selectedDic, indexPath);
    } else {
        load_pay(indexPath);
    }
}

void SpaceListViewController::go_pay_with_dic(const QVariantMap& dic, const kit::IndexPath& indexPath)
{
    auto* pay = qobject_cast<PayViewController*>(MyStoryboard::instantiate(QStringLiteral("PayViewController")));
    // If the storyboard gives no PayViewController, the tap does nothing.
    if (!pay)
        return;
    pay->item_list = item_list;
    pay->indexPath = indexPath;
    pay->orderId = m_orderId;
    pay->dic = dic;
    go_next(pay, true);
}

void SpaceListViewController::load_pay(const kit::IndexPath& indexPath)
{
    // The store's steps leave the back button usable: a purchase the store charged is finished without this
    // screen (StorePurchaseFinisher).
    m_payment.start();
    // The progress message is shown over this view while the store looks up the products.
    ProgressHUD::showOn(view(), kProcessing);
    QStringList identifiers;
    for (const QVariant& row : std::as_const(item_list))
        identifiers.append(row.toMap().value(RechargeItemDict::kIosKey).toString());
    QPointer<SpaceListViewController> self(this);
    const int row = indexPath.row;
    m_purchase->requestProducts(identifiers, m_selectedDic.value(RechargeItemDict::kIosKey).toString(),
                                [self, row](bool found, bool failed) {
                                    if (!self)
                                        return;
                                    if (found) {
                                        self->pay_with_row(row);
                                        return;
                                    }
                                    self->m_payment.end();
                                    ProgressHUD::dismiss();
                                    if (!failed)
                                        Tools::showMessageWithTitle(kPayFailed, kNoProduct, Tools::Error);
                                });
}

void SpaceListViewController::pay_with_row(int)
{
    ProgressHUD::showOn(view(), kProcessing);
    QPointer<SpaceListViewController> self(this);
    // The callbacks run in turn as the purchase submits, succeeds and finishes. Of these, only the
    // finish ends m_payment, so taps stay blocked until then.
    m_purchase->pay([self] {
                        if (self)
                            ProgressHUD::showOn(self->view(), kSubmitting);
                    },
                    [self](const QJsonObject&) {
                        if (self)
                            self->paySuccess();
                    },
                    QString(),
                    [self] {
                        if (self)
                            self->m_payment.end();
                    });
}

void SpaceListViewController::paySuccess()
{
    ProgressHUD::dismiss();
    const LoginModel* session = SessionProvider::session();
    // An account counts as bound when bind_mobilephone reads as a non-zero integer; bound accounts
    // just see the success message.
    const bool bound = session && session->userInfo() && session->userInfo()->bind_mobilephone().toInt() != 0;
    if (bound) {
        Tools::showMessageWithTitle(kSucceeded, QStringLiteral(""), Tools::Success);
        return;
    }
    QPointer<SpaceListViewController> self(this);
    // Unbound accounts are offered a phone binding; accepting pushes the bind screen with phoneStr
    // set empty.
    Tools::showAlert(kSucceeded, kBindPrompt, kCancel, {}, kGoBind, [self] {
        if (!self)
            return;
        kit::ViewController* bind = MyStoryboard::instantiate(QStringLiteral("BindPhoneViewController"));
        bind->setProperty("phoneStr", QStringLiteral(""));
        MyStoryboard::push(self, bind);
    });
}
