/*
 * Builds and runs the history-and-help pop-up. loadContentNib makes the panel, the two tabs, the
 * close button and two views sharing one body rect: the history table and the scrolling help
 * label. setupContent then wires them, resets the option flags and selects the history tab, so the
 * options must be set after it. setSelectIndex shows one of the two views, and every reload, text
 * change, tab change or scroll repositions both scroll bars. The view is the table's data source
 * and delegate: one row per record, one logo per outcome value.
 */
#include "Game/Framework/FlopCardHelpView.h"

#include "Game/Framework/GamePopup.h"
#include "Game/Framework/HistoryCell.h"
#include "kit/Font.h"
#include "kit/GestureRecognizer.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"

namespace FlopCardHelpViewDetail {

constexpr qreal kMargin = 10;
constexpr qreal kTabHeight = 28;
constexpr qreal kTabWidth = 80;

} // namespace FlopCardHelpViewDetail

FlopCardHelpView::FlopCardHelpView(const QRectF& frame) : KXView(frame) {}

QRectF FlopCardHelpView::frameOverGame(const QSizeF& game, qreal bottomBarHeight)
{
    using namespace FlopCardHelpViewDetail;
    // The panel is inset by kMargin, so the extra kMargin lets its bottom meet the bar. E.g. a
    // 320x480 game with a 60-point bar gets (0, -38, 320, 468), and the panel spans y -28 to 420,
    // the bar's top.
    return QRectF(0, -kRaise, game.width(), qMax<qreal>(0, kRaise + game.height() - bottomBarHeight + kMargin));
}

kit::View* FlopCardHelpView::loadContentNib()
{
    using namespace FlopCardHelpViewDetail;
    auto* content = new kit::View(bounds());
    const QSizeF panel(qMax<qreal>(0, width() - 2 * kMargin), qMax<qreal>(0, height() - 2 * kMargin));
    m_containerView = new kit::View(QRectF(QPointF(0, 0), panel), content);
    GamePopup::addPanel(m_containerView, m_containerView->bounds());
    // A light band behind the tabs.
    auto* tabBand = new kit::View(QRectF(8, 6, panel.width() - 16, kTabHeight + 8), m_containerView);
    tabBand->setBackgroundColor(QColor(226, 246, 236));
    // Half the band's 36-point height, so its ends are fully round.
    tabBand->setCornerRadius((kTabHeight + 8) / 2);

    m_historyBtn = new FlopCardHelpViewButton(QRectF(12, 10, kTabWidth, kTabHeight), m_containerView);
    m_historyBtn->setTitle(QStringLiteral("历史记录"));
    m_helpBtn = new FlopCardHelpViewButton(QRectF(12 + kTabWidth + 4, 10, kTabWidth, kTabHeight), m_containerView);
    m_helpBtn->setTitle(QStringLiteral("游戏说明"));
    // The tabs are built in code, so their looks are applied here by hand.
    m_historyBtn->awakeFromNib();
    m_helpBtn->awakeFromNib();

    m_closeBtn = GamePopup::addCloseButton(m_containerView, QRectF(panel.width() - 44, 9, 30, 30));

    // The body starts under the tab band at y 46; the table and the help text share this rect and
    // only one of them is shown at a time.
    const QRectF body(10, 10 + kTabHeight + 8, panel.width() - 20, qMax<qreal>(0, panel.height() - kTabHeight - 30));
    m_rowHeight = GamePopup::filledRowHeight(body.height(), HistoryCell::kHeight, HistoryCell::kMinHeight);
    m_tableView = new kit::TableView(body, kit::TableViewStyle::Plain, m_containerView);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_helpTextView = new kit::ScrollView(body, m_containerView);
    m_helpTextLabel = new kit::Label(QRectF(0, 0, body.width(), 0), m_helpTextView);
    m_helpTextLabel->setNumberOfLines(0);
    m_historyScrollBar = new ListScrollBar(m_tableView);
    m_helpScrollBar = new ListScrollBar(m_helpTextView);
    return content;
}

void FlopCardHelpView::setupContent()
{
    KXView::setupContent();
    // Nothing to wire when the content was not loaded.
    if (!m_containerView)
        return;
    m_containerView->setCenter(boundsCenter());
    m_needCellLines = false;
    m_needNewIcon = false;
    m_needHistory = true;
    m_needHelp = true;
    m_tableView->setSeparatorColor(separatorColor());
    m_tableView->setSeparatorInset(kit::EdgeInsets());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // The help scroll view reports its scrolls here, so its bar follows the text.
    m_helpTextView->setDelegate(this);
    m_tableView->registerCellClass<HistoryCell>(HistoryCell::kReuseIdentifier);

    m_historyBtn->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button*) { setSelectIndex(0); }, this);
    m_helpBtn->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button*) { setSelectIndex(1); }, this);
    m_closeBtn->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button*) { close(); }, this);
    addGestureRecognizer(new kit::TapGestureRecognizer([this](kit::GestureRecognizer*) { close(); }));
    setSelectIndex(0);
}

