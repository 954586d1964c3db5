#pragma once
#include "kit/TableViewManager.h"

// One exchanged prize in the list of the user's prizes.
class MyPrizeCellItem : public kit::TableViewItem {
    Q_OBJECT
public:
    using kit::TableViewItem::TableViewItem;

    QString prizeName;
    QString icon;
    QString time;  // "MM/dd HH:mm", local time
};
