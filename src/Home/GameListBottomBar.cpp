/*
 * Builds a four-entry bottom bar from kEntries. loadContentNib makes a top hairline and, for each
 * entry, a button holding a centred icon and a small title. Button and icon share one tag, from 1
 * to 4. setupContent selects tag 1. selectImageView recolours every icon from its untinted
 * original kept in m_icons, so repeated selections never tint an already tinted image. A touch
 * reports the button's tag through touchBlock.
 */
#include "Home/GameListBottomBar.h"

#include "Utils/ImageEffects.h"

#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

namespace GameListBottomBarDetail {

// An icon name read as Latin-1 and a title read as UTF-8.
struct Entry {
    const char* icon;
    const char* title;
};
// The entries of the bar's layout, tags 1 to 4 in this order.
constexpr Entry kEntries[] = {{"tab-home-normal", "首页"}, {"tab-rank-normal", "排行榜"}, {"tab-lj-normal", "领奖"},
                              {"tab-mine-normal", "我的"}};
constexpr qreal kIconSide = 26;

} // namespace GameListBottomBarDetail

GameListBottomBar::GameListBottomBar(const QRectF& frame, kit::View* superview) : KXView(frame, superview) {}

kit::View* GameListBottomBar::loadContentNib()
{
    using namespace GameListBottomBarDetail;
    auto* content = new kit::View(bounds(), this);
    m_line = new kit::View(QRectF(0, 0, width(), 0.5), content);
    m_line->setBackgroundColor(QColor(220, 220, 210));
    // Incremented before use, so tags start at 1 and match the order of kEntries.
    int tag = 0;
    for (const Entry& entry : kEntries) {
        ++tag;
        auto* button = new kit::Button(QRectF(), content);
        button->setTag(tag);
        button->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button* sender) { touch(sender); }, this);
        auto* icon = new kit::ImageView(QRectF(0, 0, kIconSide, kIconSide), button);
        // The icon carries its button's tag, which selectImageView compares against.
        icon->setTag(tag);
        icon->setContentMode(kit::ContentMode::ScaleAspectFit);
        // The icon and the title take no touches, so a tap on them reaches the button.
        icon->setUserInteractionEnabled(false);
        // Keeps the untinted image for each icon; every tint starts again from it.
        m_icons.insert(icon, kit::ImageCache::imageNamed(QString::fromLatin1(entry.icon)));
        auto* title = new kit::Label(QRectF(), button);
        title->setText(QString::fromUtf8(entry.title));
        title->setFont(kit::Font::systemFont(10));
        title->setTextAlignment(kit::TextAlignment::Center);
        title->setTextColor(kNormalColor);
        title->setUserInteractionEnabled(false);
        imageViews.append(icon);
        m_entries.append(button);
        m_titles.append(title);
    }
    return content;
}

void GameListBottomBar::setupContent()
{
    KXView::setupContent();
    // Runs after the base setup; if imageViews were still empty, the loop would tint nothing.
    selectImageView(1);
    setBackgroundColor(kBarColor);
}

void GameListBottomBar::layoutSubviews()
{
    using namespace GameListBottomBarDetail;
    KXView::layoutSubviews();
    kit::View* content = contentView();
    if (!content)
        return;
    content->setFrame(bounds());
    const int count = int(m_entries.size());
    // Entries share the width equally: 375 points for 4 entries gives 93.75 each. The count check
    // avoids dividing by zero.
    const qreal w = count > 0 ? width() / count : 0;
    for (int i = 0; i < count; ++i) {
        if (m_entries.at(i))
            m_entries.at(i)->setFrame(QRectF(i * w, 0, w, height()));
        if (i < imageViews.size())
            imageViews.at(i)->setFrame(QRectF((w - kIconSide) / 2, 5, kIconSide, kIconSide));
        if (i < m_titles.size() && m_titles.at(i))
            m_titles.at(i)->setFrame(QRectF(0, 5 + kIconSide + 1, w, 14));
    }
    // Keeps the hairline at full width after a resize.
    if (m_line)
        m_line->setFrame(QRectF(0, 0, width(), 0.5));
}

void GameListBottomBar::selectImageView(int tag)
{
    for (kit::ImageView* icon : std::as_const(imageViews)) {
        // A tag matching no icon, such as 0, leaves every icon in the normal colour.
        const QColor tint = icon->tag() == tag ? kSelectedColor : kNormalColor;
        // Records the colour so tintOf can report it later.
        m_tints.insert(icon, tint);
        icon->setImage(ImageEffects::tintedImage(m_icons.value(icon), tint));
    }
}

void GameListBottomBar::touch(kit::View* sender)
{
    // Nothing happens without a touchBlock.
    if (touchBlock && sender)
        touchBlock(sender->tag());
}
