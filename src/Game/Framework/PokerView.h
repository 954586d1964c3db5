#pragma once
#include "Game/Framework/FlopCardView.h"

// A playing card whose face is built from its id: the rank picture (tinted red for diamonds and hearts,
// black for clubs and spades), a small suit picture under it and a large picture: the suit, or the court
// figure of a jack, queen or king. The face is built once; it is revealed by removing or fading the back.
class PokerView : public FlopCardView {
    Q_OBJECT
public:
    static constexpr int kNumberTag = 500;
    static constexpr int kSmallTypeTag = 501;
    static constexpr int kBigTypeTag = 502;
    static QColor redInk() { return QColor(214, 36, 52); }
    static QColor blackInk() { return QColor(34, 34, 42); }

    PokerView();

    void init(int cardID) override;
    void setUpFrontContent() override;
    QImage frontImage() override;
    QImage backgroundImage() override;
    QImage logoImage() override;

    kit::ImageView* numberImageView() const { return m_numberImageView; }
    kit::ImageView* smallTypeImageView() const { return m_smallTypeImageView; }
    kit::ImageView* bigTypeImageView() const { return m_bigTypeImageView; }

protected:
    QPointer<kit::ImageView> m_numberImageView;
    QPointer<kit::ImageView> m_smallTypeImageView;
    QPointer<kit::ImageView> m_bigTypeImageView;
};
