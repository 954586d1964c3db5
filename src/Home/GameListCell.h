#pragma once
#include "kit/TableViewCell.h"

#include <QPointer>
#include <functional>

class GameListCellItem;
namespace kit {
class Button;
class ImageView;
class Label;
class View;
}

// What the viewer's and the anchor's rows of the lobby share: the coloured logo card, the title picture,
// the viewer count, the coming-soon picture and the help button. A row is 145 points high.
class GameListCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 145;
    static inline const QString kPeopleText = QStringLiteral("人正在玩");
    static inline const QString kComingSoonImage = QStringLiteral("home-coming-soon");

    explicit GameListCell(const QString& reuseIdentifier);

    // Fills the row (the viewer's and the anchor's own parts in cellWillAppear).
    void setItem(GameListCellItem* item);
    GameListCellItem* item() const { return m_item; }

    kit::View* colorRoundBackgroundView = nullptr;
    kit::View* roundBackgroundView = nullptr;
    kit::Label* currentUserLabel = nullptr;
    kit::Label* peopeDetailLabel = nullptr;
    kit::ImageView* logoImageView = nullptr;
    kit::ImageView* wordImageView = nullptr;
    kit::ImageView* commingSoon = nullptr;
    kit::Button* helpButton = nullptr;

    void layoutSubviews() override;

protected:
    virtual void cellWillAppear() {}
    // The views a coming-soon row hides besides the count and the help button.
    virtual QList<kit::View*> hiddenWhenComingSoon() const { return {}; }
    // A button on the row's card: white title of that size on a colour, rounded, calling action on a tap.
    kit::Button* addButton(const QString& title, qreal fontSize, const QColor& colour, qreal radius,
                           std::function<void()> action);
    // Left edge of the text column inside roundBackgroundView.
    static constexpr qreal kTextLeft = 122;

    QPointer<GameListCellItem> m_item;
};
