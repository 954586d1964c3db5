/*
 * Sets the kit's shared looks and default texts. Navigation bars get an orange tint and gray
 * titles, and tab bars a light orange tint. Each state of the pull-to-refresh header and the
 * load-more footer gets its default Chinese title, as does a swiped row's delete button.
 */
#include "App/AppAppearance.h"

#include "Utils/AppColor.h"

#include "kit/NavigationBar.h"
#include "kit/RefreshFooter.h"
#include "kit/RefreshHeader.h"
#include "kit/TabBar.h"
#include "kit/TableView.h"

void AppAppearance::apply()
{
    kit::NavigationBar::Appearance& nav = kit::NavigationBar::appearance();
    nav.tintColor = AppColor::mainOrangeColor();
    nav.titleTextColor = AppColor::textGrayColor();
    nav.backButtonTitleOffset = QPointF(-100, -100);
    kit::TabBar::appearance().tintColor = AppColor::mainLightOrangeColor();

    using Header = kit::RefreshHeader;
    // Each call binds one title to one state. The header gets Idle, Pulling and Refreshing; the
    // footer gets Idle, Refreshing and NoMoreData.
    Header::setDefaultTitle(QStringLiteral("下拉可以刷新"), Header::State::Idle);
    Header::setDefaultTitle(QStringLiteral("松开立即刷新"), Header::State::Pulling);
    Header::setDefaultTitle(QStringLiteral("正在刷新数据中..."), Header::State::Refreshing);
    using Footer = kit::RefreshFooter;
    Footer::setDefaultTitle(QStringLiteral("点击或上拉加载更多"), Footer::State::Idle);
    Footer::setDefaultTitle(QStringLiteral("正在加载更多的数据..."), Footer::State::Refreshing);
    Footer::setDefaultTitle(QStringLiteral("已经全部加载完毕"), Footer::State::NoMoreData);
    kit::TableView::setDefaultDeleteConfirmationTitle(QStringLiteral("删除"));
}
