#pragma once
#include <QString>
#include <functional>

namespace kit {
class ScrollView;
}

// Pull-to-refresh header and load-more footer of any scroll view, by name.
class PullRefreshHelper {
public:
    // A pull header running callback on refresh, replacing any header.
    static void add_header_refresh_with_callback(kit::ScrollView* scrollView, std::function<void()> callback);
    // A footer that loads more when the list is scrolled to its end, replacing any footer.
    static void add_footer_refresh_with_callback(kit::ScrollView* scrollView, std::function<void()> callback);

    static void start_header_refresh(kit::ScrollView* scrollView);
    static void start_footer_refresh(kit::ScrollView* scrollView);
    static void stop_header_refresh(kit::ScrollView* scrollView);
    static void stop_footer_refresh(kit::ScrollView* scrollView);
    static void stop_all_refresh(kit::ScrollView* scrollView);

    static void hide_header_refresh(kit::ScrollView* scrollView, bool hidden);
    static void hide_footer_refresh(kit::ScrollView* scrollView, bool hidden);

    static void removeHeader(kit::ScrollView* scrollView);
    static void removeFooter(kit::ScrollView* scrollView);

    // Titles of the header while idle, pulled far enough, and refreshing.
    static void config_header_refresh_with_pull_down_string(kit::ScrollView* scrollView, const QString& pullDown,
                                                            const QString& releaseToRefresh, const QString& loading);
    // Titles of the footer while idle, loading, and after the last page.
    static void config_footer_refresh_with_pull_up_string(kit::ScrollView* scrollView, const QString& pullUp,
                                                          const QString& loadingMore, const QString& noMoreData);
};
