/*
 * Builds a settings row with an update button at the right of the content view, which passes each
 * tap to updateAction with 0. The constructor makes the button once, and layoutSubviews re-centres
 * it whenever the cell is laid out.
 */
#include "My/Setting/SettingViewCellV2.h"

#include "Utils/AppColor.h"

#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/Label.h"

SettingViewCellV2::SettingViewCellV2(const QString& reuseIdentifier) : VQTableViewCell(reuseIdentifier)
{
    m_buttonUpdate = new kit::Button(QRectF(0, 0, 60, 28), contentView());
    m_buttonUpdate->setTitle(QStringLiteral("更新"));
    m_buttonUpdate->setTitleColor(Qt::white);
    m_buttonUpdate->titleLabel()->setFont(kit::Font::systemFont(14));
    m_buttonUpdate->setBackgroundColor(AppColor::mainColor());
    m_buttonUpdate->setCornerRadius(5, true);
    m_buttonUpdate->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button*) { click_updateBtn(); });
}

void SettingViewCellV2::click_updateBtn()
{
    // When updateAction is unset, a tap does nothing.
    if (updateAction)
        updateAction(0);
}

void SettingViewCellV2::layoutSubviews()
{
    VQTableViewCell::layoutSubviews();
    const QRectF content = contentView()->bounds();
    // The button's right edge sits 15 points in from the content's right edge. For example,
    // content 375 wide puts the 60-wide button's centre at x = 375 − 15 − 30 = 330, at the
    // content's vertical middle.
    m_buttonUpdate->setCenter(QPointF(content.right() - 15 - m_buttonUpdate->width() / 2, content.center().y()));
}
