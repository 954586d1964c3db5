#pragma once
#include "kit/PickerView.h"

#include <QDate>
#include <QStringList>
#include <functional>

namespace kit {

// A wheel for a calendar date: columns for the year, the month and the day, between a minimum and a maximum
// date. It starts on today (held within the range). The user's turns tell onDateChanged with the new date;
// setDate does not. A day beyond the chosen month's length is held at its last day.
class DatePicker : public View, public PickerViewDataSource, public PickerViewDelegate {
    Q_OBJECT
public:
    explicit DatePicker(const QRectF& frame = QRectF(), View* superview = nullptr);

    QDate date() const { return m_date; }
    // Held within the range.
    void setDate(const QDate& date, bool animated = false);
    QDate minimumDate() const { return m_minimum; }
    void setMinimumDate(const QDate& date);
    QDate maximumDate() const { return m_maximum; }
    void setMaximumDate(const QDate& date);
    // Text after the number of each column (year, month, day), e.g. the units of the user's language.
    void setComponentSuffixes(const QStringList& suffixes);

    std::function<void(const QDate& date)> onDateChanged;

    PickerView* pickerView() const { return m_picker; }

    void layoutSubviews() override;

    // PickerViewDataSource / PickerViewDelegate
    int numberOfComponents(PickerView*) override { return 3; }
    int numberOfRows(PickerView* pickerView, int component) override;
    QString titleForRow(PickerView* pickerView, int row, int component) override;
    void didSelectRow(PickerView* pickerView, int row, int component) override;

private:
    void showDate();
    QDate clamp(const QDate& date) const;

    PickerView* m_picker = nullptr;
    QDate m_date;
    QDate m_minimum {1900, 1, 1};
    QDate m_maximum {2100, 12, 31};
    QStringList m_suffixes {QString(), QString(), QString()};
};

} // namespace kit
