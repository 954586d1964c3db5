#pragma once
#include <QVariant>
#include <QtGlobal>

// Hooks of table cells and header-footer views that the reuse loaders (VQTableView) call: a cell or view
// class answers them by deriving from this interface and overriding what it needs; the defaults do
// nothing. The height hooks are class operations: a class hides them with its own static versions.
class VQTableViewCellHooks {
public:
    static constexpr qreal kDefaultHeight = 44;

    virtual ~VQTableViewCellHooks() = default;

    // Once, when the cell is made.
    virtual void init_cell() {}
    // Every time a loader hands the cell out.
    virtual void reuse_init_cell() {}
    // Fills the cell.
    virtual void set_data(const QVariant& data) { Q_UNUSED(data); }

    // Height of a cell showing data.
    static qreal my_height_with_data(const QVariant& data)
    {
        Q_UNUSED(data);
        return kDefaultHeight;
    }
    // Height of a header-footer view.
    static qreal my_height() { return kDefaultHeight; }
};
