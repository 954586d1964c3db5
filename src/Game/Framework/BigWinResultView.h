#pragma once
#include "App/KXView.h"
#include "Game/Framework/UserRank.h"
#include "kit/Button.h"
#include "kit/TableView.h"

#include <QList>
#include <QPointer>
#include <functional>

// The anchor's list of a round's winners, in the order received, with a close button.
//
// Make it with KXView::create<BigWinResultView>(frame, users).
class BigWinResultView : public KXView, public kit::TableViewDataSource, public kit::TableViewDelegate {
    Q_OBJECT
public:
    BigWinResultView(const QRectF& frame, const QList<UserRank*>& users);

    kit::TableView* tableView() const { return m_tableView; }
    kit::Button* closeButton() const { return m_closeButton; }
    // Copies owned by the panel.
    const QList<UserRank*>& users() const { return m_users; }
    std::function<void()> closeBlock;

    void setupContent() override;
    void btnAction(kit::Button* sender = nullptr);

    int numberOfRows(kit::TableView* tableView, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;

protected:
    kit::View* loadContentNib() override;

private:
    QList<UserRank*> m_users; // children of the panel
    QPointer<kit::TableView> m_tableView;
    QPointer<kit::Button> m_closeButton;
};
