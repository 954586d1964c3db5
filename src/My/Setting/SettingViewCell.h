#pragma once
#include "App/Table/VQTableViewCell.h"

// A row of the settings menu: its title in the text label.
class SettingViewCell : public VQTableViewCell {
    Q_OBJECT
public:
    Q_INVOKABLE explicit SettingViewCell(const QString& reuseIdentifier = QString());

    void init_cell() override;
    // A dictionary row: "title" in the text label; row 1 shows the answer time ("%@-%@" of "AnswerBeginTime"
    // and "AnswerEndTime" when "AnswerTimeSwitch" is on, else "设置时间"), other rows no detail.
    void set_data(const QVariant& data) override;
};
