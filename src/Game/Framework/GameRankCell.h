#pragma once
#include "App/Views/UserView.h"
#include "Game/Framework/UserRank.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/TableViewCell.h"

#include <QPointer>

// One row of the rank list: the avatar with a border in the colour of its place, a medal on the first three
// rows, the name and the coins.
class GameRankCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("GameRankCell");
    static constexpr qreal kHeight = 35;

    explicit GameRankCell(const QString& reuseIdentifier = kReuseIdentifier);

    UserView* icon() const { return m_icon; }
    kit::ImageView* rankView() const { return m_rankView; }
    kit::Label* nameLabel() const { return m_nameLabel; }
    kit::Label* chipsLabel() const { return m_chipsLabel; }

    // Shows entry number (from 0) of a list of winners or of bets.
    void refreshCell(UserRank* rank, int number, bool win);
    // The name and coins end at the row's right edge (a long name is cut short with an ellipsis).
    void layoutSubviews() override;
    // The avatar border of a place (from 1): gold, blue, then green for winners; green for every bet.
    static QColor getIconColor(int position, bool win);
    static QColor betColor() { return QColor(30, 194, 123); }

private:
    QPointer<UserView> m_icon;
    QPointer<kit::ImageView> m_rankView;
    QPointer<kit::Label> m_nameLabel;
    QPointer<kit::Label> m_chipsLabel;
};
