#pragma once
#include "kit/TableViewCell.h"

#include <QPointer>
#include <functional>

#include "Http/RankItem.h"
class UserView;
namespace kit {
class ImageView;
class Label;
}

// One row of a leaderboard: place (a medal for the first three, "NO.n" below), round avatar, nickname,
// amount in the coin format and a key badge "+n ".
class NewRankCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("NewRankCell");

    explicit NewRankCell(const QString& reuseIdentifier = kIdentifier);

    UserView* userView() const { return m_userView; }
    kit::Label* lblName() const { return m_lblName; }
    kit::Label* lblNum() const { return m_lblNum; }
    kit::Label* lblNo() const { return m_lblNo; }
    kit::ImageView* imgRank() const { return m_imgRank; }
    kit::Label* lblKey() const { return m_lblKey; }
    kit::View* viewKey() const { return m_viewKey; }

    RankItem* item() const { return m_item; }
    void setItem(RankItem* item);
    // Run with the row's item when its avatar is tapped.
    std::function<void(RankItem* item)> userIconTaped;

    void layoutSubviews() override;

private:
    UserView* m_userView = nullptr;
    kit::Label* m_lblName = nullptr;
    kit::Label* m_lblNum = nullptr;
    kit::Label* m_lblNo = nullptr;
    kit::ImageView* m_imgRank = nullptr;
    kit::Label* m_lblKey = nullptr;
    kit::View* m_viewKey = nullptr;
    kit::View* m_placeBlock = nullptr;
    QPointer<RankItem> m_item;
};
