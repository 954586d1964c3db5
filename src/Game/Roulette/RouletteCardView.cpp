#include "Game/Roulette/RouletteCardView.h"

#include "Game/Framework/GameBetBar.h"
#include "Utils/AppColor.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"

namespace RouletteCardViewDetail {
constexpr qreal kLogoScale = 0.5;
constexpr qreal kLogoRise = 6;
constexpr qreal kValueHeight = 16;
constexpr qreal kBadgeTextInset = 8;
constexpr qreal kBadgeTop = 2;
// A badge standing on its host keeps this much between its bottom and the card's bottom edge.
constexpr qreal kStandingBadgeLift = 1;
// A total as wide as the card (seven digits) is still read at this share of the font's size.
constexpr qreal kTotalMinimumScale = 0.7;
} // namespace RouletteCardViewDetail

using namespace RouletteCardViewDetail;

QImage RouletteCardView::frontImage()
{
    return kit::ImageCache::imageNamed(kFrontImage);
}

QImage RouletteCardView::backgroundImage()
{
    return QImage();
}

// The roulette card carries one badge of its own (imageView / lblTotal) in place of the base's two.
void RouletteCardView::setupChipViews() {}

void RouletteCardView::init(int cardID)
{
    CardView::init(cardID);
    m_cardSize = size();
    if (kit::ImageView* logo = cardLogo()) {
        logo->setTransformScale(kLogoScale, kLogoScale);
        logo->setCenter(logo->center() - QPointF(0, kLogoRise));
    }
    addSubview(lblValue());
    lblValue()->setFrame(QRectF(0, m_cardSize.height() - kValueHeight, m_cardSize.width(), kValueHeight));

    kit::ImageView* badge = imageView();
    addSubview(badge);
    badge->setFrame(QRectF(m_cardSize.width() - badge->width(), kBadgeTop, badge->width(), badge->height()));
    lblTotal()->setFrame(QRectF(kBadgeTextInset, 0, qMax<qreal>(0, badge->width() - kBadgeTextInset), badge->height()));
    badge->setHidden(true);

    // Twice as high, the card in the upper half: the view turns about the card's bottom edge.
    const QPointF bottom(center().x(), center().y() + m_cardSize.height() / 2);
    setBounds(QRectF(0, 0, m_cardSize.width(), 2 * m_cardSize.height()));
    setCenter(bottom);
}

bool RouletteCardView::pointInside(const QPointF& point) const
{
    return QRectF(QPointF(0, 0), m_cardSize).contains(point);
}

kit::Label* RouletteCardView::lblValue()
{
    if (!m_lblValue) {
        m_lblValue = new kit::Label();
        m_lblValue->setFont(kit::Font::systemFont(13));
        m_lblValue->setTextColor(Qt::white);
        m_lblValue->setTextAlignment(kit::TextAlignment::Center);
    }
    return m_lblValue;
}

kit::ImageView* RouletteCardView::imageView()
{
    if (!m_imageView) {
        m_imageView = new kit::ImageView(kit::ImageCache::imageNamed(kBadgeImage));
        m_imageView->sizeToFit();
        m_imageView->addSubview(lblTotal());
    }
    return m_imageView;
}

kit::Label* RouletteCardView::lblTotal()
{
    if (!m_lblTotal) {
        m_lblTotal = new kit::Label();
        m_lblTotal->setText(QStringLiteral("0"));
        m_lblTotal->setFont(kit::Font::systemFont(11));
        m_lblTotal->setTextColor(Qt::white);
        m_lblTotal->setBackgroundColor(AppColor::mainColor());
        m_lblTotal->setTextAlignment(kit::TextAlignment::Right);
        m_lblTotal->setAdjustsFontSizeToFitWidth(true);
        m_lblTotal->setMinimumScaleFactor(kTotalMinimumScale);
    }
    return m_lblTotal;
}

qint64 RouletteCardView::total() const
{
    return m_lblTotal ? GameBetBar::integerValue(m_lblTotal->text()) : 0;
}

void RouletteCardView::showValue(const QString& text)
{
    lblValue()->setText(text);
}

void RouletteCardView::betWithValue(qint64 amount)
{
    showTotal(QString::number(total() + amount));
    setSelected(true);
}

void RouletteCardView::cleanBet()
{
    showTotal(QStringLiteral("0"));
    setSelected(false);
}

// The badge keeps its right edge on the card's and widens to the left for a longer total, up to the card's
// width: a total longer still is written smaller.
void RouletteCardView::showTotal(const QString& text)
{
    kit::Label* label = lblTotal();
    label->setText(text);
    kit::ImageView* badge = imageView();
    const qreal imageWidth = badge->image().isNull() ? 0 : kit::ImageView::pointSize(badge->image()).width();
    const qreal textWidth = label->sizeThatFits(QSizeF(1000, badge->height())).width();
    const qreal width = qMin(m_cardSize.width(), qMax(imageWidth, textWidth + kBadgeTextInset + 2));
    placeBadge(width);
    label->setFrame(QRectF(kBadgeTextInset, 0, width - kBadgeTextInset, badge->height()));
    // The number box takes the badge's round ends, so the badge stays a badge around it.
    label->setCornerRadius(badge->height() / 2, true);
}

void RouletteCardView::placeBadge(qreal width)
{
    kit::ImageView* badge = imageView();
    const qreal h = badge->height();
    if (!m_badgeHost) {
        badge->setFrame(QRectF(m_cardSize.width() - width, kBadgeTop, width, h));
        return;
    }
    // The card's centre is the middle of its bottom edge, which its turns leave in place.
    const QPointF bottom = superview() ? superview()->convertPoint(center(), m_badgeHost) : center();
    badge->setFrame(QRectF(bottom.x() + m_cardSize.width() / 2 - width, bottom.y() - kStandingBadgeLift - h, width, h));
}

void RouletteCardView::setBadgeHost(kit::View* host)
{
    if (host == m_badgeHost)
        return;
    m_badgeHost = host;
    kit::ImageView* badge = imageView();
    const qreal width = badge->width();
    if (host)
        host->addSubview(badge);
    else
        addSubview(badge);
    placeBadge(width);
}

void RouletteCardView::setSelected(bool selected)
{
    m_selected = selected;
    imageView()->setHidden(!selected);
}
