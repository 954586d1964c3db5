/*
 * Builds the account page in viewDidLoad: a role-dependent top area, a segment control in a centre
 * strip and a paging scroll view that holds two record tables side by side. Segment taps go
 * through selectPage, and the scroll view's delegate methods go through showPage; both set
 * selectIndex and m_selectTableView and start a header refresh when the chosen table has no data.
 * isTap marks a scroll that a tap started, so scrollViewDidScroll leaves the segment alone until
 * the animation ends. viewDidLayoutSubviews lays everything out from the top height that the
 * role's builder chose.
 */
#include "My/Account/AccountViewController.h"

#include "App/LinkBalanceReader.h"
#include "App/SceneMap.h"
#include "App/Views/HMSegmentControl.h"
#include "Http/Core.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/Account/AccountRole.h"
#include "My/Account/ChongZhiHeadCell.h"
#include "My/Account/GetMoneyTableView.h"
#include "My/Account/SendPresentTableView.h"
#include "My/Account/ZVTiXianViewController.h"
#include "My/ChongZhi/RechargeCredit.h"
#include "My/ChongZhi/SpaceListViewController.h"
#include "My/MyStoryboard.h"
#include "App/Table/PullRefreshHelper.h"
#include "Utils/HMTool.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"

#include "kit/BarButtonItem.h"
#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/Label.h"
#include "kit/NavigationBar.h"
#include "kit/NotificationCenter.h"

namespace AccountViewControllerDetail {

const QColor kSegmentColor(35, 197, 123);

// A JSON number is turned into text with 17 significant digits so no precision is lost before
// Tools formats it. Any other value is read as its string form, which is empty for null or missing
// keys.
QString twoDecimals(const QJsonValue& value)
{
    return Tools::yuanWithTwoDecimals(value.isDouble() ? QString::number(value.toDouble(), 'g', 17) : value.toString());
}

} // namespace AccountViewControllerDetail

AccountViewController::AccountViewController(QObject* parent) : VQViewController(parent)
{
    setTitle(kTitle);
}

AccountViewController::~AccountViewController() = default;

// Made lazily inside m_bottomView, so it must not be called before viewDidLoad has created that
// view. Paging snaps the offset to whole page widths, which the delegate methods divide by to get
// a page index.
kit::ScrollView* AccountViewController::scrollView()
{
    if (!m_scrollView) {
        m_scrollView = new kit::ScrollView(QRectF(), m_bottomView);
        m_scrollView->setPagingEnabled(true);
        m_scrollView->showsHorizontalScrollIndicator = false;
        m_scrollView->showsVerticalScrollIndicator = false;
        m_scrollView->setBounces(false);
        m_scrollView->setDelegate(this);
    }
    return m_scrollView;
}

void AccountViewController::viewDidLoad()
{
    VQViewController::viewDidLoad();
    namespace D = AccountViewControllerDetail;
    // The top area sits below the navigation bar; the lists keep their own insets.
    edgesForExtendedLayout = kit::RectEdgeNone;
    automaticallyAdjustsScrollViewInsets = false;
    view()->setBackgroundColor(QColor(242, 242, 242));
    // With no session, m_userInfo stays null.
    const LoginModel* session = SessionProvider::session();
    m_userInfo = session ? session->userInfo() : nullptr;
    m_topView = new kit::View(QRectF(), view());
    m_centerView = new kit::View(QRectF(), view());
    m_centerView->setBackgroundColor(Qt::white);
    m_bottomView = new kit::View(QRectF(), view());

    // The builder sets m_topHeight and titleArray, and the segment control below needs both, so it
    // must run first.
    if (AccountRole::isAnchor())
        buildAnchorTop();
    else
        buildViewerTop();

    // The tap callback holds only a guarded pointer, so a tap after the controller is gone does
    // nothing.
    QPointer<AccountViewController> self(this);
    m_segCon = HMSegmentControl::initLineStyleWithFrame(QRectF(0, 0, view()->width(), kSegmentHeight), titleArray,
                                                        D::kSegmentColor, QColor(), D::kSegmentColor,
                                                        [self](int index, int) {
                                                            if (self)
                                                                self->selectPage(index);
                                                        },
                                                        m_centerView);
    m_segCon->selectIndex(0);

    // The container is as wide as all the tables together; each table is one page wide and sits at
    // x = i * width.
    m_container = new kit::View(QRectF(), scrollView());
    classArray = {new SendPresentTableView(QRectF(), kit::TableViewStyle::Plain, m_container),
                  new GetMoneyTableView(QRectF(), kit::TableViewStyle::Plain, m_container)};
    for (RecordListTableView* table : classArray) {
        table->addPullToRefreshWith(true, true);
        table->cusStyle = 0;
        table->setSuperCtrl(navigationController());
        table->setTableFooterView(new kit::View(QRectF()));
    }
    // Page 0 is laid out by hand before its first refresh, because viewDidLayoutSubviews returned
    // early until m_container existed. This way the table already has its frame when it starts
    // loading.
    m_selectTableView = classArray.first();
    viewDidLayoutSubviews();
    PullRefreshHelper::start_header_refresh(m_selectTableView);
}

