/*
 * Pages records from one of three self-fetching models, chosen by functionType, into the table's
 * data list. requestData and pushDown set the model's lastid and lastupdate properties and start a
 * fetch. The reply reaches pageArrived, which calls takePage to move the records out of the
 * model's list property, replaces or extends the data, and decides whether "more" stays offered.
 * Follow rows carry a handler that leads to cancel_follow; the server's answer goes to
 * unfollowAnswered, which finds the member again by id before removing the row and lowering the
 * session's follower count.
 */
#include "My/PublicList/PublicTableView.h"

#include "App/Table/PullRefreshHelper.h"
#include "App/Table/VQTableView.h"
#include "Http/Core.h"
#include "Http/FollowAndFansModel.h"
#include "Http/LiveRecordModel.h"
#include "Http/MsgModel.h"
#include "App/KXMainButton.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/PublicList/DWguanzhuCell.h"
#include "My/PublicList/MsgTableViewCell.h"
#include "Utils/HMTool.h"
#include "Utils/ProgressHUD.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"

#include "kit/Clock.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/ModelMapping.h"

#include <QMetaProperty>

PublicTableView::PublicTableView(const QRectF& frame, kit::TableViewStyle style, kit::View* superview)
    : OPABaseTableView(frame, style, superview)
{
}

MsgModel* PublicTableView::msgModel()
{
    // Each model is made on first use and parented to the table; if it is deleted, the QPointer
    // turns null and the next call makes a new one.
    if (!m_msgModel)
        m_msgModel = new MsgModel(this);
    return m_msgModel;
}

LiveRecordModel* PublicTableView::liveRecordModel()
{
    if (!m_liveRecordModel)
        m_liveRecordModel = new LiveRecordModel(this);
    return m_liveRecordModel;
}

FollowAndFansModel* PublicTableView::followModel()
{
    if (!m_followModel)
        m_followModel = new FollowAndFansModel(this);
    return m_followModel;
}

// Any functionType other than these three gives null, and requestData and pushDown then only stop
// their refresh indicator.
HMFetchModel* PublicTableView::currentModel()
{
    switch (functionType) {
    case Notices: return msgModel();
    case LiveRecords: return liveRecordModel();
    case Follows: return followModel();
    default: return nullptr;
    }
}

void PublicTableView::requestData()
{
    OPABaseTableView::requestData();
    HMFetchModel* model = currentModel();
    if (!model) {
        PullRefreshHelper::stop_header_refresh(this);
        return;
    }
    // lastid 0 asks for the first page. Both values are set by name, so on a model without such a
    // property Qt stores them as dynamic properties.
    model->setProperty("lastupdate", 0);
    model->setProperty("lastid", 0);
    // The type is copied on each refresh only, so "more" pages use the type of the last refresh.
    if (functionType == LiveRecords)
        liveRecordModel()->type = liveRecordType;
    QPointer<PublicTableView> self(this);
    // The QPointer guard keeps a reply that arrives after the table is gone from touching it.
    model->RequestCompletionHandler([self](bool ok, const HMFetchModel::Error&) {
        if (self)
            self->pageArrived(true, ok);
    });
}

void PublicTableView::pushDown()
{
    OPABaseTableView::pushDown();
    HMFetchModel* model = currentModel();
    if (!model) {
        PullRefreshHelper::stop_footer_refresh(this);
        return;
    }
    // m_lastId is the id of the last record received, so the next page continues below it.
    model->setProperty("lastid", m_lastId);
    model->setProperty("lastupdate", 0);
    QPointer<PublicTableView> self(this);
    model->RequestCompletionHandler([self](bool ok, const HMFetchModel::Error&) {
        if (self)
            self->pageArrived(false, ok);
    });
}

QVariantList PublicTableView::takePage()
{
    QVariantList page;
    HMFetchModel* model = currentModel();
    if (!model)
        return page;
    const QMetaObject* meta = model->metaObject();
    // The records are reached through the meta-object system as the property named list; when
    // listType knows no read or make functions for its type, the page stays empty.
    const QMetaProperty property = meta->property(meta->indexOfProperty("list"));
    const kit::ModelMapping::ListType* type = kit::ModelMapping::listType(property.metaType());
    if (!type)
        return page;
    // The records move to the table and leave the model's list, so the model's next page cannot drop them.
    for (QObject* record : type->read(property.read(model))) {
        // Reparenting makes the table own each record; old records are freed with deleteLater on a
        // refresh or a removal.
        record->setParent(this);
        page.append(QVariant::fromValue(record));
    }
    // Writing an empty list back leaves the model holding none of the moved records.
    property.write(model, type->make({}));
    return page;
}

