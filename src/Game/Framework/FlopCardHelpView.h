#pragma once
#include "App/KXView.h"
#include "Game/Framework/FlopCardHelpViewButton.h"
#include "Game/Framework/HistoryCell.h"
#include "Game/Framework/ListScrollBar.h"
#include "kit/Button.h"
#include "kit/Label.h"
#include "kit/ScrollView.h"
#include "kit/TableView.h"

#include <QPointer>
#include <QVariantList>
#include <functional>

// The pop-up of every game with two tabs: the history (a table of the past rounds' outcomes as small logos)
// and the help (the rules as text). It holds no data of its own: the opener sets the records, the help
// text, which tabs exist and what closing does. A tap anywhere on it (rows and text included) closes it;
// the tabs and the close button keep their own taps. When more rounds (or more of the rules) follow than
// are in sight, a scroll bar beside them says so.
//
// Make it with KXView::create<FlopCardHelpView>(frame).
class FlopCardHelpView : public KXView, public kit::TableViewDataSource, public kit::TableViewDelegate {
    Q_OBJECT
public:
    static QColor separatorColor() { return QColor(1, 149, 93); }
    static inline const QString kLogoImageFormat = QStringLiteral("card_logo_%1");

    // How far the pop-up reaches above the game view's top edge.
    static constexpr qreal kRaise = 38;

    explicit FlopCardHelpView(const QRectF& frame);
    // The pop-up's frame in a game view of that size: from kRaise above its top edge down to its bottom bar,
    // whose top the panel meets, so nothing of the board shows between them.
    static QRectF frameOverGame(const QSizeF& game, qreal bottomBarHeight);
    // The height of the history's rows: they fill the table, so the last row in sight is whole.
    qreal rowHeight() const { return m_rowHeight; }

    kit::Button* closeBtn() const { return m_closeBtn; }
    FlopCardHelpViewButton* historyBtn() const { return m_historyBtn; }
    FlopCardHelpViewButton* helpBtn() const { return m_helpBtn; }
    kit::TableView* tableView() const { return m_tableView; }
    // The help text: a label in a scroll view.
    kit::ScrollView* helpTextView() const { return m_helpTextView; }
    kit::Label* helpTextLabel() const { return m_helpTextLabel; }
    kit::View* containerView() const { return m_containerView; }
    // The scroll bars of the history and of the help text (ListScrollBar: hidden while all is in sight).
    ListScrollBar* historyScrollBar() const { return m_historyScrollBar; }
    ListScrollBar* helpScrollBar() const { return m_helpScrollBar; }

    // One entry per past round, its outcome values in order (an element that is a list counts by its first
    // element). Setting a non-empty list reloads the table.
    QVariantList records() const { return m_records; }
    void setRecords(const QVariantList& records);
    QString helpText() const;
    void setHelpText(const QString& text);
    // 0 history, 1 help; any other index shows neither.
    int selectIndex() const;
    void setSelectIndex(int index);
    bool needCellLines() const { return m_needCellLines; }
    void setNeedCellLines(bool need) { m_needCellLines = need; }
    bool needNewIcon() const { return m_needNewIcon; }
    void setNeedNewIcon(bool need) { m_needNewIcon = need; }
    bool needHistory() const { return m_needHistory; }
    // Without history, the help tab takes the history tab's place and is selected.
    void setNeedHistory(bool need);
    bool needHelp() const { return m_needHelp; }
    void setNeedHelp(bool need);
    std::function<void(FlopCardHelpView*)> closeBlock;

    void setupContent() override;

    // kit::TableViewDataSource / kit::TableViewDelegate
    int numberOfRows(kit::TableView* tableView, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    void didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    void scrollViewDidScroll(kit::ScrollView* scrollView) override;

protected:
    kit::View* loadContentNib() override;

private:
    void close();
    void placeScrollBars();

    QPointer<kit::Button> m_closeBtn;
    QPointer<FlopCardHelpViewButton> m_historyBtn;
    QPointer<FlopCardHelpViewButton> m_helpBtn;
    QPointer<kit::TableView> m_tableView;
    QPointer<kit::ScrollView> m_helpTextView;
    QPointer<kit::Label> m_helpTextLabel;
    QPointer<kit::View> m_containerView;
    QPointer<ListScrollBar> m_historyScrollBar;
    QPointer<ListScrollBar> m_helpScrollBar;
    QVariantList m_records;
    qreal m_rowHeight = HistoryCell::kHeight;
    bool m_needCellLines = false;
    bool m_needNewIcon = false;
    bool m_needHistory = true;
    bool m_needHelp = true;
};