void AccountViewController::viewWillAppear(bool animated)
{
    VQViewController::viewWillAppear(animated);
    // Only a viewer's header shows the shared balance, so only then is it read again each time the
    // page appears.
    if (!AccountRole::isAnchor())
        LinkBalanceReader::shared().read();
}

void AccountViewController::buildAnchorTop()
{
    m_topHeight = kAnchorTopHeight;
    m_topView->setBackgroundColor(QColor(35, 197, 123));
    QPointer<AccountViewController> self(this);
    // The button has no superview here; it is shown through the bar button item on the navigation
    // bar.
    m_rightButton = new kit::Button(QRectF(0, 0, 40, 35));
    m_rightButton->setTitle(QStringLiteral("提现"));
    m_rightButton->titleLabel()->setFont(kit::Font::fontWithName(QStringLiteral("FZLanTingHei-L-GBK-M"), 16));
    m_rightButton->setTitleColor(Qt::black);
    m_rightButton->setTitleColor(QColor(230, 230, 230, 128), kit::ControlStateDisabled);
    m_rightButton->setBackgroundColor(Qt::transparent);
    m_rightButton->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->clickRightBtn();
    }, this);
    navigationItem()->setRightBarButtonItem(new kit::BarButtonItem(m_rightButton, this));
    titleArray = {QStringLiteral("收礼记录"), QStringLiteral("提现记录")};

    auto* caption = new kit::Label(QRectF(), m_topView);
    caption->setText(QStringLiteral("昨日收益"));
    caption->setFont(kit::Font::systemFont(14));
    caption->setTextColor(Qt::white);
    // The tag lets viewDidLayoutSubviews find the caption, since no member keeps it.
    caption->setStringTag(QStringLiteral("caption"));
    m_moneyNum = new kit::Label(QRectF(), m_topView);
    m_moneyNum->setFont(kit::Font::boldSystemFont(34));
    m_moneyNum->setTextColor(Qt::white);
    m_moneyNum->setText(QStringLiteral("0.00"));
    m_allMoneyNum = new kit::Label(QRectF(), m_topView);
    m_allMoneyNum->setFont(kit::Font::systemFont(14));
    m_allMoneyNum->setTextColor(Qt::white);
    m_allMoneyNum->setText(kWithdrawableFormat.arg(QStringLiteral("0.00")));
    m_shouYiBtn = new kit::Button(QRectF(0, 0, 90, 30), m_topView);
    m_shouYiBtn->setImage(kit::ImageCache::imageNamed(QStringLiteral("shouyi_help")));
    // A left inset of width - 20 (90 - 20 = 70) pushes the help image to the right end of the
    // 90-point button.
    m_shouYiBtn->setImageEdgeInsets(kit::EdgeInsets(0, m_shouYiBtn->width() - 20, 0, 0));
    m_shouYiBtn->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->click_shouyi();
    }, this);
    // The labels keep their 0.00 placeholders until the income reply arrives.
    set_topView_date();
}

