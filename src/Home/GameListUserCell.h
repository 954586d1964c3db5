#pragma once
#include "Home/GameListCell.h"

#include <QImage>
#include <QList>

class UserView;

// The viewer's row: the common parts, up to four thumbnails of the game's live anchors and the button to
// the game's anchor list. A thumbnail is a small circle: it shows the middle of the live's cover (a tall
// picture), not the whole cover shrunk.
class GameListUserCell : public GameListCell {
    Q_OBJECT
public:
    static constexpr int kThumbnails = 4;
    static inline const QString kListTitle = QStringLiteral("全部主播");

    explicit GameListUserCell(const QString& reuseIdentifier = QStringLiteral("GameListUserCell"));

    kit::Button* listButton = nullptr;
    QList<UserView*> anchorViews;

    void layoutSubviews() override;

    // The part of a cover a thumbnail shows: the centred square half as wide as the picture's shorter side.
    static QImage coverMiddle(const QImage& cover);

protected:
    void cellWillAppear() override;
    QList<kit::View*> hiddenWhenComingSoon() const override;
};
