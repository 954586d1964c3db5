#pragma once
#include "Game/Bullfight/BullfightCardGroupView.h"
#include "Game/Framework/PokerView.h"
#include "kit/View.h"

#include <QPointer>
#include <QVariantList>
#include <functional>
#include <optional>

class BullfightCardGroupView;
class PokerView;

// The showdown overlay of the raise phase's close: an optional VS intro, then both rows with all but their
// last card face up; each last card turns on the server's "flop" and shows its row's hand type beside the
// row; once both lie face up the losing row sinks behind the dimming layer.
class BullfightFightView : public kit::View {
    Q_OBJECT
public:
    static inline const QString kTypeFormat = QStringLiteral("bullfight_bull_%1");
    static inline const QString kPlayerPicture = QStringLiteral("bullfighting_player.png");
    static constexpr double kDimAlpha = 0.4;
    // A row of five cards before its scale, and the gap between a row and its hand badge below it.
    static constexpr QSizeF kRowSize{230, 60};
    static constexpr qreal kTypeGap = 2;

    explicit BullfightFightView(const QRectF& frame);

    double screenScale = 1;
    QVariantList dealerCards, playerCards;
    QPointF dealerGroupViewCenter, playerGroupViewCenter;
    // The banker's row of the game view as drawn (inside his frame, left of its "庄" mark); the banker's row
    // here is no wider. Empty: drawn at the screen's scale.
    QSizeF dealerGroupViewSize;
    qint64 dealerResult = 0, playerResult = 0;
    bool isDealerWin = false;
    bool isHost = false;
    bool openAll = false;
    QString anchorIcon;
    // Where the VS intro's band stands, in this view's coordinates (its own middle when not set); the game view
    // raises it above the game area, clear of the cards.
    std::optional<QPointF> vsCenter;
    std::function<void(bool isDealerCard)> FlopEvent;

    BullfightCardGroupView* dealerCardGroupView() const { return m_dealerCardGroupView; }
    BullfightCardGroupView* playerCardGroupView() const { return m_playerCardGroupView; }
    PokerView* lastDealerPokerView() const { return m_lastDealerPokerView; }
    PokerView* lastPlayerPokerView() const { return m_lastPlayerPokerView; }

    void startFight(bool playVS, std::function<void()> completion);
    void flop(bool isDealerCard, bool isActive);
    void playFlopAnimation(PokerView* card, bool isDealer, bool isActive);
    void addBullTypeView(bool isDealer);
    void checkFlopAction();
    void playCardGroupAnimation();
    void cardGroupViewFadeIn(const QVariantList& ids, const QPointF& center, bool isDealerRow,
                             std::function<void()> completion);
    BullfightCardGroupView* createCardGroupView(const QVariantList& ids);
    void addTouchEvent(PokerView* card, bool isDealerRow);
    void flopEnd();

    // The black dimming layer both bullfight overlays start with.
    static void addDimmingLayer(kit::View* overlay);
    // Turns a face-down card: a curl from its left corner in two steps 1 s apart while active, at once
    // otherwise; then done(owner) while the owner lives.
    static void turnCard(kit::View* owner, PokerView* card, bool isActive, std::function<void(QPointer<kit::View>)> done);

    // Where a row ends up, grown to its full size (both rows alike). The banker's lies over his row of the
    // game view and his hand badge under it; the player's row, as large, stands below that badge, its left
    // end under the banker's, with room on its right for its own badge (the bet bar is under it). Without
    // the banker's row's size both rows are drawn at the screen's scale where the game view had them.
    double rowScale() const;
    QPointF rowCenter(bool isDealerRow, const QPointF& groupCenter) const;

private:
    QPointer<BullfightCardGroupView> m_dealerCardGroupView;
    QPointer<BullfightCardGroupView> m_playerCardGroupView;
    QPointer<PokerView> m_lastDealerPokerView;
    QPointer<PokerView> m_lastPlayerPokerView;
};