void AccountViewController::buildViewerTop()
{
    m_topHeight = ChongZhiHeadCell::kHeight;
    titleArray = {QStringLiteral("送礼记录"), QStringLiteral("充值记录")};
    // Removes whatever the top area already holds before the header is added.
    for (kit::View* child : m_topView->subviews())
        child->removeFromSuperviewAndDelete();
    auto* header = new ChongZhiHeadCell();
    header->set_CellData();
    QPointer<AccountViewController> self(this);
    // The charge scene is looked up at tap time and pushed only if it is a VQViewController.
    header->block_chongzhi_btn_click = [self] {
        if (!self)
            return;
        if (auto* charge = qobject_cast<VQViewController*>(SceneMap::chargeScene()))
            self->go_next(charge, true);
    };
    m_topView->addSubview(header);
    header->setStringTag(QStringLiteral("ChongZhiHeadCell"));
    // Recharge records are page 1, index 1 of classArray. The size check covers a notification
    // that arrives before viewDidLoad has created the tables.
    kit::NotificationCenter::defaultCenter().addObserver(this, RechargeCredit::kRechargedNotification,
                                                         [self](const kit::Notification&) {
                                                             if (self && self->classArray.size() > 1)
                                                                 self->classArray.at(1)->requestData();
                                                         });
}

void AccountViewController::viewDidLayoutSubviews()
{
    VQViewController::viewDidLayoutSubviews();
    // Frames below use views made late in viewDidLoad, so nothing is laid out before m_container
    // exists.
    if (!m_container)
        return;
    const qreal w = view()->width();
    const qreal h = view()->height();
    // Top area, an 8-point gap, the segment strip, then the pager fills the rest. With h = 600 and
    // the anchor's 130, the strip sits at y 138 and the pager at y 178 with a height of 422.
    m_topView->setFrame(QRectF(0, 0, w, m_topHeight));
    if (kit::View* header = m_topView->viewWithStringTag(QStringLiteral("ChongZhiHeadCell")))
        header->setFrame(m_topView->bounds());
    // m_moneyNum exists only on the anchor page, so its presence selects the anchor layout.
    if (m_moneyNum) {
        if (kit::View* caption = m_topView->viewWithStringTag(QStringLiteral("caption")))
            caption->setFrame(QRectF(15, 18, w / 2, 20));
        m_moneyNum->setFrame(QRectF(15, 42, w - 30, 44));
        m_allMoneyNum->setFrame(QRectF(15, 94, w - 120, 22));
        m_shouYiBtn->setFrame(QRectF(w - 105, 12, 90, 30));
    }
    m_centerView->setFrame(QRectF(0, m_topHeight + 8, w, kSegmentHeight));
    m_segCon->setFrame(QRectF(0, 0, w, kSegmentHeight));
    m_bottomView->setFrame(QRectF(0, m_topHeight + 8 + kSegmentHeight, w, h - m_topHeight - 8 - kSegmentHeight));
    const qreal pagerHeight = m_bottomView->height();
    m_scrollView->setFrame(m_bottomView->bounds());
    // With w = 375 and two tables, the container and the content size are 750 wide, and table 1
    // sits at x = 375.
    m_container->setFrame(QRectF(0, 0, w * classArray.size(), pagerHeight));
    for (int i = 0; i < classArray.size(); ++i)
        classArray[i]->setFrame(QRectF(i * w, 0, w, pagerHeight));
    m_scrollView->setContentSize(QSizeF(w * classArray.size(), pagerHeight));
}

