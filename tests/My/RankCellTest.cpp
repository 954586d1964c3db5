// The further leaderboard row: its look per reuse identifier, and what a new item shows.
#include "App/HeadOverlayView.h"
#include "Http/RankItem.h"
#include "My/Rank/RankCell.h"
#include "Utils/AppColor.h"
#include "Utils/Tools.h"

#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

#include <gtest/gtest.h>

namespace RankCellTestCases {

const QUrl kAvatar(QStringLiteral("http://res.test/avatar/rank-cell.png"));

QImage avatarPicture()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    return image;
}

// The look of each identifier: the normal row rounds the avatar itself, any other lays a round overlay over
// it; the card is rounded, the key count is in the main colour, nothing highlights.
TEST(RankCell, LookFollowsTheReuseIdentifier)
{
    for (const QString& identifier : {RankCell::kNormalIdentifier, RankCell::kTopIdentifier, QStringLiteral("other")}) {
        SCOPED_TRACE(identifier.toStdString());
        RankCell cell(identifier);
        cell.setFrame(QRectF(0, 0, 375, RankCell::kRowHeight));
        cell.layoutIfNeeded();
        EXPECT_EQ(cell.selectionStyle(), kit::TableViewCellSelectionStyle::None);
        EXPECT_EQ(cell.viewContainer()->cornerRadius(), 16);
        EXPECT_EQ(cell.lblKey()->textColor(), AppColor::mainColor());
        if (identifier == RankCell::kNormalIdentifier) {
            EXPECT_EQ(cell.overlayView(), nullptr);
            EXPECT_EQ(cell.imgHead()->cornerRadius(), 22);
            EXPECT_TRUE(cell.imgHead()->clipsToBounds());
        } else {
            ASSERT_NE(cell.overlayView(), nullptr);
            EXPECT_EQ(cell.overlayView()->frame(), cell.imgHead()->frame());
            EXPECT_EQ(cell.imgHead()->cornerRadius(), 0);
        }
    }
}

// A new item shows the avatar, nickname, the coin format of the day's amount, "+keys" (nothing without keys)
// and the level picture; the top row's overlay shows the avatar too. The same item again changes nothing.
TEST(RankCell, NewItemFillsTheRow)
{
    kit::ImageCache::shared().storeImage(kAvatar, avatarPicture());
    for (const QString& identifier : {RankCell::kNormalIdentifier, RankCell::kTopIdentifier, QStringLiteral("other")}) {
        SCOPED_TRACE(identifier.toStdString());
        RankCell cell(identifier);
        RankItem item;
        item.member_nick = QStringLiteral("金牌玩家");
        item.member_avstar = kAvatar.toString();
        item.member_level = 5;
        item.day_ranking = 12345;
        item.luckykey = QStringLiteral("3");
        cell.setItem(&item);
        EXPECT_EQ(cell.item(), &item);
        EXPECT_EQ(cell.lblName()->text(), "金牌玩家");
        EXPECT_EQ(cell.lblGold()->text(), Tools::formattedCoinString(12345));
        EXPECT_NE(cell.lblGold()->text(), "12345");
        EXPECT_EQ(cell.lblKey()->text(), "+3");
        EXPECT_EQ(cell.imgLvl()->image(), kit::ImageCache::imageNamed(QStringLiteral("lv5")));
        EXPECT_FALSE(cell.imgLvl()->image().isNull());
        EXPECT_EQ(cell.imgHead()->image(), avatarPicture());
        if (cell.overlayView()) {
            EXPECT_EQ(cell.overlayView()->imgHead()->image().isNull(), identifier != RankCell::kTopIdentifier);
        }

        item.member_nick = QStringLiteral("改了名");
        cell.setItem(&item);
        EXPECT_EQ(cell.lblName()->text(), "金牌玩家");

        // A player without a key count shows no bare "+".
        RankItem keyless;
        keyless.member_nick = QStringLiteral("新来的");
        cell.setItem(&keyless);
        EXPECT_EQ(cell.lblKey()->text(), "");
    }
}

} // namespace RankCellTestCases
