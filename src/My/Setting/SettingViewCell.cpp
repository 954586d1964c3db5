/*
 * A settings row in Value1 style with a disclosure arrow: init_cell styles the title, and set_data
 * fills the title and detail from a QVariantMap.
 */
#include "My/Setting/SettingViewCell.h"

#include "Utils/AppColor.h"

#include "kit/Font.h"
#include "kit/Label.h"

SettingViewCell::SettingViewCell(const QString& reuseIdentifier)
    : VQTableViewCell(reuseIdentifier, kit::TableViewCellStyle::Value1)
{
}

void SettingViewCell::init_cell()
{
    setAccessoryType(kit::TableViewCellAccessoryType::DisclosureIndicator);
    textLabel()->setFont(kit::Font::systemFont(15));
    textLabel()->setTextColor(AppColor::mainBlackColor());
}

void SettingViewCell::set_data(const QVariant& data)
{
    const QVariantMap row = data.toMap();
    kit::Label* title = textLabel();
    title->setText(row.value(QStringLiteral("title")).toString());
    title->setFont(kit::Font::fontWithName(QStringLiteral("Noto Sans S Chinese"), kit::Font::size(title->font())));
    QString detail;
    // The local map named row hides the member, so this->row reads the cell's row index. Only row
    // 1 gets a detail: "begin-end" when AnswerTimeSwitch is true, otherwise a prompt. Every other
    // row clears it.
    if (this->row == 1)
        detail = row.value(QStringLiteral("AnswerTimeSwitch")).toBool()
            ? QStringLiteral("%1-%2").arg(row.value(QStringLiteral("AnswerBeginTime")).toString(),
                                          row.value(QStringLiteral("AnswerEndTime")).toString())
            : QStringLiteral("设置时间");
    detailTextLabel()->setText(detail);
}
