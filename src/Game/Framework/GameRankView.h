#pragma once
#include "Game/Framework/ListScrollBar.h"
#include "Game/Framework/UserRank.h"
#include "kit/Label.h"
#include "kit/TableView.h"
#include "kit/View.h"

#include <QList>
#include <QPointer>

// A titled list of players and their coins: the bettors of an open round ("竞猜榜") or, once the result is
// in, its winners ("大赢家"). Tapping a row asks the room to open that user's card. The list shows whole
// rows; when more players follow than it shows, a scroll bar beside it says so.
class GameRankView : public kit::View, public kit::TableViewDataSource, public kit::TableViewDelegate {
    Q_OBJECT
public:
    // Posted when a row is tapped; object: the entry's user id as decimal text.
    static inline const QString kShowUserInfoNotification = QStringLiteral("GameRankViewShowUserInfoView");
    static inline const QString kWinTitle = QStringLiteral("大赢家");
    static inline const QString kBetTitle = QStringLiteral("竞猜榜");
    static QColor winTitleColor() { return QColor(254, 196, 50); }
    static QColor betTitleColor() { return QColor(30, 194, 123); }

    explicit GameRankView(const QRectF& frame, kit::View* superview = nullptr);

    bool win() const { return m_win; }
    // Chooses the title and colours of the next refresh.
    void setWin(bool win) { m_win = win; }
    kit::Label* titleLabel() const { return m_titleLabel; }
    kit::TableView* rankTableView() const { return m_rankTableView; }
    ListScrollBar* scrollBar() const { return m_scrollBar; }
    // The entries shown, copies owned by the view: the records that carried them may be gone.
    const QList<UserRank*>& rankList() const { return m_rankList; }

    // Shows a copy of a new list (an empty one hides the title).
    void refreshRankList(const QList<UserRank*>& rankList);

    int numberOfRows(kit::TableView* tableView, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    void didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    void scrollViewDidScroll(kit::ScrollView* scrollView) override;

    void layoutSubviews() override;

private:
    QRectF tableFrame() const;
    bool m_win = false;
    QPointer<kit::Label> m_titleLabel;
    QPointer<kit::TableView> m_rankTableView;
    QPointer<ListScrollBar> m_scrollBar;
    QList<UserRank*> m_rankList; // children of the view
};