void PublicTableView::pageArrived(bool refresh, bool ok)
{
    // The HUD is dismissed only when a "more" page answers.
    if (!refresh)
        ProgressHUD::dismiss();
    if (ok) {
        const QVariantList page = takePage();
        const QObject* last = page.isEmpty() ? nullptr : page.last().value<QObject*>();
        // A last record with idStr "1234" sets m_lastId to 1234. An empty page or a non-numeric
        // idStr gives 0, and the next "more" then asks with lastid 0.
        m_lastId = last ? last->property("idStr").toString().toInt() : 0;
        // Exactly 15 records keeps "more" offered; 14 or 0 hides it. A full refresh turns "more"
        // back on after a short page hid it, while a full "more" page leaves it as it was.
        const bool more = page.size() == kPageSize;
        if (more && refresh)
            addPullToRefreshWith(false, true);
        else if (!more)
            hidePullToRefreshWith(false, true);
        if (refresh) {
            // On a refresh the old records are freed with deleteLater, so none is deleted in the
            // middle of this call.
            for (const QVariant& old : data())
                if (QObject* record = old.value<QObject*>())
                    record->deleteLater();
            setData(page);
        } else {
            data().append(page);
        }
        reloadData();
    }
    // The header indicator stops on every reply, failed ones included; the footer indicator stops
    // only for "more".
    PullRefreshHelper::stop_header_refresh(this);
    if (!refresh)
        PullRefreshHelper::stop_footer_refresh(this);
}

kit::IndexPath PublicTableView::indexPathOfMember(const QString& memberId) const
{
    // A linear search by member id; records that are not FollowAndFansModel are skipped.
    for (int i = 0; i < data().size(); ++i) {
        const auto* record = qobject_cast<FollowAndFansModel*>(data().at(i).value<QObject*>());
        if (record && record->member_id == memberId)
            return kit::IndexPath::forRow(i, 0);
    }
    return {-1, -1};
}

DWguanzhuCell* PublicTableView::visibleCellOfMember(const QString& memberId) const
{
    for (kit::TableViewCell* cell : visibleCells()) {
        auto* row = qobject_cast<DWguanzhuCell*>(cell);
        if (row && row->record() && row->record()->member_id == memberId)
            return row;
    }
    return nullptr;
}

void PublicTableView::cancel_follow(const QString& memberId, const kit::IndexPath& indexPath, DWguanzhuCell* cell)
{
    // The tapped index path goes unused; the reply finds the row by member id because the list can
    // change while the request is out.
    Q_UNUSED(indexPath);
    if (cell)
        cell->guanzhu_btn()->startLoading();
    QPointer<PublicTableView> self(this);
    Core* core = Core::current();
    // sendTracked gets the request builder and a second function; the comment inside the second
    // says when it runs, and all it does is free the button.
    core->sendTracked(
        [core, self, memberId] {
            return core->follow_user(memberId, QStringLiteral("2"), false,
                                     [self, memberId](const QJsonValue& code, const QJsonValue&, const QString& message) {
                                         if (self)
                                             self->unfollowAnswered(memberId, Core::codeValue(code) == 200, message);
                                     });
        },
        [self, memberId] {
            // Nothing was sent or nothing will come back: the button is free again.
            if (!self)
                return;
            if (DWguanzhuCell* row = self->visibleCellOfMember(memberId))
                row->guanzhu_btn()->stopLoading();
        });
}

