#pragma once
#include "Game/Framework/CardView.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

#include <QPointer>

// One bet card of the roulette: the vegetable's logo, its odds text and, once stakes are on it, their total
// on a badge. The card turns about its bottom edge: its centre is the middle of that edge (the view is twice
// the card's height and only its upper half is the card).
class RouletteCardView : public CardView {
    Q_OBJECT
public:
    static inline const QString kFrontImage = QStringLiteral("card_roulette_front.png");
    static inline const QString kBadgeImage = QStringLiteral("card_my_chips_bg");

    // The card's own size (the front picture's).
    QSizeF cardSize() const { return m_cardSize; }
    kit::Label* lblValue();
    kit::ImageView* imageView();
    kit::Label* lblTotal();
    // The stake total as shown.
    qint64 total() const;

    void init(int cardID) override;
    QImage frontImage() override;
    QImage backgroundImage() override;
    void setupChipViews() override;

    void showValue(const QString& text);
    // Adds the amount (negative lowers it) to the total and shows the badge.
    void betWithValue(qint64 amount);
    // Total back to "0", badge hidden.
    void cleanBet();
    bool selected() const { return m_selected; }
    void setSelected(bool selected);

    bool pointInside(const QPointF& point) const override;

private:
    void showTotal(const QString& text);

    QSizeF m_cardSize;
    bool m_selected = false;
    QPointer<kit::Label> m_lblValue;
    QPointer<kit::ImageView> m_imageView;
    QPointer<kit::Label> m_lblTotal;
};