// Passes false as the alert flag. The reply is applied only for code 200 with an object value, and
// is dropped if the page or the money label is gone. member_gold fills the large figure and
// member_rmb fills the withdrawable line.
void AccountViewController::set_topView_date()
{
    QPointer<AccountViewController> self(this);
    Core::current()->get_yesterday_income_is_alert(false, [self](const QJsonValue& code, const QJsonValue& value,
                                                                 const QString&) {
        namespace D = AccountViewControllerDetail;
        if (!self || !self->m_moneyNum || Core::codeValue(code) != 200 || !value.isObject())
            return;
        const QJsonObject income = value.toObject();
        self->m_moneyNum->setText(D::twoDecimals(income.value(QStringLiteral("member_gold"))));
        self->m_allMoneyNum->setText(kWithdrawableFormat.arg(D::twoDecimals(income.value(QStringLiteral("member_rmb")))));
    });
}

// The withdrawal screen gets type "1" when the user has no alipay_user value, or there is no
// session, and "2" otherwise. Its help callback requests the income figures here again.
void AccountViewController::clickRightBtn()
{
    auto* withdrawal = qobject_cast<ZVTiXianViewController*>(
        SceneMap::viewControllerWithClass(QStringLiteral("ZVTiXianViewController")));
    if (!withdrawal)
        return;
    const LoginModel* session = SessionProvider::session();
    const UserInfo* user = session ? session->userInfo() : nullptr;
    withdrawal->type = HMTool::isEmpty(user ? user->alipay_user() : QString()) ? QStringLiteral("1")
                                                                                : QStringLiteral("2");
    QPointer<AccountViewController> self(this);
    withdrawal->jumoToHelpAction = [self] {
        if (self)
            self->set_topView_date();
    };
    go_next(withdrawal, true);
}

// The help page type is passed as a dynamic property on the web page screen.
void AccountViewController::click_shouyi()
{
    kit::ViewController* page = SceneMap::GeneralWebScene();
    page->setProperty("type", kIncomeHelpPageType);
    MyStoryboard::push(this, page);
}

// Used when a scroll ends. QList::value gives null for an out-of-range page, and then nothing
// loads.
void AccountViewController::showPage(unsigned page)
{
    selectIndex = page;
    m_selectTableView = classArray.value(int(page), nullptr);
    if (m_selectTableView && m_selectTableView->data().isEmpty())
        PullRefreshHelper::start_header_refresh(m_selectTableView);
}

// isTap is set before the animated scroll, so scrollViewDidScroll ignores the offsets in between;
// scrollViewDidEndScrollingAnimation clears it.
void AccountViewController::selectPage(int index)
{
    selectIndex = unsigned(index);
    m_selectTableView = classArray.value(index, nullptr);
    isTap = true;
    scrollView()->setContentOffset(QPointF(index * view()->width(), 0), true);
    if (m_selectTableView && m_selectTableView->data().isEmpty())
        PullRefreshHelper::start_header_refresh(m_selectTableView);
}

void AccountViewController::scrollViewDidScroll(kit::ScrollView* scrollView)
{
    if (isTap || !m_segCon)
        return;
    // Offsets from half a page up to just under 1.5 pages select segment 1. For example, x = 200
    // with w = 375 gives 0.53, which selects segment 1.
    const qreal page = scrollView->contentOffset().x() / view()->width();
    m_segCon->selectIndex(page >= 0.5 && page < 1.5 ? 1 : 0);
}

void AccountViewController::scrollViewDidEndDecelerating(kit::ScrollView* scrollView)
{
    // Truncates offset / width; paging leaves whole multiples, so an offset of 375 on a 375-wide
    // view gives page 1.
    showPage(unsigned(scrollView->contentOffset().x() / view()->width()));
}

void AccountViewController::scrollViewDidEndScrollingAnimation(kit::ScrollView* scrollView)
{
    // Rounds to the nearer of the two pages. Only a scroll that a tap started selects the segment
    // here, because during a drag scrollViewDidScroll already did so.
    const qreal x = scrollView->contentOffset().x() / view()->width();
    const unsigned page = x >= 0.5 && x < 1.5 ? 1 : 0;
    if (isTap)
        m_segCon->selectIndex(int(page));
    isTap = false;
    showPage(page);
}
