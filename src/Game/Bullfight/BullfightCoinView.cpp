/*
 * Builds the stake badge over its background image. For the anchor, a centred caption sits above
 * the running total across 62 points. For a viewer, a timer icon sits at the left, with the
 * countdown and the total left-aligned in the 40 points beside it. updateCoin and resetBets keep
 * m_betAmount and the total label in step.
 */
#include "Game/Bullfight/BullfightCoinView.h"

#include "Utils/Tools.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"

BullfightCoinView* BullfightCoinView::coinView(bool isHost)
{
    return new BullfightCoinView(kit::ImageCache::imageNamed(kImage), isHost);
}

BullfightCoinView::BullfightCoinView(const QImage& image, bool isHost) : kit::ImageView(image)
{
    if (!isHost) {
        auto* icon = new kit::ImageView(kit::ImageCache::imageNamed(kTimerIcon), this);
        icon->sizeToFit();
        icon->setCenter(QPointF(11, 10));
    }
    // The anchor's label spans the whole 62-point width; a viewer's starts at x 22, right of the
    // icon centred at (11, 10).
    m_timerLabel = new kit::Label(isHost ? QRectF(0, 0, 62, 20) : QRectF(22, 0, 40, 20), this);
    m_timerLabel->setTextColor(QColor(254, 183, 59));
    m_timerLabel->setFont(kit::Font::boldSystemFont(16));
    m_timerLabel->setText(isHost ? QStringLiteral("总下注") : QStringLiteral("0"));
    m_timerLabel->setTextAlignment(isHost ? kit::TextAlignment::Center : kit::TextAlignment::Left);

    // The anchor's total takes the badge's whole width under its caption; the viewer's stands right of the
    // timer's icon. A total wider than its room is drawn smaller rather than cut short.
    const QRectF timer = m_timerLabel->frame();
    m_coinLabel = new kit::Label(QRectF(isHost ? 0 : 22, timer.bottom(), isHost ? 62 : 40, timer.height() + 2), this);
    m_coinLabel->setText(QStringLiteral("0"));
    m_coinLabel->setAdjustsFontSizeToFitWidth(true);
    m_coinLabel->setMinimumScaleFactor(0.5);
    m_coinLabel->setTextColor(Qt::white);
    m_coinLabel->setFont(kit::Font::boldSystemFont(16));
    m_coinLabel->setTextAlignment(isHost ? kit::TextAlignment::Center : kit::TextAlignment::Left);
}

void BullfightCoinView::updateTimer(qint64 seconds)
{
    m_timerLabel->setText(QString::number(seconds));
}

void BullfightCoinView::updateCoin(qint64 amount)
{
    // The sum is taken signed and floored at 0: for example, 100 plus -150 gives -50, which is
    // stored as 0.
    const qint64 total = qint64(m_betAmount) + amount;
    m_betAmount = total > 0 ? quint64(total) : 0;
    m_coinLabel->setText(Tools::formattedCoinString(qint64(m_betAmount)));
}

void BullfightCoinView::resetBets()
{
    m_betAmount = 0;
    // A reset shows a plain "0" rather than the formatted coin string.
    m_coinLabel->setText(QStringLiteral("0"));
}
