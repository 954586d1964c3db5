/*
 * Draws one day of the sign-in calendar as a purple rounded cell. It has a day caption on top, the
 * coin picture in the middle and a coin count strip along the bottom. The constructor builds these
 * with fixed 80 x 90 geometry. getDataWithArray then fills the captions and picks the received
 * look or today's look from the state field. Any other state leaves the plain constructed look.
 */
#include "Home/SignViewCollectionViewCell.h"

#include "App/AlertContainerView.h"
#include "Utils/KXExtent.h"

#include "kit/Animation.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

#include <QtMath>

SignViewCollectionViewCell::SignViewCollectionViewCell(const QRectF& frame, kit::View* superview)
    : kit::View(frame.isNull() ? QRectF(0, 0, kWidth, kHeight) : frame, superview)
{
    setBackgroundColor(QColor(119, 123, 213));
    setCornerRadius(5, true);
    setBorder(QColor(223, 231, 255), 1.5);

    dayLable = new kit::Label(QRectF(0, 4, kWidth, 18), this);
    dayLable->setTextColor(QColor(182, 185, 255));
    dayLable->setFont(kit::Font::systemFont(12));
    dayLable->setTextAlignment(kit::TextAlignment::Center);

    backgroundImageView = new kit::ImageView(QRectF(17, 22, 46, 46), this);
    backgroundImageView->setContentMode(kit::ContentMode::ScaleAspectFit);
    backgroundImageView->setImageNamed(QStringLiteral("signIn-gold"));

    goldCountLable = new kit::Label(QRectF(0, kHeight - 22, kWidth, 22), this);
    goldCountLable->setTextColor(Qt::white);
    goldCountLable->setFont(kit::Font::fontWithName(QStringLiteral("Helvetica-Bold"), 15));
    goldCountLable->setTextAlignment(kit::TextAlignment::Center);
    goldCountLable->setBackgroundColor(QColor(103, 96, 189));
    KXExtent::addRoundedCorners(goldCountLable, kit::CornerBottomLeft | kit::CornerBottomRight, QSizeF(5, 5));

    // Shown only on a received day, inside the dimming container; the cell owns it either way.
    haveGotGoldImageView = new kit::ImageView(QRectF(0, 0, 36, 36));
    // setParent gives only QObject ownership, not a place in the view tree. The tick stays off
    // screen unless a received state shows it.
    haveGotGoldImageView->setParent(this);
    haveGotGoldImageView->setContentMode(kit::ContentMode::ScaleAspectFit);
}

void SignViewCollectionViewCell::getDataWithArray(const QStringList& fields)
{
    // Each missing field gives empty text. A list with only one field sets the day caption and
    // clears the count.
    dayLable->setText(fields.size() > 0 ? QStringLiteral("第%1天").arg(fields.at(0)) : QString());
    goldCountLable->setText(fields.size() > 1 ? QStringLiteral("x%1").arg(fields.at(1)) : QString());
    // value(2) gives an empty string when there is no third field, so such a day gets neither
    // look.
    const QString state = fields.value(2);
    if (state == kReceived) {
        haveGotGoldImageView->setImageNamed(QStringLiteral("signIn-right"));
        // The tick is centred across the cell at y 50, near the picture, whose centre is at 22 +
        // 23 = 45.
        haveGotGoldImageView->setCenter(QPointF(bounds().width() * 0.5, 50));
        m_mask = AlertContainerView::showView(haveGotGoldImageView, this);
    } else if (state == kToday) {
        backgroundImageView->setImageNamed(QStringLiteral("signIn-nextday"));
        // Today's picture makes one full turn (2π) every 3 s at a steady rate, forever, under
        // kTurnKey.
        auto* turn = new kit::BasicAnimation;
        turn->keyPath = QStringLiteral("transform.rotation.z");
        turn->from = 0.0;
        turn->to = 2 * M_PI;
        turn->duration = 3;
        turn->timing = kit::TimingFunction::Linear;
        turn->repeatCount = kit::BasicAnimation::kForever;
        backgroundImageView->addAnimation(turn, kTurnKey);
    }
}
