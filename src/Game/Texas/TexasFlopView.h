#pragma once
#include "Game/Texas/TexasPokerView.h"
#include "kit/View.h"

#include <QPointF>
#include <QPointer>
#include <functional>

class CardView;
class FlopCardView;
class TexasPokerView;

// The overlay on which a community card is turned over between bet rounds: the card flies from its place
// in the row to the front of the dimmed view, larger (up to twice its size), the anchor taps it to ask for the
// turn, and when the server's turn arrives it curls over and flies back to its place.
class TexasFlopView : public kit::View {
    Q_OBJECT
public:
    static constexpr double kBackdropAlpha = 0.4;
    static constexpr double kFrontScale = 2.0;
    static constexpr qint64 kCurlPauseMs = 1000;

    explicit TexasFlopView(const QRectF& frame, kit::View* parent = nullptr);
    ~TexasFlopView() override;

    TexasPokerView* pokerView() const { return m_pokerView; }
    QPointF pokerPosition() const { return m_pokerPosition; }
    kit::View* backdrop() const { return m_backdrop; }

    // Called with the card once it is back where it came from.
    std::function<void(CardView* card)> pokerCompletion;
    // The card in front was tapped (the anchor's screen only sets it).
    std::function<void()> FlopEvent;

    // Brings the card forward from position to frontPosition at frontScale (this view's coordinates); nothing
    // for no card.
    void playCardAnimation(TexasPokerView* card, const QPointF& position, const QPointF& frontPosition,
                           double frontScale, std::function<void(CardView*)> completion);
    // The card in front answers one tap.
    void addTouchEvent();
    // Turns the card in front over (a curl when animated, at once otherwise) and sends it back.
    void flop(bool animated);
    // Turns a card over: while animated, a curl from its left corner, a pause of a second and the last curl
    // step; otherwise at once. done runs when the card lies open, unless context is gone by then.
    static void turnOver(FlopCardView* card, bool animated, QObject* context, std::function<void()> done);
    // Sends the card back to pokerPosition at the size it came forward from, the size of its place there.
    void flyOut();

private:
    QPointer<kit::View> m_backdrop;
    QPointer<TexasPokerView> m_pokerView;
    QPointF m_pokerPosition;
    double m_pokerScale = 1;
};