void PublicTableView::unfollowAnswered(const QString& memberId, bool ok, const QString& message)
{
    QPointer<PublicTableView> self(this);
    if (!ok) {
        // The failure feedback runs after a zero delay, and the cell is looked up again at that
        // point; a row that has scrolled off by then is skipped, but the message still shows.
        kit::Clock::shared().afterDelay(this, 0, [self, memberId, message] {
            if (DWguanzhuCell* row = self ? self->visibleCellOfMember(memberId) : nullptr) {
                row->guanzhu_btn()->shake();
                row->guanzhu_btn()->stopLoading();
            }
            Tools::showMessageWithTitle(message, QString(), Tools::Error);
        });
        return;
    }
    // The row is found by the member now: the list may have been refreshed since the tap.
    const kit::IndexPath row = indexPathOfMember(memberId);
    if (row.isValid()) {
        // The record leaves the data before deleteRows, so the row count the table sees already
        // matches the removal.
        QObject* record = data().takeAt(row.row).value<QObject*>();
        deleteRows({row});
        if (record)
            record->deleteLater();
    }
    // The session's follower count drops by one, for example "12" becomes "11"; a non-numeric
    // value reads as 0 and becomes "-1".
    if (LoginModel* session = SessionProvider::session())
        if (UserInfo* user = session->userInfo())
            user->setFollower_number(QString::number(user->follower_number().toInt() - 1));
    kit::Clock::shared().afterDelay(this, 0, [self, memberId] {
        if (DWguanzhuCell* cell = self ? self->visibleCellOfMember(memberId) : nullptr)
            cell->guanzhu_btn()->stopLoading();
        Tools::showMessageWithTitle(kUnfollowed, QString(), Tools::Success);
    });
    reloadData();
}

double PublicTableView::heightForRow(kit::TableView*, const kit::IndexPath& indexPath)
{
    switch (functionType) {
    case Notices: {
        const auto* notice = qobject_cast<MsgModel*>(data().value(indexPath.row).value<QObject*>());
        // The height comes from the notice's title at the table's current width. A row past the
        // end of the data gives a null notice and an empty title, so the height is 57.
        return MsgTableViewCell::heightForTitle(notice ? notice->title : QString(), width());
    }
    case LiveRecords: return 55;
    case Follows: return 65;
    default: return 44;
    }
}

kit::TableViewCell* PublicTableView::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    QObject* record = data().value(indexPath.row).value<QObject*>();
    switch (functionType) {
    case Notices: {
        // Cells are reused by identifier, and a new one is made when none is free.
        auto* cell = qobject_cast<MsgTableViewCell*>(tableView->dequeueReusableCell(MsgTableViewCell::kIdentifier));
        if (!cell)
            cell = new MsgTableViewCell();
        const auto* notice = qobject_cast<MsgModel*>(record);
        cell->setNotice(notice ? notice->title : QString(), notice ? notice->time : QString());
        return cell;
    }
    case LiveRecords: {
        kit::TableViewCell* cell = tableView->dequeueReusableCell(kLiveRecordCell);
        if (!cell) {
            cell = new kit::TableViewCell(kLiveRecordCell, kit::TableViewCellStyle::Subtitle);
            cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
        }
        const auto* live = qobject_cast<LiveRecordModel*>(record);
        const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
        // A record that is not a LiveRecordModel passes empty strings to the formatting helpers.
        cell->textLabel()->setText(QStringLiteral("直播时长%1").arg(HMTool::TimeformatFromSeconds(live ? live->time : QString())));
        cell->detailTextLabel()->setText(QStringLiteral("————%1至%2")
                                             .arg(HMTool::getDateStringWithDate(live ? live->start_time : QString(), format),
                                                  HMTool::getDateStringWithDate(live ? live->end_time : QString(), format)));
        return cell;
    }
    case Follows: {
        auto* cell = VQTableView::load_reuseable_cell_with_class<DWguanzhuCell>(tableView);
        cell->setRecord(qobject_cast<FollowAndFansModel*>(record));
        // An anchor sees the level picture and no button; a viewer sees the unfollow button and no
        // level picture.
        const bool anchor = SessionProvider::isAnchor();
        cell->level_img()->setHidden(!anchor);
        cell->guanzhu_btn()->setHidden(anchor);
        QPointer<PublicTableView> self(this);
        QPointer<DWguanzhuCell> weakCell(cell);
        // The handler is set again on each reuse, so it always carries this row's cell; neither
        // QPointer keeps the table or the cell alive.
        cell->block_guanzhu_btn_savee = [self, weakCell, indexPath](const QString& memberId) {
            if (self)
                self->cancel_follow(memberId, indexPath, weakCell);
        };
        return cell;
    }
    default:
        return OPABaseTableView::cellForRow(tableView, indexPath);
    }
}

void PublicTableView::didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    // A tap only deselects the row at once; nothing else happens.
    tableView->deselectRow(indexPath, false);
}
