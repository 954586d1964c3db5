#pragma once
#include "App/VQViewController.h"
#include "App/Views/HMSegmentControl.h"
#include "Login/Model/UserInfo.h"
#include "My/Account/RecordListTableView.h"
#include "kit/Button.h"
#include "kit/Label.h"
#include "kit/ScrollView.h"
#include "kit/View.h"

#include <QList>
#include <QPointer>
#include <QStringList>

// The account page: an anchor sees yesterday's income, the withdrawable amount, a help button and "提现"; a
// viewer sees a header with avatar, nickname, balance, level and a recharge button. Below, a two-item segment
// control and a horizontal pager switch between the gift records and the withdrawal (anchor) or recharge
// (viewer) records; page 0 loads at once, page 1 when it is first shown, and an empty list loads again when
// it is shown. A viewer's recharge records load again after every recharge the server credited. The viewer's
// header shows the session's one balance (SessionProvider::balance), read from the server each time the page
// appears, as the "my" page does: the game link that keeps it current may be down.
class AccountViewController : public VQViewController, public kit::ScrollViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("我的账户");
    static inline const QString kWithdrawableFormat = QStringLiteral("可提现金额(元):%1");
    // The income help page of the web page screen.
    static constexpr int kIncomeHelpPageType = 15;
    static constexpr qreal kAnchorTopHeight = 130;
    static constexpr qreal kSegmentHeight = 40;

    Q_INVOKABLE explicit AccountViewController(QObject* parent = nullptr);
    ~AccountViewController() override;

    UserInfo* user_info() const { return m_userInfo; }
    QStringList titleArray;
    QList<RecordListTableView*> classArray;
    HMSegmentControl* segCon() const { return m_segCon; }
    kit::ScrollView* scrollView();
    unsigned selectIndex = 0;
    RecordListTableView* selectTableView() const { return m_selectTableView; }
    bool isTap = false;

    kit::View* topView() const { return m_topView; }
    kit::View* centerView() const { return m_centerView; }
    kit::View* bottomView() const { return m_bottomView; }
    kit::Button* shouYiBtn() const { return m_shouYiBtn; }
    kit::Label* moneyNum() const { return m_moneyNum; }
    kit::Label* allMoneyNum() const { return m_allMoneyNum; }
    kit::Button* rightButton() const { return m_rightButton; }

    void set_topView_date();
    void clickRightBtn();
    void click_shouyi();
    // A segment tap.
    void selectPage(int index);

    // kit::ScrollViewDelegate
    void scrollViewDidScroll(kit::ScrollView* scrollView) override;
    void scrollViewDidEndDecelerating(kit::ScrollView* scrollView) override;
    void scrollViewDidEndScrollingAnimation(kit::ScrollView* scrollView) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void buildAnchorTop();
    void buildViewerTop();
    void showPage(unsigned page);

    QPointer<UserInfo> m_userInfo;
    QPointer<kit::View> m_topView;
    QPointer<kit::View> m_centerView;
    QPointer<kit::View> m_bottomView;
    QPointer<kit::Button> m_shouYiBtn;
    QPointer<kit::Label> m_moneyNum;
    QPointer<kit::Label> m_allMoneyNum;
    QPointer<kit::Button> m_rightButton;
    QPointer<HMSegmentControl> m_segCon;
    QPointer<kit::ScrollView> m_scrollView;
    QPointer<kit::View> m_container;
    QPointer<RecordListTableView> m_selectTableView;
    qreal m_topHeight = kAnchorTopHeight;
};
