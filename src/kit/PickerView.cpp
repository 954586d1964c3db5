/*
 * Keeps each column as a row count, a selected row and a pending drag offset, and derives
 * everything else from these when needed. Reloads copy row counts from the data source into the
 * column records. Touches change only one column's drag, and settle() turns that offset into whole
 * rows added to the selection, telling the delegate only when the selection really changed. Column
 * widths are asked of the delegate on every use, and hit testing and drawing both centre the
 * columns with those widths, so a touch lands in the column drawn there.
 */
#include "kit/PickerView.h"

#include "kit/Font.h"

#include <QPainter>
#include <cmath>
#include <numeric>

namespace kit {

PickerView::PickerView(const QRectF& frame, View* superview) : View(frame, superview), m_font(Font::systemFont(21))
{
    setBackgroundColor(Qt::white);
    setClipsToBounds(true);
}

void PickerView::setDataSource(PickerViewDataSource* dataSource)
{
    m_dataSource.set(dataSource);
    reloadAllComponents();
}

void PickerView::setDelegate(PickerViewDelegate* delegate)
{
    m_delegate.set(delegate);
    setNeedsDisplay();
}

int PickerView::numberOfRowsInComponent(int component) const
{
    return component >= 0 && component < m_columns.size() ? m_columns[component].rows : 0;
}

void PickerView::reloadAllComponents()
{
    PickerViewDataSource* source = m_dataSource.get();
    // A negative count from the data source counts as zero, and with no data source every column
    // is dropped.
    const int count = source ? qMax(0, source->numberOfComponents(this)) : 0;
    // Existing columns are kept in place, so their selections survive the reload; only the tail is
    // trimmed or padded.
    while (m_columns.size() > count)
        m_columns.removeLast();
    while (m_columns.size() < count)
        m_columns.append(Column());
    for (int c = 0; c < count; ++c)
        reloadComponent(c);
    setNeedsDisplay();
}

void PickerView::reloadComponent(int component)
{
    if (component < 0 || component >= m_columns.size())
        return;
    PickerViewDataSource* source = m_dataSource.get();
    Column& column = m_columns[component];
    column.rows = source ? qMax(0, source->numberOfRows(this, component)) : 0;
    // With 5 rows and row 7 selected the selection becomes 4; a column with no rows holds 0, which
    // selectedRowInComponent reports as -1.
    column.selected = column.rows == 0 ? 0 : qBound(0, column.selected, column.rows - 1);
    // A reload during a drag drops the offset; the next touch move sets it again from the touch's
    // starting point.
    column.drag = 0;
    setNeedsDisplay();
}

void PickerView::selectRow(int row, int component, bool)
{
    if (component < 0 || component >= m_columns.size())
        return;
    Column& column = m_columns[component];
    column.selected = column.rows == 0 ? 0 : qBound(0, row, column.rows - 1);
    column.drag = 0;
    setNeedsDisplay();
}

int PickerView::selectedRowInComponent(int component) const
{
    if (component < 0 || component >= m_columns.size() || m_columns[component].rows == 0)
        return -1;
    return m_columns[component].selected;
}

QString PickerView::titleForRow(int row, int component) const
{
    PickerViewDelegate* d = m_delegate.get();
    return d ? d->titleForRow(const_cast<PickerView*>(this), row, component) : QString();
}

void PickerView::setFont(const QFont& font)
{
    m_font = font;
    setNeedsDisplay();
}

void PickerView::setTextColor(const QColor& color)
{
    m_textColor = color;
    setNeedsDisplay();
}

QList<qreal> PickerView::columnWidths() const
{
    QList<qreal> widths;
    PickerViewDelegate* d = m_delegate.get();
    qreal fixed = 0;
    int flexible = 0;
    for (int c = 0; c < m_columns.size(); ++c) {
        const qreal w = d ? d->widthForComponent(const_cast<PickerView*>(this), c) : 0;
        widths.append(w);
        if (w > 0)
            fixed += w;
        else
            ++flexible;
    }
    // Example: width 300 and delegate widths 100, 0, 0 give fixed 100 and two flexible columns of
    // 100 each; when fixed widths exceed the view, flexible columns get 0.
    const qreal share = flexible ? qMax<qreal>(0, width() - fixed) / flexible : 0;
    for (qreal& w : widths)
        if (w <= 0)
            w = share;
    return widths;
}

qreal PickerView::widthOfComponent(int component) const
{
    return columnWidths().value(component, 0);
}

int PickerView::columnAt(qreal x) const
{
    const QList<qreal> widths = columnWidths();
    const qreal total = std::accumulate(widths.begin(), widths.end(), qreal(0));
    // The columns are centred, so left goes negative when they are wider than the view.
    qreal left = (width() - total) / 2;
    for (int c = 0; c < widths.size(); ++c) {
        if (x >= left && x < left + widths[c])
            return c;
        left += widths[c];
    }
    // Touches in the side margins find no column, and the move and end handlers then ignore them.
    return -1;
}

void PickerView::touchesBegan(const Touch& touch)
{
    const QPointF p = touch.locationInView(this);
    m_touchColumn = columnAt(p.x());
    m_touchStartY = p.y();
    m_touchMoved = false;
}

void PickerView::touchesMoved(const Touch& touch)
{
    if (m_touchColumn < 0)
        return;
    const qreal dy = touch.locationInView(this).y() - m_touchStartY;
    // Beyond 4 points the touch is a drag, so touchesEnded does not treat it as a tap, although
    // smaller moves still turn the column.
    if (std::abs(dy) > 4)
        m_touchMoved = true;
    // The offset is measured from where the touch began, not added up between moves.
    m_columns[m_touchColumn].drag = dy;
    setNeedsDisplay();
}

void PickerView::touchesEnded(const Touch& touch)
{
    const int component = m_touchColumn;
    m_touchColumn = -1;
    if (component < 0 || component >= m_columns.size())
        return;
    Column& column = m_columns[component];
    if (!m_touchMoved) {
        // A tap: the row under the finger comes into the band.
        const qreal offset = touch.locationInView(this).y() - height() / 2;
        // Example with 36-point rows: a tap 80 points below the middle gives round(2.22) = 2 rows,
        // drag -72, and settle then moves the selection two rows later.
        column.drag = -std::round(offset / kRowHeight) * kRowHeight;
    }
    settle(component, true);
}

void PickerView::touchesCancelled(const Touch&)
{
    if (m_touchColumn >= 0 && m_touchColumn < m_columns.size())
        settle(m_touchColumn, true);
    m_touchColumn = -1;
}

void PickerView::settle(int component, bool tell)
{
    Column& column = m_columns[component];
    // Dragging up (negative drag) moves to later rows: a drag of -50 gives lround(1.39) = 1 row.
    const int moved = int(std::lround(-column.drag / kRowHeight));
    column.drag = 0;
    const int before = column.selected;
    if (column.rows > 0)
        column.selected = qBound(0, column.selected + moved, column.rows - 1);
    setNeedsDisplay();
    // The move is clamped at both ends, so dragging past the last row of a column already there
    // reports nothing.
    if (tell && column.rows > 0 && column.selected != before)
        if (PickerViewDelegate* d = m_delegate.get())
            d->didSelectRow(this, column.selected, component);
}

void PickerView::draw(QPainter* painter, const QRectF& rect)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    // The band is one row high, centred on the drawn area's half height.
    const qreal mid = rect.height() / 2;
    // The selection band.
    painter->setPen(QPen(QColor(200, 200, 205), 0.5));
    painter->drawLine(QPointF(rect.left(), mid - kRowHeight / 2), QPointF(rect.right(), mid - kRowHeight / 2));
    painter->drawLine(QPointF(rect.left(), mid + kRowHeight / 2), QPointF(rect.right(), mid + kRowHeight / 2));

