#pragma once
#include "kit/Button.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/TableViewCell.h"

#include <QPointer>
#include <QVariantMap>

// A row of the recharge list: the package picture, its coins, the "含…金币" line and the price button.
class ChongZhiTableViewCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("ChongZhiTableViewCell");
    static inline const QString kPlaceholder = QStringLiteral("logo");

    explicit ChongZhiTableViewCell(const QString& reuseIdentifier = kIdentifier);

    // A RechargeItemDict: the picture from res_url followed by "iamge", "zuanshi", "youhui" and "price".
    void set_data(const QVariantMap& dic);

    kit::ImageView* imagView() const { return m_imagView; }
    kit::Label* zuanshiLabel() const { return m_zuanshiLabel; }
    kit::Label* youhuiLable() const { return m_youhuiLable; }
    kit::Button* jiageBtn() const { return m_jiageBtn; }

    void layoutSubviews() override;

private:
    QPointer<kit::ImageView> m_imagView;
    QPointer<kit::Label> m_zuanshiLabel;
    QPointer<kit::Label> m_youhuiLable;
    QPointer<kit::Button> m_jiageBtn;
};