void FlopCardHelpView::close()
{
    if (closeBlock)
        closeBlock(this);
}

void FlopCardHelpView::setRecords(const QVariantList& records)
{
    // Kept even before the table exists; numberOfRows reads it on the table's next load.
    m_records = records;
    if (!records.isEmpty() && m_tableView) {
        m_tableView->reloadData();
        placeScrollBars();
    }
}

QString FlopCardHelpView::helpText() const
{
    return m_helpTextLabel ? m_helpTextLabel->text() : QString();
}

void FlopCardHelpView::setHelpText(const QString& text)
{
    if (!m_helpTextLabel)
        return;
    m_helpTextLabel->setTextColor(Qt::white);
    m_helpTextLabel->setFont(kit::Font::systemFont(14));
    m_helpTextLabel->setText(text);
    // Wraps the text at the scroll view's width and makes the label and the scrollable content
    // that tall, so all of the text can be scrolled into view.
    const QSizeF fit = m_helpTextLabel->sizeThatFits(QSizeF(m_helpTextView->width(), 0));
    m_helpTextLabel->setFrame(QRectF(0, 0, m_helpTextView->width(), fit.height()));
    m_helpTextView->setContentSize(QSizeF(m_helpTextView->width(), fit.height()));
    placeScrollBars();
}

int FlopCardHelpView::selectIndex() const
{
    // Anything but a selected history tab reads as 1, including before loading.
    return m_historyBtn && m_historyBtn->isSelected() ? 0 : 1;
}

void FlopCardHelpView::setSelectIndex(int index)
{
    // Needs the tabs and views built; each view's visibility follows its own tab's selection.
    m_historyBtn->setSelected(index == 0);
    m_tableView->setHidden(!m_historyBtn->isSelected());
    m_helpBtn->setSelected(index == 1);
    m_helpTextView->setHidden(!m_helpBtn->isSelected());
    placeScrollBars();
}

void FlopCardHelpView::placeScrollBars()
{
    // A bar that no longer exists is skipped.
    for (ListScrollBar* bar : {m_historyScrollBar.data(), m_helpScrollBar.data()})
        if (bar)
            bar->place();
}

void FlopCardHelpView::scrollViewDidScroll(kit::ScrollView*)
{
    placeScrollBars();
}

void FlopCardHelpView::setNeedHistory(bool need)
{
    m_needHistory = need;
    if (!need) {
        // The help tab moves into the history tab's place before that tab is hidden.
        m_helpBtn->setCenter(m_historyBtn->center());
        setSelectIndex(1);
    }
    m_historyBtn->setHidden(!need);
}

void FlopCardHelpView::setNeedHelp(bool need)
{
    m_needHelp = need;
    if (!need)
        setSelectIndex(0);
    m_helpBtn->setHidden(!need);
}

// ---- history rows -------------------------------------------------------------------------------------------

int FlopCardHelpView::numberOfRows(kit::TableView*, int)
{
    return int(m_records.size());
}

double FlopCardHelpView::heightForRow(kit::TableView*, const kit::IndexPath&)
{
    // Every row has the height worked out in loadContentNib.
    return m_rowHeight;
}

kit::TableViewCell* FlopCardHelpView::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    // Relies on HistoryCell being registered under this identifier in setupContent.
    auto* cell = static_cast<HistoryCell*>(tableView->dequeueReusableCell(HistoryCell::kReuseIdentifier));
    const int row = indexPath.row;
    for (kit::View* line : cell->lines())
        line->setHidden(!m_needCellLines);
    if (cell->newestIcon())
        cell->newestIcon()->setHidden(!(row == 0 && m_needNewIcon));
    const QVariantList record = m_records.value(row).toList();
    for (int j = 0; j < cell->resultImageViews().size(); ++j) {
        kit::ImageView* logo = cell->resultImageViews().at(j);
        // Logos beyond the record's values are hidden, so a reused cell keeps none from a longer
        // record.
        if (j >= record.size()) {
            logo->setHidden(true);
            continue;
        }
        QVariant value = record.at(j);
        // E.g. the record [3, ["7", "x"]] shows card_logo_3 and card_logo_7.
        if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList)
            value = value.toList().value(0);
        logo->setHidden(false);
        logo->setImage(kit::ImageCache::imageNamed(kLogoImageFormat.arg(value.toString())));
    }
    return cell;
}

void FlopCardHelpView::didSelectRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    // Deselected at once and without animation, so no row stays highlighted.
    tableView->deselectRow(indexPath, false);
}
