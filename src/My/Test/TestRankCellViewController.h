#pragma once
#include "kit/TableView.h"
#include "kit/ViewController.h"

#include <QList>
#include <QPointer>

class RankItem;

// "排行榜行": the further leaderboard row (RankCell) with fixture players, the first three under the top
// reuse identifier (avatar under a round overlay), the others under the normal one.
class TestRankCellViewController : public kit::ViewController, public kit::TableViewDataSource, public kit::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("排行榜行");
    static constexpr int kTopRows = 3;

    Q_INVOKABLE explicit TestRankCellViewController(QObject* parent = nullptr);
    ~TestRankCellViewController() override;

    kit::TableView* tableView() const { return m_tableView; }
    const QList<RankItem*>& items() const { return m_items; }

    int numberOfRows(kit::TableView* tableView, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QPointer<kit::TableView> m_tableView;
    QList<RankItem*> m_items;
};
