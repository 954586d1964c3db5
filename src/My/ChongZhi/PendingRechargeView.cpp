/*
 * Shows one fixed-height row per waiting recharge of the signed-in account and rebuilds all the
 * rows whenever PendingRecharges posts its change notification. reload() replaces the row views,
 * sizes the view to kRowHeight times the row count, and calls heightChanged only when that height
 * differs. layoutSubviews then places each row's labels by the current width. headerOf installs
 * the view as a table header and reloads the table on each height change, so the table takes up
 * the header's new height.
 */
#include "My/ChongZhi/PendingRechargeView.h"

#include "My/ChongZhi/RechargeWaiter.h"
#include "Utils/AppColor.h"

#include "kit/Font.h"
#include "kit/Label.h"
#include "kit/NotificationCenter.h"
#include "kit/TableView.h"

#include <QPointer>

PendingRechargeView::PendingRechargeView(qreal width, kit::View* superview) : kit::View(QRectF(0, 0, width, 0), superview)
{
    // Clips the rows to the view's own height, which reload() sets from the row count.
    setClipsToBounds(true);
    // The constructor's reload() and this observer keep the rows current from the start; each
    // posted change rebuilds every row.
    kit::NotificationCenter::defaultCenter().addObserver(this, PendingRecharges::kChangedNotification,
                                                         [this](const kit::Notification&) { reload(); });
    reload();
}

PendingRechargeView* PendingRechargeView::headerOf(kit::TableView* table, qreal width)
{
    auto* pending = new PendingRechargeView(width);
    // Held weakly, so a table deleted before a later height change is skipped rather than
    // reloaded.
    QPointer<kit::TableView> held(table);
    pending->heightChanged = [held] {
        if (held)
            held->reloadData();
    };
    table->setTableHeaderView(pending);
    return pending;
}

kit::Label* PendingRechargeView::titleLabel(int row) const
{
    // An index outside 0..rowCount()-1 gives nullptr rather than failing.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).title : nullptr;
}

kit::Label* PendingRechargeView::statusLabel(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).status : nullptr;
}

void PendingRechargeView::reload()
{
    const QList<PendingRecharges::Item> items = PendingRecharges::ofSignedInAccount();
    // The old rows go first because rows are rebuilt from scratch and never updated in place, so
    // each reload builds one view tree per waiting recharge.
    for (const Row& row : std::as_const(m_rows))
        row.view->removeFromSuperviewAndDelete();
    m_rows.clear();
    for (const PendingRecharges::Item& item : items) {
        Row row;
        row.view = new kit::View(QRectF(), this);
        row.view->setBackgroundColor(QColor(255, 248, 236));
        row.title = new kit::Label(QRectF(), row.view);
        row.title->setFont(kit::Font::systemFont(15));
        row.title->setTextColor(QColor(51, 51, 51));
        row.title->setText(QStringLiteral("%1  ¥%2").arg(item.title(), item.money));
        row.status = new kit::Label(QRectF(), row.view);
        row.status->setFont(kit::Font::systemFont(15));
        row.status->setTextColor(AppColor::mainOrangeColor());
        row.status->setTextAlignment(kit::TextAlignment::Right);
        row.status->setText(PendingRecharges::kProcessing);
        row.hint = new kit::Label(QRectF(), row.view);
        row.hint->setFont(kit::Font::systemFont(12));
        row.hint->setTextColor(QColor(153, 153, 153));
        row.hint->setText(RechargeWaiter::kWaitingMessage);
        row.line = new kit::View(QRectF(), row.view);
        row.line->setBackgroundColor(AppColor::separatorGrayColor());
        m_rows.append(row);
    }
    // Three waiting recharges give 3 × 56 = 168 points; none gives 0, which leaves the header
    // invisible.
    const qreal height = kRowHeight * qreal(m_rows.size());
    // Both sides are shifted by 1 because qFuzzyCompare cannot compare with zero; going from 0 to
    // 112 points counts as resized, while staying at 112 does not.
    const bool resized = !qFuzzyCompare(height + 1, this->height() + 1);
    setSize(QSizeF(width(), height));
    setNeedsLayout();
    if (resized && heightChanged)
        heightChanged();
}

void PendingRechargeView::layoutSubviews()
{
    kit::View::layoutSubviews();
    const qreal w = width();
    for (int i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows.at(i);
        // Rows stack from the top at i × kRowHeight. The status takes the right 80 points and the
        // title stops 100 points before the right edge, both inset by 15.
        row.view->setFrame(QRectF(0, i * kRowHeight, w, kRowHeight));
        row.title->setFrame(QRectF(15, 9, w - 15 - 100, 20));
        row.status->setFrame(QRectF(w - 15 - 80, 9, 80, 20));
        row.hint->setFrame(QRectF(15, 31, w - 30, 16));
        row.line->setFrame(QRectF(0, kRowHeight - 0.5, w, 0.5));
    }
}
