/*
 * Shows the user's exchanged prizes in a plain table. viewDidLoad builds the table and its
 * manager, maps MyPrizeCellItem to MyPrizeCell and wires three paths. The pull header sends the
 * records request, a change of the scene model's record list rebuilds the rows, and a failed
 * request stops the header. viewDidAppear starts the header refresh, and the scene model is
 * created lazily on its first use.
 */
#include "My/Prize/MyPrizeViewController.h"

#include "App/Table/PullRefreshHelper.h"
#include "App/Table/ScrollViewKXExtent.h"
#include "Http/ExchangeRecordsRequest.h"
#include "Http/PrizeSceneModel.h"
#include "My/Prize/MyPrizeCell.h"
#include "My/Prize/MyPrizeCellItem.h"
#include "Utils/Tools.h"

#include "kit/TableView.h"
#include "kit/TableViewManager.h"

#include <memory>

MyPrizeViewController::MyPrizeViewController(QObject* parent) : kit::ViewController(parent) {}

PrizeSceneModel* MyPrizeViewController::sceneModel()
{
    // Created on the first call and kept afterwards; every use goes through this getter, so the
    // observers and the pull header work on one model.
    if (!m_sceneModel)
        m_sceneModel = KXSceneModel::SceneModel<PrizeSceneModel>(this);
    return m_sceneModel;
}

void MyPrizeViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    automaticallyAdjustsScrollViewInsets = false;
    extendedLayoutIncludesOpaqueBars = true;
    edgesForExtendedLayout = kit::RectEdgeNone;
    setTitle(QStringLiteral("我的奖品"));
    m_tableView = new kit::TableView(view()->bounds(), kit::TableViewStyle::Plain, view());
    m_tableView->setBackgroundColor(QColor::fromRgbF(0.89f, 0.97f, 0.97f));
    m_manager = new kit::TableViewManager(m_tableView);
    m_manager->mapItemClass<MyPrizeCellItem, MyPrizeCell>(MyPrizeCell::kHeight);
    m_tableView->setSeparatorStyle(kit::TableViewSeparatorStyle::None);

    QPointer<MyPrizeViewController> self(this);
    // The handler's first call is skipped; only later changes of the record list stop the header
    // and show rows.
    auto first = std::make_shared<bool>(true);
    sceneModel()->recordList.observe(this, [self, first](const QList<PrizeRecord*>&) {
        if (*first) {
            *first = false;
            return;
        }
        if (self)
            self->showRecords();
    });
    ExchangeRecordsRequest* request = sceneModel()->recordsRequest;
    // Only a failed state stops the header here; otherwise showRecords stops it when the record
    // list changes.
    request->state.observe(this, [self, request](const QString&) {
        if (self && request->failed())
            PullRefreshHelper::stop_header_refresh(self->m_tableView);
    });
    PullRefreshHelper::add_header_refresh_with_callback(m_tableView, [self] {
        if (self)
            self->sceneModel()->recordsRequest->startRequest();
    });
}

void MyPrizeViewController::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    PullRefreshHelper::start_header_refresh(m_tableView);
}

void MyPrizeViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    if (m_tableView)
        m_tableView->setFrame(view()->bounds());
}

void MyPrizeViewController::showRecords()
{
    PullRefreshHelper::stop_header_refresh(m_tableView);
    const QList<PrizeRecord*> records = sceneModel()->recordList.get();
    // An empty list turns separators off, shows the no-data view and returns before the rows are
    // rebuilt.
    if (records.isEmpty()) {
        m_tableView->setSeparatorStyle(kit::TableViewSeparatorStyle::None);
        ScrollViewKXExtent::showNoDataView(m_tableView);
        return;
    }
    m_tableView->setSeparatorStyle(kit::TableViewSeparatorStyle::SingleLine);
    m_tableView->setSeparatorColor(Qt::white);
    // Rows are rebuilt from scratch: all sections are removed and one new section gets one item
    // per record, in list order.
    m_manager->removeAllSections();
    auto* section = new kit::TableViewSection();
    for (const PrizeRecord* record : records) {
        auto* item = new MyPrizeCellItem(QString());
        item->accessoryType = kit::TableViewCellAccessoryType::None;
        // Tapping a row only clears its selection at once; a row leads nowhere.
        item->selectionHandler = [](kit::TableViewItem* tapped) { tapped->deselectRowAnimated(false); };
        item->icon = record->icon;
        // Example: a record from 5 March at 14:07 local time shows as "03/05 14:07".
        item->time = Tools::getDateStringWithDate(record->time, QStringLiteral("MM/dd HH:mm"));
        item->prizeName = record->name;
        section->addItem(item);
    }
    m_manager->addSection(section);
    ScrollViewKXExtent::hideNoDataView(m_tableView);
    m_tableView->reloadData();
}
