/*
 * A table cell that shows one live room as a white card. The 50-point top strip holds the avatar,
 * nickname, state line and follow button. The room cover fills the rest, with the game mark over
 * its corner. setItem fills the card from a ZVLiveItem and the user and game data reached through
 * it. layoutSubviews places everything from the content view's bounds. hitTest sorts touches
 * between the follow button, the avatar and the cover. The follow button shows loading while a
 * follow runs until refreshBtnStateWithSelect resets it.
 */
#include "Home/ZVHomeCell.h"

#include "App/DataCenter.h"
#include "App/KXMainButton.h"
#include "App/Model/GameConfig.h"
#include "App/Model/ZVLiveItem.h"
#include "Login/Model/BasicInfo.h"
#include "Login/Model/UserInfo.h"
#include "Utils/AppColor.h"
#include "Utils/KXExtent.h"
#include "Utils/Tools.h"

#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextImageFormat>

ZVHomeCell::ZVHomeCell(const QString& reuseIdentifier) : kit::TableViewCell(reuseIdentifier)
{
    // There is no selection highlight. The transparent cell and content let the list's background
    // show around the card's 5-point margin.
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);

    // Frames start empty here and are set in layoutSubviews.
    viewBackground = new kit::View(QRectF(), contentView());
    viewBackground->setBackgroundColor(Qt::white);
    viewBackground->setCornerRadius(2, true);

    imgIcon = new kit::ImageView(QRectF(0, 0, 34, 34), viewBackground);
    imgIcon->setCornerRadius(17, true);
    imgIcon->setContentMode(kit::ContentMode::ScaleAspectFill);
    lblTitle = new kit::Label(QRectF(), viewBackground);
    lblTitle->setFont(kit::Font::boldSystemFont(14));
    lblTitle->setTextColor(AppColor::mainBlackColor());
    lblDetail = new kit::Label(QRectF(), viewBackground);
    lblDetail->setFont(kit::Font::systemFont(12));
    lblDetail->setTextColor(AppColor::mainLightGrayColor());

    btnFollow = new KXMainButton(QRectF(0, 0, 60, 26), viewBackground);
    btnFollow->setCornerRadius(4, true);
    btnFollow->setBorderColor(AppColor::mainColor());
    btnFollow->titleLabel()->setFont(kit::Font::systemFont(13));
    btnFollow->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button*) { followAction(); }, this);

    imgShow = new kit::ImageView(QRectF(), viewBackground);
    imgShow->setContentMode(kit::ContentMode::ScaleAspectFill);
    imgShow->setClipsToBounds(true);
    imgShow->setBackgroundColor(AppColor::mainGrayColor());
    imgShow->setCornerRadius(2, true);
    imgGameIcon = new kit::ImageView(QRectF(0, 0, 44, 20), viewBackground);
    imgGameIcon->setContentMode(kit::ContentMode::ScaleAspectFit);
    // The button starts in the unfollowed look.
    refreshBtnStateWithSelect(false);
}

// Without a handler the press is ignored and no loading shows. Otherwise loading starts before the
// handler runs and lasts until refreshBtnStateWithSelect is called.
void ZVHomeCell::followAction()
{
    if (!clickAction)
        return;
    btnFollow->startLoading();
    clickAction(this);
}

void ZVHomeCell::refreshBtnStateWithSelect(bool followed)
{
    // Always ends loading first, so this call also settles the button once a follow request
    // finishes.
    btnFollow->stopLoading();
    if (followed) {
        btnFollow->setBackgroundColor(AppColor::mainColor());
        btnFollow->setTitleColor(Qt::white);
        btnFollow->setTitle(kFollowed);
        // Followed means filled with the main colour and no border. Not followed means white with
        // a 1-point border in the main colour.
        btnFollow->setBorderWidth(0);
    } else {
        btnFollow->setBackgroundColor(Qt::white);
        btnFollow->setTitleColor(AppColor::mainColor());
        btnFollow->setTitle(kFollow);
        btnFollow->setBorder(AppColor::mainColor(), 1);
    }
}

