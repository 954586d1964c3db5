#pragma once
#include "App/KXScene.h"

#include <QPointer>

#include "My/PublicList/PublicTableView.h"

// The screen of one list of the my tab (notices, live records, follows or fans), by functionType
// (PublicTableView::PublicListFunction). The first page loads as the screen loads.
class PublicListViewController : public KXScene {
    Q_OBJECT
    Q_PROPERTY(int functionType MEMBER functionType)
    Q_PROPERTY(int liveRecordType MEMBER liveRecordType)
public:
    Q_INVOKABLE explicit PublicListViewController(QObject* parent = nullptr);

    int functionType = 0;
    int liveRecordType = 1;

    PublicTableView* tableView() const { return m_tableView; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    QPointer<PublicTableView> m_tableView;
};
