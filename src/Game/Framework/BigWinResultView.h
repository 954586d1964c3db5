#pragma once
#include "App/KXView.h"
#include "Game/Framework/ListScrollBar.h"
#include "Game/Framework/UserRank.h"
#include "kit/Button.h"
#include "kit/TableView.h"

#include <QList>
#include <QPointer>
#include <functional>

// The anchor's list of a round's winners, in the order received, with a close button. The list shows whole
// rows; when more winners follow than it shows, a scroll bar at its right edge says so (its thumb as long
// as the share of the list in sight, where that share lies) and follows the list as it scrolls.
//
// Make it with KXView::create<BigWinResultView>(frame, users).
class BigWinResultView : public KXView, public kit::TableViewDataSource, public kit::TableViewDelegate {
    Q_OBJECT
public:
    BigWinResultView(const QRectF& frame, const QList<UserRank*>& users);

    kit::TableView* tableView() const { return m_tableView; }
    kit::Button* closeButton() const { return m_closeButton; }
    // The scroll bar's thumb (on its track); both hidden while every winner is in sight.
    kit::View* scrollThumb() const { return m_scrollBar ? m_scrollBar->thumb() : nullptr; }
    // Copies owned by the panel.
    const QList<UserRank*>& users() const { return m_users; }
    std::function<void()> closeBlock;

    void setupContent() override;
    void btnAction(kit::Button* sender = nullptr);

    int numberOfRows(kit::TableView* tableView, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    void scrollViewDidScroll(kit::ScrollView* scrollView) override;

protected:
    kit::View* loadContentNib() override;

private:
    QList<UserRank*> m_users; // children of the panel
    QPointer<kit::TableView> m_tableView;
    QPointer<kit::Button> m_closeButton;
    QPointer<ListScrollBar> m_scrollBar;
};
