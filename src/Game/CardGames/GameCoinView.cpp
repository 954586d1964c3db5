/*
 * Lays two centred labels over the badge image, the countdown above and the stake below. The view
 * keeps the stake as an unsigned running total: updateCoin moves it by signed deltas and resetBets
 * sets it to zero. show and hide fade the badge in or out through PokerGroupView::fade.
 */
#include "Game/CardGames/GameCoinView.h"

#include "Game/CardGames/PokerGroupView.h"
#include "Utils/Tools.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/Label.h"

GameCoinView* GameCoinView::coinView()
{
    return new GameCoinView(kit::ImageCache::imageNamed(kImage));
}

GameCoinView::GameCoinView(const QImage& image) : kit::ImageView(image)
{
    // Both labels sit at x 25 and are 55 wide. The timer takes the top 26 points and the stake the
    // 31 below it.
    m_timerLabel = new kit::Label(QRectF(25, 0, 55, 26), this);
    m_timerLabel->setText(QStringLiteral("0"));
    m_timerLabel->setFont(kit::Font::boldSystemFont(16));
    m_timerLabel->setTextColor(QColor(254, 183, 59));
    m_timerLabel->setTextAlignment(kit::TextAlignment::Center);

    m_coinLabel = new kit::Label(QRectF(25, 26, 55, 31), this);
    m_coinLabel->setText(QStringLiteral("0"));
    m_coinLabel->setFont(kit::Font::boldSystemFont(16));
    m_coinLabel->setTextColor(Qt::white);
    m_coinLabel->setTextAlignment(kit::TextAlignment::Center);
    // A total wider than the badge is drawn smaller rather than cut short.
    m_coinLabel->setAdjustsFontSizeToFitWidth(true);
    m_coinLabel->setMinimumScaleFactor(0.5);
}

void GameCoinView::updateTimer(quint64 seconds)
{
    m_timerLabel->setText(QString::number(seconds));
}

void GameCoinView::updateCoin(qint64 delta)
{
    // The sum is taken in signed 64-bit so that a delta larger than the stake clamps. For example,
    // a stake of 100 with a delta of -150 gives -50, which becomes 0.
    const qint64 total = qint64(m_betAmount) + delta;
    m_betAmount = total > 0 ? quint64(total) : 0;
    m_coinLabel->setText(Tools::formattedCoinString(qint64(m_betAmount)));
}

void GameCoinView::resetBets()
{
    m_betAmount = 0;
    // Writes "0" directly rather than going through the coin formatter.
    m_coinLabel->setText(QStringLiteral("0"));
}

void GameCoinView::show(bool animated)
{
    // Fades to full opacity for show and to 0 for hide.
    PokerGroupView::fade(this, 1, animated);
}

void GameCoinView::hide(bool animated)
{
    PokerGroupView::fade(this, 0, animated);
}