    const QList<qreal> widths = columnWidths();
    const qreal total = std::accumulate(widths.begin(), widths.end(), qreal(0));
    qreal left = rect.left() + (rect.width() - total) / 2;
    // Rows drawn on each side of the selection: with height 216, mid is 108, giving ceil(3) + 1 =
    // 4.
    const int visible = int(std::ceil(mid / kRowHeight)) + 1;
    for (int c = 0; c < m_columns.size(); ++c) {
        const Column& column = m_columns[c];
        const QRectF area(left, rect.top(), widths[c], rect.height());
        painter->save();
        painter->setClipRect(area);
        // A long drag widens the range by the rows it has passed, so rows brought into view are
        // drawn too.
        const int shift = int(std::ceil(std::abs(column.drag) / kRowHeight));
        for (int row = column.selected - visible - shift; row <= column.selected + visible + shift; ++row) {
            if (row < 0 || row >= column.rows)
                continue;
            const qreal y = mid + (row - column.selected) * kRowHeight + column.drag;
            // Distance is measured in half heights from the middle; rows past 1.2 are skipped.
            const qreal distance = std::abs(y - mid) / qMax<qreal>(1, mid);
            if (distance > 1.2)
                continue;
            QColor color = m_textColor;
            // Opacity is 1 at the band and falls 0.8 per half height, never below 0.25; font size
            // shrinks by a quarter per half height, never below 80%.
            color.setAlphaF(qBound<qreal>(0.25, 1 - distance * 0.8, 1));
            painter->setPen(color);
            painter->setFont(distance > 0.05
                                 ? Font::withSize(m_font, Font::size(m_font) * qMax<qreal>(0.8, 1 - distance * 0.25))
                                 : m_font);
            // Text is inset 4 points on each side and elided to that width.
            painter->drawText(QRectF(area.left() + 4, y - kRowHeight / 2, area.width() - 8, kRowHeight),
                              Qt::AlignCenter | Qt::TextSingleLine,
                              painter->fontMetrics().elidedText(titleForRow(row, c), Qt::ElideRight,
                                                                int(area.width() - 8)));
        }
        painter->restore();
        left += widths[c];
    }
    painter->restore();
}

} // namespace kit
