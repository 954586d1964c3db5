/*
 * Lays out the six roulette cards above a background strip, each centred on the bottom edge of a
 * perspective container so it turns about that edge, with odds texts read from the game
 * configuration. Taps go to touchCardAction and then flick the card. flipUp and flipDown turn all
 * cards with staggered delays through flip, which also moves stake badges between the cards and a
 * flat badge layer. betIndex, resumeBetInfo, clean and reset keep the per-card totals and
 * currentSelectedCardIndex.
 */
#include "Game/Roulette/RouletteCardGroupView.h"

#include "App/Model/ConfigModel.h"
#include "App/Model/GameConfig.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Roulette/RouletteCardView.h"
#include "Utils/SessionProvider.h"
#include "kit/Clock.h"
#include "kit/GestureRecognizer.h"
#include "kit/ImageCache.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace RouletteCardGroupViewDetail {
constexpr qint64 kRouletteGameId = 1002;
constexpr qreal kContainerInset = 40;
// Eye distance of the cards' turns (a perspective of -0.002 per point).
constexpr qreal kPerspective = 500;
} // namespace RouletteCardGroupViewDetail

using namespace RouletteCardGroupViewDetail;

QStringList RouletteCardGroupView::oddsTexts()
{
    QStringList texts;
    const ConfigModel* all = SessionProvider::configuration();
    const GameConfig* config = all ? all->gameConfigForId(kRouletteGameId) : nullptr;
    for (int k = 0; k < kCardCount; ++k) {
        // No configuration, or too short a card_list, gives empty texts, so the list always has
        // six entries. A card's "multi" of 5 reads "X5"; a missing "multi" leaves "X" alone.
        if (!config || k >= config->card_list.size()) {
            texts.append(QString());
            continue;
        }
        const QVariant multi = config->card_list.at(k).toMap().value(QStringLiteral("multi"));
        texts.append(QStringLiteral("X") + multi.toString());
    }
    return texts;
}

RouletteCardGroupView::RouletteCardGroupView(const QRectF& frame) : kit::View(frame)
{
    const qreal W = frame.width(), H = frame.height();
    setBackgroundColor(Qt::transparent);

    const QImage background = kit::ImageCache::imageNamed(kBackgroundImage);
    m_background = new kit::ImageView(background, this);
    m_background->sizeToFit();
    const qreal backgroundHeight = m_background->height();
    // The strip keeps its picture's height, pinned to the bottom and stretched to the full width.
    m_background->setFrame(QRectF(0, H - backgroundHeight, W, backgroundHeight));

    // The container ends 40 points above the bottom; a frame lower than that gives it no height.
    m_container = new kit::View(QRectF(0, 0, W, qMax<qreal>(0, H - kContainerInset)), this);
    m_container->setBackgroundColor(Qt::transparent);
    m_container->setSublayerPerspective(kPerspective);

    // Above the cards and without their perspective: a card that lies back has its stake badge stand here.
    m_badgeLayer = new kit::View(m_container->frame(), this);
    m_badgeLayer->setBackgroundColor(Qt::transparent);
    m_badgeLayer->setUserInteractionEnabled(false);

    const QStringList odds = oddsTexts();
    // Example: a row 400 wide leaves (400 - 252) / 7 ≈ 21.1 per gap. With 42-wide cards, card 1
    // centres at 21.1 + 21 = 42.1 and card 2 at 42.3 + 42 + 21 = 105.3.
    const qreal gap = (W - kCardsWidth) / 7;
    for (int k = 1; k <= kCardCount; ++k) {
        auto* card = CardView::cardView<RouletteCardView>(k);
        const qreal cardWidth = card->cardSize().width();
        m_container->addSubview(card);
        // The y is the container's bottom because the card's centre is the middle of its bottom
        // edge.
        card->setCenter(QPointF(gap * k + (k - 1) * cardWidth + cardWidth / 2, m_container->height()));
        card->setTag(k);
        card->showValue(odds.value(k - 1));
        m_views.append(card);
        QPointer<RouletteCardGroupView> self(this);
        QPointer<RouletteCardView> weakCard(card);
        // The action may drop the card, so the card is checked again before the flick.
        card->addGestureRecognizer(new kit::TapGestureRecognizer([self, weakCard](kit::GestureRecognizer*) {
            if (!self || !weakCard)
                return;
            if (self->touchCardAction)
                self->touchCardAction(weakCard);
            if (weakCard)
                weakCard->flickXWithCompletion({});
        }));
    }
}

