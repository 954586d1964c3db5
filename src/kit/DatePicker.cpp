/*
 * Shows a date on a three-column PickerView, with year rows counted from the minimum year. Every
 * setter and every selection stores the date through clamp, then showDate reloads and reselects
 * all columns.
 */
#include "kit/DatePicker.h"

namespace kit {

DatePicker::DatePicker(const QRectF& frame, View* superview) : View(frame, superview)
{
    m_picker = new PickerView(bounds(), this);
    m_date = clamp(QDate::currentDate());
    // Delegate and data source are set before showDate, which reloads the picker from them.
    m_picker->setDelegate(this);
    m_picker->setDataSource(this);
    showDate();
}

void DatePicker::layoutSubviews()
{
    m_picker->setFrame(bounds());
}

QDate DatePicker::clamp(const QDate& date) const
{
    if (!date.isValid())
        return m_date.isValid() ? m_date : m_maximum;
    // The upper bound is raised to the minimum when the range is inverted, so the minimum wins
    // then.
    return qBound(m_minimum, date, qMax(m_minimum, m_maximum));
}

void DatePicker::setDate(const QDate& date, bool)
{
    m_date = clamp(date);
    showDate();
}

void DatePicker::setMinimumDate(const QDate& date)
{
    if (!date.isValid())
        return;
    m_minimum = date;
    m_date = clamp(m_date);
    showDate();
}

void DatePicker::setMaximumDate(const QDate& date)
{
    if (!date.isValid())
        return;
    m_maximum = date;
    m_date = clamp(m_date);
    showDate();
}

void DatePicker::setComponentSuffixes(const QStringList& suffixes)
{
    m_suffixes = suffixes;
    while (m_suffixes.size() < 3)
        m_suffixes.append(QString());
    m_picker->setNeedsDisplay();
}

void DatePicker::showDate()
{
    m_picker->reloadAllComponents();
    // Year rows start at the minimum year: with minimum 1900, the year 2024 is row 124.
    m_picker->selectRow(m_date.year() - m_minimum.year(), 0);
    m_picker->selectRow(m_date.month() - 1, 1);
    m_picker->selectRow(m_date.day() - 1, 2);
}

int DatePicker::numberOfRows(PickerView*, int component)
{
    switch (component) {
    case 0:
        return m_maximum.year() - m_minimum.year() + 1;
    case 1:
        return 12;
    default:
        // Day rows follow the held month's length, or 31 when no valid date is held.
        return m_date.isValid() ? m_date.daysInMonth() : 31;
    }
}

QString DatePicker::titleForRow(PickerView*, int row, int component)
{
    const int value = component == 0 ? m_minimum.year() + row : row + 1;
    return QString::number(value).rightJustified(component == 0 ? 4 : 2, u'0') + m_suffixes.value(component);
}

void DatePicker::didSelectRow(PickerView*, int row, int component)
{
    int year = m_date.year(), month = m_date.month(), day = m_date.day();
    if (component == 0)
        year = m_minimum.year() + row;
    else if (component == 1)
        month = row + 1;
    else
        day = row + 1;
    // Keeps the day within the new month: 31 January with February 2023 chosen becomes 28
    // February.
    day = qMin(day, QDate(year, month, 1).daysInMonth());
    m_date = clamp(QDate(year, month, day));
    showDate();
    if (onDateChanged)
        onDateChanged(m_date);
}

} // namespace kit
