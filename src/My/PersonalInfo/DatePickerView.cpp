/*
 * Builds the birthday picker: a fixed three-row table (a hint, then age and star sign) above a
 * date wheel capped at today. Every wheel change and every reload passes through setCurrentDate,
 * which stores the text and refreshes the two detail labels. Those labels exist only once the
 * table has made rows 1 and 2, so cellForRow records them and fills them from the stored date.
 */
#include "My/PersonalInfo/DatePickerView.h"

#include "Login/Model/UserInfo.h"
#include "Utils/Tools.h"

#include "kit/Application.h"
#include "kit/DatePicker.h"
#include "kit/Font.h"
#include "kit/Label.h"
#include "kit/TableViewCell.h"

#include <QDate>

DatePickerView::DatePickerView(const QRectF& frame, kit::View* superview) : BottomPickerView(frame, superview)
{
    setBackgroundColor(Qt::white);
    setupViews();
}

DatePickerView* DatePickerView::view()
{
    const qreal width = kit::Application::shared().screenSize().width();
    // Three rows of 44 plus the 216 wheel make the view 348 high.
    return new DatePickerView(QRectF(0, 0, width, 3 * kRowHeight + kWheelHeight));
}

void DatePickerView::setupViews()
{
    m_tableView = new kit::TableView(QRectF(0, 0, width(), 3 * kRowHeight), kit::TableViewStyle::Plain, this);
    m_tableView->setScrollEnabled(false);
    m_tableView->setRowHeight(kRowHeight);
    m_datePickerView = new kit::DatePicker(QRectF(0, 3 * kRowHeight, width(), kWheelHeight), this);
    m_datePickerView->setComponentSuffixes({QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")});
    // With today as the latest date, the wheel cannot reach a future birthday.
    m_datePickerView->setMaximumDate(Tools::today());
    m_tableView->setDataSource(this);
    m_tableView->reloadData();
    QPointer<DatePickerView> self(this);
    // The closure holds a guarded pointer and skips the update once the picker is gone.
    m_datePickerView->onDateChanged = [self](const QDate& date) {
        if (self)
            self->setCurrentDate(date.toString(kDateFormat));
    };
    // The initial text comes from the wheel's starting date.
    setCurrentDate(m_datePickerView->date().toString(kDateFormat));
}

void DatePickerView::layoutSubviews()
{
    m_tableView->setFrame(QRectF(0, 0, width(), 3 * kRowHeight));
    m_datePickerView->setFrame(QRectF(0, 3 * kRowHeight, width(), height() - 3 * kRowHeight));
}

kit::TableViewCell* DatePickerView::cellForRow(kit::TableView*, const kit::IndexPath& indexPath)
{
    if (indexPath.row == 0) {
        auto* cell = new kit::TableViewCell(QStringLiteral("cell"));
        cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
        auto* hint = new kit::Label(QRectF(0, 0, width(), kRowHeight), cell->contentView());
        hint->setText(kHint);
        hint->setTextColor(Qt::lightGray);
        hint->setFont(kit::Font::systemFont(15));
        hint->setTextAlignment(kit::TextAlignment::Center);
        return cell;
    }
    auto* cell = new kit::TableViewCell(QStringLiteral("cell0"), kit::TableViewCellStyle::Value1);
    cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    // Row 1 is age and row 2 is star sign; each row's detail label is kept in the matching member.
    cell->textLabel()->setText(indexPath.row == 1 ? QStringLiteral("年龄") : QStringLiteral("星座"));
    (indexPath.row == 1 ? m_ageLabel : m_starLabel) = cell->detailTextLabel();
    // Fills the newly made label at once from the stored date; otherwise a cell made after the
    // last change would stay blank.
    setCurrentDate(m_currentDate);
    return cell;
}

void DatePickerView::setCurrentDate(const QString& date)
{
    m_currentDate = date;
    // A date that UserInfo::isUnknown reports as unknown shows "未知" in both rows.
    if (UserInfo::isUnknown(date)) {
        if (m_ageLabel)
            m_ageLabel->setText(kUnknown);
        if (m_starLabel)
            m_starLabel->setText(kUnknown);
    } else {
        // When ageFromBirthday gives no value, the age label reads just "岁".
        const std::optional<int> age = Tools::ageFromBirthday(date);
        if (m_ageLabel)
            m_ageLabel->setText(QStringLiteral("%1岁").arg(age ? QString::number(*age) : QString()));
        if (m_starLabel)
            m_starLabel->setText(Tools::constellationWithBirthday(date));
    }
    // A cell sizes its detail text to the text it had when it was laid out: lay the rows out again for the
    // new texts.
    for (kit::Label* label : {m_ageLabel.data(), m_starLabel.data()}) {
        // Walks up from the label to its nearest enclosing cell and stops there.
        for (kit::View* v = label ? label->superview() : nullptr; v; v = v->superview()) {
            if (auto* cell = qobject_cast<kit::TableViewCell*>(v)) {
                cell->setNeedsLayout();
                break;
            }
        }
    }
}

void DatePickerView::reloadDateWithDate(const QString& date)
{
    const QDate parsed = QDate::fromString(date, kDateFormat);
    // An unparsable date, or one after today, leaves the wheel where it is. The text still becomes
    // the current date, so for instance "未知" shows in both rows.
    if (parsed.isValid() && parsed <= Tools::today())
        m_datePickerView->setDate(parsed, true);
    setCurrentDate(date);
}
