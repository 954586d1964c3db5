#pragma once
#include "kit/ViewController.h"

#include <QPointer>

class PrizeSceneModel;
#include "kit/TableViewManager.h"

// The user's own exchanged prizes, newest first as the server gives them, reloaded at every appearance by
// the list's pull header.
class MyPrizeViewController : public kit::ViewController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit MyPrizeViewController(QObject* parent = nullptr);

    PrizeSceneModel* sceneModel();
    kit::TableView* tableView() const { return m_tableView; }
    kit::TableViewManager* manager() const { return m_manager; }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void showRecords();

    PrizeSceneModel* m_sceneModel = nullptr;
    QPointer<kit::TableView> m_tableView;
    QPointer<kit::TableViewManager> m_manager;
};