void RouletteCardGroupView::setEnabled(bool enabled)
{
    m_enabled = enabled;
    setUserInteractionEnabled(enabled);
}

void RouletteCardGroupView::flipUp(double delay, std::function<void()> completion)
{
    flip(true, delay, std::move(completion));
}

void RouletteCardGroupView::flipDown(double delay, std::function<void()> completion)
{
    flip(false, delay, std::move(completion));
}

void RouletteCardGroupView::flip(bool up, double delay, std::function<void()> completion)
{
    // Shared by every card's completion, it counts finished turns, so completion runs when the
    // last of count turns ends, whatever their order.
    auto turned = std::make_shared<int>(0);
    const int count = int(m_views.size());
    for (int i = 0; i < count; ++i) {
        QPointer<RouletteCardView> card(m_views.at(i));
        QPointer<kit::View> layer(m_badgeLayer);
        auto turn = [card, up, turned, count, completion, layer] {
            if (!card)
                return;
            // The stake stays readable: its badge turns with a card that stands up, and stands upright over
            // one that lies back.
            card->setBadgeHost(up ? nullptr : layer.data());
            auto done = [turned, count, completion](CardView*) {
                if (++*turned == count && completion)
                    completion();
            };
            if (up)
                card->flopUpXWithCompletion(done);
            else
                card->flopDownX(kFlipDownRadians, done);
        };
        // Card i starts i x delay seconds late: with a delay of 0.15, card 3 starts after 450 ms.
        // A delay of 0 or less turns all cards at once.
        if (i == 0 || delay <= 0)
            turn();
        else
            kit::Clock::shared().afterDelay(this, qint64(std::llround(i * delay * 1000)), turn);
    }
}

void RouletteCardGroupView::betIndex(int index, qint64 value)
{
    // Indexes here start at 1, unlike those of showWinWithIndex.
    if (index < 1 || index > m_views.size())
        return;
    // Observers hear the index before the card's total changes.
    currentSelectedCardIndex = index;
    m_views.at(index - 1)->betWithValue(value);
}

void RouletteCardGroupView::resumeBetInfo(const QStringList& betInfo)
{
    for (const QString& item : betInfo) {
        // Example: "3#200" gives index 3 and amount 200; "2#x#50" gives index 2 and amount 50.
        const qint64 index = GameBetBar::integerValue(item.section(QLatin1Char('#'), 0, 0));
        const qint64 amount = GameBetBar::integerValue(item.section(QLatin1Char('#'), -1));
        // Clamped to -1..7 before the cast to int, so a huge index still lands outside 1 to 6 and
        // betIndex ignores it.
        betIndex(int(std::clamp<qint64>(index, -1, kCardCount + 1)), amount);
    }
}

void RouletteCardGroupView::clean()
{
    for (RouletteCardView* card : m_views)
        card->cleanBet();
}

void RouletteCardGroupView::reset()
{
    // -1 marks a reset, apart from the 0 that holds before any stake.
    currentSelectedCardIndex = -1;
    clean();
}

void RouletteCardGroupView::showWinWithIndex(int index)
{
    if (index < 0 || index >= m_views.size())
        return;
    // The badge goes back onto the card first, so it turns with the card as it stands up.
    m_views.at(index)->setBadgeHost(nullptr);
    m_views.at(index)->flopUpXWithCompletion({});
}
