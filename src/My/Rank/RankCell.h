#pragma once
#include "kit/TableViewCell.h"

#include <QPointer>

class HeadOverlayView;
class RankItem;
namespace kit {
class ImageView;
class Label;
}

// A further leaderboard row, in a rounded card (`viewContainer`): place (`lblRank`, set by the owner), avatar
// (`imgHead`), nickname and level picture, the day's amount in the coin format beside a coin, and the lucky
// keys as "+n". Under the reuse identifier kNormalIdentifier the avatar itself is round (radius 22); under
// any other a round overlay (`overlayView`) lies over it, and for kTopIdentifier the overlay shows the
// avatar too. Selection shows no highlight.
class RankCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kNormalIdentifier = QStringLiteral("RankCellReuseIdentifierNormal");
    static inline const QString kTopIdentifier = QStringLiteral("RankCellReuseIdentifierTop");
    static constexpr qreal kRowHeight = 80;
    static constexpr qreal kHeadSide = 44;

    explicit RankCell(const QString& reuseIdentifier = kNormalIdentifier);

    kit::ImageView* imgHead() const { return m_imgHead; }
    kit::ImageView* imgLvl() const { return m_imgLvl; }
    kit::ImageView* imgGold() const { return m_imgGold; }
    kit::Label* lblName() const { return m_lblName; }
    kit::Label* lblGold() const { return m_lblGold; }
    kit::Label* lblRank() const { return m_lblRank; }
    kit::Label* lblKey() const { return m_lblKey; }
    kit::View* viewContainer() const { return m_viewContainer; }
    HeadOverlayView* overlayView() const { return m_overlayView; }

    RankItem* item() const { return m_item; }
    // A new item fills the row; the same item again changes nothing.
    void setItem(RankItem* item);

    void layoutSubviews() override;

private:
    kit::View* m_viewContainer = nullptr;
    kit::ImageView* m_imgHead = nullptr;
    kit::ImageView* m_imgLvl = nullptr;
    kit::ImageView* m_imgGold = nullptr;
    kit::Label* m_lblName = nullptr;
    kit::Label* m_lblGold = nullptr;
    kit::Label* m_lblRank = nullptr;
    kit::Label* m_lblKey = nullptr;
    HeadOverlayView* m_overlayView = nullptr;
    QPointer<RankItem> m_item;
};
