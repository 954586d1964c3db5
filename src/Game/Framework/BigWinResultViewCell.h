#pragma once
#include "App/Views/UserView.h"
#include "Game/Framework/UserRank.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/TableViewCell.h"

#include <QPointer>

// One winner of the anchor's list: the medal of his place, his avatar with a gold border, his name and
// the coins he won.
class BigWinResultViewCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("cell");
    static constexpr qreal kHeight = 36;
    static QColor avatarBorderColor() { return QColor(251, 157, 39); }

    explicit BigWinResultViewCell(const QString& reuseIdentifier = kReuseIdentifier);

    kit::ImageView* rank() const { return m_rank; }
    UserView* userView() const { return m_userView; }
    kit::Label* name() const { return m_name; }
    kit::Label* coin() const { return m_coin; }
    UserRank* userRank() const { return m_userRank; }

    // Shows the entry at a place counted from 1.
    void update(UserRank* userRank, qint64 rank);

    void layoutSubviews() override;

private:
    QPointer<kit::ImageView> m_rank;
    QPointer<UserView> m_userView;
    QPointer<kit::Label> m_name;
    QPointer<kit::Label> m_coin;
    QPointer<UserRank> m_userRank;
};
