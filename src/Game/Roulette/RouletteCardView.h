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
    // While the card lies back its badge stands upright on host (a flat layer over the card's row), over the
    // card's place, where its total stays readable; with no host it is back on the card.
    void setBadgeHost(kit::View* host);
    kit::View* badgeHost() const { return m_badgeHost; }

    bool pointInside(const QPointF& point) const override;

private:
    void showTotal(const QString& text);
    // The badge at that width, its right end on the card's right edge: on the card near its top, or on the
    // host over the card's bottom edge.
    void placeBadge(qreal width);

    QSizeF m_cardSize;
    bool m_selected = false;
    QPointer<kit::Label> m_lblValue;
    QPointer<kit::ImageView> m_imageView;
    QPointer<kit::Label> m_lblTotal;
    QPointer<kit::View> m_badgeHost;
};
