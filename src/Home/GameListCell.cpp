/*
 * Builds the lobby row shared by the viewer's and the anchor's cells. A shadowed white card holds
 * a coloured logo card, the title picture, the player count with its caption, the coming-soon
 * picture and the help button. setItem fills these from a GameListCellItem and hides the count,
 * the help button and any views a subclass names when the game is coming soon. It then lets
 * subclasses fill their own parts through cellWillAppear. layoutSubviews places everything at
 * fixed offsets on a card inset from the row, and buttons from addButton call the item's blocks
 * with its game id.
 */
#include "Home/GameListCell.h"

#include "Home/GameListCellItem.h"
#include "Utils/AppColor.h"
#include "Utils/KXExtent.h"

#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

GameListCell::GameListCell(const QString& reuseIdentifier) : kit::TableViewCell(reuseIdentifier)
{
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    contentView()->setBackgroundColor(AppColor::mainLightBlueColor());

    roundBackgroundView = new kit::View(QRectF(), contentView());
    roundBackgroundView->setBackgroundColor(Qt::white);
    roundBackgroundView->setCornerRadius(6);
    roundBackgroundView->setShadowColor(Qt::gray);
    roundBackgroundView->setShadowOffset(QPointF(3, 3));
    roundBackgroundView->setShadowRadius(5);
    roundBackgroundView->setShadowOpacity(0.5);
    // Clipping stays off so the shadow drawn outside the card is not cut away.
    roundBackgroundView->setClipsToBounds(false);

    colorRoundBackgroundView = new kit::View(QRectF(), roundBackgroundView);
    colorRoundBackgroundView->setCornerRadius(6, true);
    // The colour card and the title picture take no touches, so taps on them reach the card below.
    colorRoundBackgroundView->setUserInteractionEnabled(false);

    logoImageView = new kit::ImageView(QRectF(), colorRoundBackgroundView);
    logoImageView->setContentMode(kit::ContentMode::ScaleAspectFit);
    wordImageView = new kit::ImageView(QRectF(), roundBackgroundView);
    wordImageView->setContentMode(kit::ContentMode::ScaleAspectFit);
    wordImageView->setUserInteractionEnabled(false);

    currentUserLabel = new kit::Label(QRectF(), roundBackgroundView);
    currentUserLabel->setFont(kit::Font::boldSystemFont(20));
    peopeDetailLabel = new kit::Label(QRectF(), roundBackgroundView);
    peopeDetailLabel->setFont(kit::Font::systemFont(13));
    peopeDetailLabel->setTextColor(AppColor::mainLightGrayColor());
    peopeDetailLabel->setText(kPeopleText);

    commingSoon = new kit::ImageView(QRectF(), roundBackgroundView);
    commingSoon->setImageNamed(kComingSoonImage);
    commingSoon->setContentMode(kit::ContentMode::ScaleAspectFit);

    // Without an item or a showHelpBlock, the help button does nothing.
    helpButton = addButton(QStringLiteral("?"), 15, AppColor::mainLightGrayColor(), 12, [this] {
        if (m_item && m_item->showHelpBlock)
            m_item->showHelpBlock(m_item->gameID);
    });
    helpButton->titleLabel()->setFont(kit::Font::boldSystemFont(15));
}

kit::Button* GameListCell::addButton(const QString& title, qreal fontSize, const QColor& colour, qreal radius,
                                     std::function<void()> action)
{
    auto* button = new kit::Button(QRectF(), roundBackgroundView);
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->titleLabel()->setFont(kit::Font::systemFont(fontSize));
    button->setBackgroundColor(colour);
    button->setCornerRadius(radius, true);
    // The action is captured by value, and the row itself is the target's context.
    button->addTarget(kit::ControlEventTouchUpInside, [action](kit::Button*) { action(); }, this);
    return button;
}

void GameListCell::setItem(GameListCellItem* item)
{
    // The item is held weakly, so the blocks stop firing once it is destroyed. A null item leaves
    // the row showing whatever it showed before.
    m_item = item;
    if (!item)
        return;
    currentUserLabel->setText(QString::number(item->currentUser));
    // An invalid item colour gives a black count and a transparent logo card.
    currentUserLabel->setTextColor(item->color.isValid() ? item->color : AppColor::mainBlackColor());
    colorRoundBackgroundView->setBackgroundColor(item->color.isValid() ? item->color : QColor(Qt::transparent));
    KXExtent::showWebImageWithURL(logoImageView, item->logoURL);
    KXExtent::showWebImageWithURL(wordImageView, item->textImageURL);
    commingSoon->setHidden(!item->commingSoon);
    // A coming-soon row hides these views and shows the coming-soon picture; any other row does
    // the reverse.
    QList<kit::View*> hidden{currentUserLabel, peopeDetailLabel, helpButton};
    hidden += hiddenWhenComingSoon();
    for (kit::View* view : hidden)
        view->setHidden(item->commingSoon);
    // The subclass hook runs after the shared fill and before the next layout.
    cellWillAppear();
    setNeedsLayout();
}

void GameListCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    // The card is inset 10 points left and right and 8 top and bottom, so a 145-point row gives a
    // 129-point card.
    roundBackgroundView->setFrame(QRectF(10, 8, bounds.width() - 20, kHeight - 16));
    const qreal w = roundBackgroundView->bounds().width();
    const qreal h = roundBackgroundView->bounds().height();
    colorRoundBackgroundView->setFrame(QRectF(0, 0, 110, h));
    // The 80-point logo is centred vertically: (129 - 80) / 2 = 24.5.
    logoImageView->setFrame(QRectF(15, (h - 80) / 2, 80, 80));
    // The title picture is at most 140 wide and leaves 40 points for the help button: for w = 355,
    // min(140, 193) = 140.
    wordImageView->setFrame(QRectF(kTextLeft, 10, qMin<qreal>(140, w - kTextLeft - 40), 42));
    helpButton->setFrame(QRectF(w - 34, 10, 24, 24));
    currentUserLabel->sizeToFit();
    // sizeToFit runs first so the count's width follows its digits, with at least 20 points. The
    // caption then follows 4 points to its right.
    currentUserLabel->setFrame(QRectF(kTextLeft, 56, qMax<qreal>(20, currentUserLabel->frame().width()), 26));
    peopeDetailLabel->setFrame(QRectF(currentUserLabel->frame().right() + 4, 60, 64, 20));
    // The coming-soon picture takes the place of the count, which is hidden whenever this picture
    // is shown.
    commingSoon->setFrame(QRectF(kTextLeft, 58, qMin<qreal>(120, w - kTextLeft - 10), 56));
}
