/*
 * Draws the logout row: the text label shows kTitle in red 16-point type, centred. layoutSubviews
 * stretches the label over the whole content view so that the centring spans the full row.
 */
#include "My/Setting/SettingViewExitCell.h"

#include "kit/Font.h"
#include "kit/Label.h"

SettingViewExitCell::SettingViewExitCell(const QString& reuseIdentifier) : VQTableViewCell(reuseIdentifier) {}

void SettingViewExitCell::init_cell()
{
    kit::Label* title = textLabel();
    title->setText(kTitle);
    title->setFont(kit::Font::systemFont(16));
    title->setTextColor(QColor(232, 60, 40));
    title->setTextAlignment(kit::TextAlignment::Center);
}

void SettingViewExitCell::layoutSubviews()
{
    VQTableViewCell::layoutSubviews();
    textLabel()->setFrame(contentView()->bounds());
}
