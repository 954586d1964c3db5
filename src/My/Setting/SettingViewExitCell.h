#pragma once
#include "App/Table/VQTableViewCell.h"

// The logout row of the settings menu: "退出" centred in red.
class SettingViewExitCell : public VQTableViewCell {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("退出");

    Q_INVOKABLE explicit SettingViewExitCell(const QString& reuseIdentifier = QString());

    void init_cell() override;
    void layoutSubviews() override;
};
