#pragma once
#include "My/PersonalInfo/BottomPickerView.h"
#include "kit/DatePicker.h"
#include "kit/Label.h"
#include "kit/TableView.h"

#include <QPointer>

// The birthday picker: three rows above a date wheel whose latest date is today; while the user turns the
// wheel the rows show the age ("%@岁") and the star sign of the chosen date. currentDate is the chosen date as
// "yyyy-MM-dd"; a birthday not given stays so (the rows read "未知") until the wheel is turned.
class DatePickerView : public BottomPickerView, public kit::TableViewDataSource {
    Q_OBJECT
public:
    static inline const QString kUnknown = QStringLiteral("未知");
    static inline const QString kHint = QStringLiteral("滚动时间,系统自动计算年龄、星座");
    static inline const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
    static constexpr qreal kRowHeight = 44;
    static constexpr qreal kWheelHeight = 216;

    Q_INVOKABLE explicit DatePickerView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    // A new picker, the width of the screen.
    static DatePickerView* view();

    kit::TableView* tableView() const { return m_tableView; }
    kit::DatePicker* datePickerView() const { return m_datePickerView; }
    kit::Label* ageLabel() const { return m_ageLabel; }
    kit::Label* starLabel() const { return m_starLabel; }

    QString currentDate() const { return m_currentDate; }
    void setCurrentDate(const QString& date);
    // A stored birthday: the wheel moves to it when it is a date before now; currentDate takes the text in
    // any case (also an empty one or "未知": no birthday).
    void reloadDateWithDate(const QString& date);

    void layoutSubviews() override;

    // kit::TableViewDataSource
    int numberOfRows(kit::TableView*, int) override { return 3; }
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;

private:
    void setupViews();

    QPointer<kit::TableView> m_tableView;
    QPointer<kit::DatePicker> m_datePickerView;
    QPointer<kit::Label> m_ageLabel;
    QPointer<kit::Label> m_starLabel;
    QString m_currentDate;
};
