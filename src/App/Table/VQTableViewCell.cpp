/*
 * Passes identifier and style straight to the base cell; section and row start at zero.
 */
#include "App/Table/VQTableViewCell.h"

VQTableViewCell::VQTableViewCell(const QString& reuseIdentifier, kit::TableViewCellStyle style)
    : kit::TableViewCell(reuseIdentifier, style)
{
}
