#pragma once
#include "kit/TableViewCell.h"

#include <functional>

class UserView;
namespace kit {
class Label;
}

// The user's own standing at the head of a leaderboard: place ("未上榜" when not ranked), own avatar, and
// the amount in plain digits under its caption.
class MyRankCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("MyRankCell");
    static inline const QString kNotRanked = QStringLiteral("未上榜");

    explicit MyRankCell(const QString& reuseIdentifier = kIdentifier);

    UserView* userView() const { return m_userView; }
    kit::Label* lblRank() const { return m_lblRank; }
    kit::Label* lblNum() const { return m_lblNum; }
    kit::Label* lblType() const { return m_lblType; }
    kit::Label* lblRankTitle() const { return m_lblRankTitle; }
    kit::Label* lblMe() const { return m_lblMe; }

    // place -1: not ranked.
    void configCellWith(qint64 place, qint64 amount, const QString& title);
    std::function<void()> userIconTaped;

    void layoutSubviews() override;

private:
    kit::View* m_placeBlock = nullptr;
    UserView* m_userView = nullptr;
    kit::Label* m_lblRank = nullptr;
    kit::Label* m_lblNum = nullptr;
    kit::Label* m_lblType = nullptr;
    kit::Label* m_lblRankTitle = nullptr;
    kit::Label* m_lblMe = nullptr;
};
