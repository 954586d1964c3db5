#pragma once
#include "kit/TableViewCell.h"

#include <QString>
#include <functional>

// Base of the my page's summary rows: columns of views whose tags say what a tap on them means (1 or 2 the
// left column, "1"; 3 or 4 the middle one, "2"; 5 or 6 the right one, "3"); a tap hands that value (or none,
// a null text, for any other tag) to jumoToHelpAction.
class MySummaryCell : public kit::TableViewCell {
    Q_OBJECT
public:
    explicit MySummaryCell(const QString& reuseIdentifier = QString());

    std::function<void(const QString& value)> jumoToHelpAction;
    // The value of a tap on a view with that tag.
    static QString valueForTag(int tag);

protected:
    // The view takes touches and reports its tag's value on a tap.
    void makeTappable(kit::View* view);
    // Equal columns across the content view: each holds its caption view above its value view.
    void layoutColumns(const QList<std::pair<kit::View*, kit::View*>>& columns);
};
