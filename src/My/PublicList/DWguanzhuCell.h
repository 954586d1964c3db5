#pragma once
#include "App/Table/VQTableViewCell.h"

#include <QPointer>
#include <functional>

#include "Http/FollowAndFansModel.h"
class KXMainButton;
namespace kit {
class ImageView;
class Label;
}

// A followed anchor (with the unfollow button) or a fan (with the level picture): round avatar, nickname and
// id. The cell keeps the record it shows.
class DWguanzhuCell : public VQTableViewCell {
    Q_OBJECT
public:
    static inline const QString kButtonTitle = QStringLiteral("取消关注");

    Q_INVOKABLE explicit DWguanzhuCell(const QString& reuseIdentifier = QString());

    kit::ImageView* head_img() const { return m_headImg; }
    kit::Label* name_lable() const { return m_nameLabel; }
    kit::Label* zuvinID() const { return m_zuvinID; }
    kit::ImageView* level_img() const { return m_levelImg; }
    KXMainButton* guanzhu_btn() const { return m_guanzhuBtn; }
    FollowAndFansModel* record() const { return m_record; }

    // Run with the record's member id by the button.
    std::function<void(const QString& memberId)> block_guanzhu_btn_savee;
    void guanzhuBtnClick();

    void init_cell() override;
    void set_data(const QVariant& data) override;
    void setRecord(FollowAndFansModel* record);
    void layoutSubviews() override;

private:
    kit::ImageView* m_headImg = nullptr;
    kit::Label* m_nameLabel = nullptr;
    kit::Label* m_zuvinID = nullptr;
    kit::ImageView* m_levelImg = nullptr;
    KXMainButton* m_guanzhuBtn = nullptr;
    QPointer<FollowAndFansModel> m_record;
};