void ZVHomeCell::setItem(ZVLiveItem* item)
{
    // The item is held through a QPointer. A null item returns early and keeps the previous texts
    // and pictures.
    m_item = item;
    if (!item)
        return;
    const UserInfo* anchor = item->live_member_info;
    // A missing member or basic info gives an empty avatar URL and an empty nickname.
    const BasicInfo* basic = anchor ? anchor->basic_info() : nullptr;
    KXExtent::showWebImageWithURL(imgIcon, basic ? basic->avstar_small() : QString(), QStringLiteral("temp_userImg"), {});
    KXExtent::showWebImageWithURL(imgShow, item->live_cover, QStringLiteral("temp_userImg"), {});
    lblTitle->setText(basic ? basic->nickname() : QString());
    refreshBtnStateWithSelect(item->is_follow);

    // Only live_status 1 counts as playing. Any other value hides the game mark and shows
    // kNotStarted.
    const bool playing = item->live_status == 1;
    imgGameIcon->setHidden(!playing);
    if (!playing) {
        lblDetail->setText(kNotStarted);
        return;
    }
    // The game's tag picture; the small game mark when the configuration names none.
    const GameConfig* config = DataCenter::sharedInstance()->gameConfigForId(item->live_game);
    // The local mark is set first. It stays when the game has no configuration or its icon_tag is
    // empty.
    imgGameIcon->setImageNamed(QStringLiteral("home-game-icon-small"));
    if (config && !config->icon_tag.isEmpty())
        KXExtent::showWebImageWithURL(imgGameIcon, config->icon_tag);
    // "HH:mm 正在游戏 N" with the count in the main colour and the small game picture at the end.
    const QString time = Tools::getDateStringWithDate(item->live_start_time.toLongLong(), QStringLiteral("HH:mm"));
    const QString count = QStringLiteral(" %1").arg(item->live_view_count);
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat plain;
    plain.setForeground(AppColor::mainLightGrayColor());
    QTextCharFormat coloured;
    coloured.setForeground(AppColor::mainColor());
    cursor.insertText(QStringLiteral("%1 %2").arg(time, kPlaying), plain);
    cursor.insertText(count, coloured);
    // The same local picture is added as a document resource and drawn 14 points high, keeping its
    // aspect ratio: a 40 x 20 picture becomes 28 x 14. qMax keeps a zero height from dividing by
    // zero.
    const QImage icon = kit::ImageCache::imageNamed(QStringLiteral("home-game-icon-small"));
    if (!icon.isNull()) {
        const QString name = QStringLiteral("home-game-icon-small");
        document.addResource(QTextDocument::ImageResource, QUrl(name), icon);
        QTextImageFormat image;
        image.setName(name);
        const qreal height = 14;
        image.setHeight(height);
        image.setWidth(height * icon.width() / qMax(1, icon.height()));
        cursor.insertText(QStringLiteral(" "), plain);
        cursor.insertImage(image);
    }
    lblDetail->setAttributedText(QTextDocumentFragment(&document));
}

kit::View* ZVHomeCell::hitTest(const QPointF& point)
{
    // The cover flag is cleared on every test. Points are converted into the card's coordinates
    // because the subviews' frames are in that space.
    m_touchOnCover = false;
    kit::View* hit = kit::TableViewCell::hitTest(point);
    if (!hit)
        return nullptr;
    const QPointF inCard = convertPoint(point, viewBackground);
    auto inside = [&inCard](const kit::View* v) { return v->frame().contains(inCard); };
    // A touch on a visible follow button returns the default hit so the button receives it. A
    // touch on the avatar runs imgIconTaped during the hit test itself and returns null so the
    // cell takes no touch.
    if (!btnFollow->isHidden() && inside(btnFollow))
        return hit;
    if (inside(imgIcon)) {
        if (imgIconTaped)
            imgIconTaped(this);
        return nullptr;
    }
    // Any other touch returns the hit and records whether it lay on the cover, which
    // lastTouchOnCover reports.
    m_touchOnCover = inside(imgShow);
    return hit;
}

void ZVHomeCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const QRectF b = contentView()->bounds();
    // The card is inset 5 points on every side. For example, a 375 x 328 content view gives a 365
    // x 318 card and a 365 x 268 cover.
    viewBackground->setFrame(QRectF(5, 5, b.width() - 10, b.height() - 10));
    const qreal w = viewBackground->bounds().width();
    imgIcon->setFrame(QRectF(10, 8, 34, 34));
    // The button sits 10 points from the card's right edge. Title and detail run from x 52 to 78
    // points from the right, which leaves room for it.
    btnFollow->setFrame(QRectF(w - 70, 12, 60, 26));
    lblTitle->setFrame(QRectF(52, 6, w - 130, 20));
    lblDetail->setFrame(QRectF(52, 26, w - 130, 18));
    imgShow->setFrame(QRectF(0, kTopHeight, w, viewBackground->bounds().height() - kTopHeight));
    imgGameIcon->setFrame(QRectF(8, kTopHeight + 8, 44, 20));
}
