/*
 * Test cells for table view reuse. HookedCell counts its constructions, its init_cell calls and
 * its reuse_init_cell calls, both per instance and across all instances in static counters. It
 * keeps the last value set_data received and reports a height of 60 plus that value as an integer.
 * PlainCell derives straight from kit::TableViewCell and has no hooks.
 */
#pragma once
#include "App/Table/VQTableViewCell.h"

// A cell that counts the hooks the reuse loaders send it.
class HookedCell : public VQTableViewCell {
    Q_OBJECT
public:
    explicit HookedCell(const QString& reuseIdentifier,
                        kit::TableViewCellStyle style = kit::TableViewCellStyle::Default)
        : VQTableViewCell(reuseIdentifier, style)
    {
        ++made;
    }
    void init_cell() override
    {
        ++inits;
        ++initsInAll;
    }
    void reuse_init_cell() override
    {
        ++reuses;
        ++reusesInAll;
    }
    void set_data(const QVariant& data) override { shown = data; }
    // Data of 20 gives 80; data that does not convert to an integer reads as 0 and gives 60.
    static qreal my_height_with_data(const QVariant& data) { return 60 + data.toInt(); }

    int inits = 0;
    int reuses = 0;
    QVariant shown;
    // These static counters are shared by every HookedCell and nothing shown resets them, so a
    // test compares their values before and after.
    static inline int made = 0;
    static inline int initsInAll = 0;
    static inline int reusesInAll = 0;
};

// A cell without hooks.
class PlainCell : public kit::TableViewCell {
    Q_OBJECT
public:
    explicit PlainCell(const QString& reuseIdentifier,
                       kit::TableViewCellStyle style = kit::TableViewCellStyle::Default)
        : kit::TableViewCell(reuseIdentifier, style)
    {
    }
};
