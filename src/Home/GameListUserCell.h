#pragma once
#include "Home/GameListCell.h"

#include <QList>

class UserView;

// The viewer's row: the common parts, up to four thumbnails of the game's live anchors and the button to
// the game's anchor list.
class GameListUserCell : public GameListCell {
    Q_OBJECT
public:
    static constexpr int kThumbnails = 4;
    static inline const QString kListTitle = QStringLiteral("全部主播");

    explicit GameListUserCell(const QString& reuseIdentifier = QStringLiteral("GameListUserCell"));

    kit::Button* listButton = nullptr;
    QList<UserView*> anchorViews;

    void layoutSubviews() override;

protected:
    void cellWillAppear() override;
    QList<kit::View*> hiddenWhenComingSoon() const override;
};
