#pragma once
#include "Home/GameListCell.h"

// The anchor's row: the common parts and the button that opens his own room of the game.
class GameListAnchorCell : public GameListCell {
    Q_OBJECT
public:
    static inline const QString kCreateTitle = QStringLiteral("创建房间");

    explicit GameListAnchorCell(const QString& reuseIdentifier = QStringLiteral("GameListAnchorCell"));

    kit::Button* createRoomBtn = nullptr;

    void layoutSubviews() override;

protected:
    QList<kit::View*> hiddenWhenComingSoon() const override;
};
