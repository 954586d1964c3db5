#pragma once
#include "App/Table/VQTableViewCell.h"
#include "kit/Button.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

#include <QPointer>
#include <functional>

// The viewer's header of the account page: round avatar, nickname, coin balance, level and the recharge
// button, filled from the session's record (set_CellData). The balance follows the session's one balance
// (SessionProvider::balance) from then on: a recharge credited after its screen was left, the game link's
// updates and a replaced user record all show.
class ChongZhiHeadCell : public VQTableViewCell {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 94;

    explicit ChongZhiHeadCell(const QString& reuseIdentifier = QString());

    kit::ImageView* image_view_head() const { return m_head; }
    kit::Label* label_nickname() const { return m_nickname; }
    kit::Button* goldBtn() const { return m_goldBtn; }
    kit::Button* zuanshiBtn() const { return m_zuanshiBtn; }
    kit::Button* chongZhiBtn() const { return m_chongZhiBtn; }
    kit::ImageView* level_image() const { return m_level; }
    std::function<void()> block_chongzhi_btn_click;

    void set_CellData();

    void layoutSubviews() override;

private:
    QPointer<kit::ImageView> m_head;
    QPointer<kit::Label> m_nickname;
    QPointer<kit::Button> m_goldBtn;
    QPointer<kit::Button> m_zuanshiBtn;
    QPointer<kit::Button> m_chongZhiBtn;
    QPointer<kit::ImageView> m_level;
};
