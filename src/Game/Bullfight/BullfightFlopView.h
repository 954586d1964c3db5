#pragma once
#include "kit/View.h"

#include <QPointer>
#include <functional>
#include <optional>

class CardView;
class PokerView;

// The overlay of the first phase's close: the fourth card of the banker's row and of the player's row come
// forward enlarged; the anchor taps each to have it turned (the server's "flop" turns it); once both lie face
// up they fly back to their rows.
class BullfightFlopView : public kit::View {
    Q_OBJECT
public:
    explicit BullfightFlopView(const QRectF& frame);

    // Where a card stands in front (this view's coordinates) and how large.
    struct Front {
        QPointF center;
        double scale = 1;
    };

    bool isHost = false;
    double screenScale = 1;
    // The places in front; unset, the banker's card stands at the left and the player's lower at the right,
    // both at 1.5 times the screen's scale.
    std::optional<Front> dealerFront;
    std::optional<Front> playerFront;
    std::function<void(bool isDealerCard)> FlopEvent;
    std::function<void(PokerView* card)> PlayerCompletion;
    std::function<void(PokerView* card)> DealerCompletion;

    PokerView* playerCard() const { return m_playerCard; }
    PokerView* dealerCard() const { return m_dealerCard; }

    void playDealerCardAnimation(PokerView* card, const QPointF& position, double scale,
                                 std::function<void(PokerView*)> completion);
    void playPlayerCardAnimation(PokerView* card, const QPointF& position, double scale,
                                 std::function<void(PokerView*)> completion);
    void flop(bool isDealerCard, bool isActive);
    void playFlopAnimation(PokerView* card, bool isActive);
    void checkFlopAction();
    void playCardViewAnimation(PokerView* card, double scale, const QPointF& endPosition, bool outFlag);
    void addTouchEvent(PokerView* card);
    void flyOut();
    void flyOutOver(PokerView* card);

private:
    // The card leaves its place and flies forward, enlarged; its way back is remembered.
    void bringForward(bool isDealer, PokerView* card, const QPointF& position, double scale,
                      std::function<void(PokerView*)> completion);

    QPointer<PokerView> m_playerCard;
    QPointer<PokerView> m_dealerCard;
    QPointF m_playerPosition, m_dealerPosition;
    double m_playerCardScale = 1, m_dealerCardScale = 1;
};
