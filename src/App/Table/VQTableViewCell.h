#pragma once
#include "App/Table/VQTableViewCellHooks.h"
#include "kit/TableViewCell.h"

// A table cell that knows where it stands: the screen sets section and row when it fills the cell.
class VQTableViewCell : public kit::TableViewCell, public VQTableViewCellHooks {
    Q_OBJECT
public:
    explicit VQTableViewCell(const QString& reuseIdentifier = QString(),
                             kit::TableViewCellStyle style = kit::TableViewCellStyle::Default);

    int section = 0;
    int row = 0;
};
