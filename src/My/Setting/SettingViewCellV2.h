#pragma once
#include "App/Table/VQTableViewCell.h"

#include <functional>

namespace kit {
class Button;
}

// A settings row with an update button at the right; the button runs updateAction with 0.
class SettingViewCellV2 : public VQTableViewCell {
    Q_OBJECT
public:
    Q_INVOKABLE explicit SettingViewCellV2(const QString& reuseIdentifier = QString());

    kit::Button* button_update() const { return m_buttonUpdate; }
    std::function<void(int)> updateAction;
    void click_updateBtn();

    void layoutSubviews() override;

private:
    kit::Button* m_buttonUpdate = nullptr;
};
