/*
 * Forwards a cell's lifecycle hooks only when the object derives from VQTableViewCellHooks; other
 * objects are left alone.
 */
#include "App/Table/VQTableView.h"

void VQTableView::initCell(QObject* cell)
{
    if (auto* hooks = dynamic_cast<VQTableViewCellHooks*>(cell))
        hooks->init_cell();
}

void VQTableView::reuseInitCell(QObject* cell)
{
    if (auto* hooks = dynamic_cast<VQTableViewCellHooks*>(cell))
        hooks->reuse_init_cell();
}
