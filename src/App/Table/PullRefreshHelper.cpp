/*
 * Static helpers that attach, drive, hide, remove and title the refresh header and load-more
 * footer of a kit::ScrollView. Every call first looks up the scroll view's current header or
 * footer and has no effect when the scroll view is null or has none. So start, stop, hide and
 * config calls made before add_header_refresh_with_callback or add_footer_refresh_with_callback,
 * or after removeHeader or removeFooter, do nothing. Each add call builds a new control and hands
 * it to the scroll view in place of the old one.
 */
#include "App/Table/PullRefreshHelper.h"

#include "kit/RefreshFooter.h"
#include "kit/RefreshHeader.h"
#include "kit/ScrollView.h"

void PullRefreshHelper::add_header_refresh_with_callback(kit::ScrollView* scrollView, std::function<void()> callback)
{
    if (scrollView)
        scrollView->setRefreshHeader(new kit::RefreshHeader(std::move(callback)));
}

void PullRefreshHelper::add_footer_refresh_with_callback(kit::ScrollView* scrollView, std::function<void()> callback)
{
    if (scrollView)
        scrollView->setRefreshFooter(new kit::RefreshFooter(std::move(callback)));
}

void PullRefreshHelper::start_header_refresh(kit::ScrollView* scrollView)
{
    if (kit::RefreshHeader* header = scrollView ? scrollView->refreshHeader() : nullptr)
        header->beginRefreshing();
}

void PullRefreshHelper::start_footer_refresh(kit::ScrollView* scrollView)
{
    if (kit::RefreshFooter* footer = scrollView ? scrollView->refreshFooter() : nullptr)
        footer->beginRefreshing();
}

void PullRefreshHelper::stop_header_refresh(kit::ScrollView* scrollView)
{
    if (kit::RefreshHeader* header = scrollView ? scrollView->refreshHeader() : nullptr)
        header->endRefreshing();
}

void PullRefreshHelper::stop_footer_refresh(kit::ScrollView* scrollView)
{
    if (kit::RefreshFooter* footer = scrollView ? scrollView->refreshFooter() : nullptr)
        footer->endRefreshing();
}

void PullRefreshHelper::stop_all_refresh(kit::ScrollView* scrollView)
{
    // Header first, then footer; each half is skipped on its own when that control is missing.
    stop_header_refresh(scrollView);
    stop_footer_refresh(scrollView);
}

void PullRefreshHelper::hide_header_refresh(kit::ScrollView* scrollView, bool hidden)
{
    if (kit::RefreshHeader* header = scrollView ? scrollView->refreshHeader() : nullptr)
        header->setHidden(hidden);
}

void PullRefreshHelper::hide_footer_refresh(kit::ScrollView* scrollView, bool hidden)
{
    if (kit::RefreshFooter* footer = scrollView ? scrollView->refreshFooter() : nullptr)
        footer->setHidden(hidden);
}

void PullRefreshHelper::removeHeader(kit::ScrollView* scrollView)
{
    // Setting nullptr clears the header; a header added later starts without the titles given to
    // config_header_refresh_with_pull_down_string, which must then be called again.
    if (scrollView)
        scrollView->setRefreshHeader(nullptr);
}

void PullRefreshHelper::removeFooter(kit::ScrollView* scrollView)
{
    if (scrollView)
        scrollView->setRefreshFooter(nullptr);
}

void PullRefreshHelper::config_header_refresh_with_pull_down_string(kit::ScrollView* scrollView, const QString& pullDown,
                                                                    const QString& releaseToRefresh,
                                                                    const QString& loading)
{
    kit::RefreshHeader* header = scrollView ? scrollView->refreshHeader() : nullptr;
    if (!header)
        return;
    // Each state keeps its own title, so the three strings map one to one onto Idle, Pulling and
    // Refreshing.
    header->setTitle(pullDown, kit::RefreshHeader::State::Idle);
    header->setTitle(releaseToRefresh, kit::RefreshHeader::State::Pulling);
    header->setTitle(loading, kit::RefreshHeader::State::Refreshing);
}

void PullRefreshHelper::config_footer_refresh_with_pull_up_string(kit::ScrollView* scrollView, const QString& pullUp,
                                                                  const QString& loadingMore,
                                                                  const QString& noMoreData)
{
    kit::RefreshFooter* footer = scrollView ? scrollView->refreshFooter() : nullptr;
    if (!footer)
        return;
    // The footer gets no Pulling title here; NoMoreData is the state shown after the last page.
    footer->setTitle(pullUp, kit::RefreshFooter::State::Idle);
    footer->setTitle(loadingMore, kit::RefreshFooter::State::Refreshing);
    footer->setTitle(noMoreData, kit::RefreshFooter::State::NoMoreData);
}
