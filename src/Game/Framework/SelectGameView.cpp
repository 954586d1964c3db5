/*
 * Builds a game picker in two steps. loadContentNib lays out a scroll-view row and an OK button,
 * centred as one block on a black backdrop. setupContent then fills the row with one icon button
 * per configured game and places the selection mark. A tap on an icon, or the first icon during
 * setup, goes through select, which moves the mark and records the game that selectedGameConfig
 * returns.
 */
#include "Game/Framework/SelectGameView.h"

#include "App/Model/ConfigModel.h"
#include "App/KXMainButton.h"
#include "Utils/AppColor.h"
#include "Utils/SessionProvider.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/ScrollView.h"

namespace SelectGameViewDetail {
constexpr qreal kRowHeight = 100;
constexpr qreal kOkWidth = 120;
constexpr qreal kOkHeight = 40;
constexpr qreal kOkGap = 20;
} // namespace SelectGameViewDetail

SelectGameView::SelectGameView(const QRectF& frame, kit::View* superview) : KXView(frame, superview) {}

kit::ScrollView* SelectGameView::scrollView() const
{
    return m_scrollView;
}

KXMainButton* SelectGameView::okButton() const
{
    return m_okButton;
}

GameConfig* SelectGameView::selectedGameConfig() const
{
    return m_selectedGameConfig;
}

kit::View* SelectGameView::loadContentNib()
{
    using namespace SelectGameViewDetail;
    const QRectF area = bounds();
    auto* content = new kit::View(area);
    content->setBackgroundColor(AppColor::mainBlackBackgroundColor());
    // The row, the gap and the button are centred together: for a height of 400, top = (400 - 100
    // - 20 - 40) / 2 = 120, so the row spans 120 to 220 and the button starts at 240.
    const qreal top = (area.height() - kRowHeight - kOkGap - kOkHeight) / 2;
    m_scrollView = new kit::ScrollView(QRectF(0, top, area.width(), kRowHeight), content);
    m_okButton = new KXMainButton(QRectF((area.width() - kOkWidth) / 2, top + kRowHeight + kOkGap, kOkWidth, kOkHeight),
                                  content);
    m_okButton->setTitle(kOkTitle);
    m_okButton->setupDefaultColor();
    m_okButton->setupDefaultCorner();
    QPointer<SelectGameView> self(this);
    m_okButton->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->ok();
    }, this);
    return content;
}

void SelectGameView::setupContent()
{
    KXView::setupContent();
    // Without the row built by loadContentNib there is nothing to fill.
    if (!m_scrollView)
        return;
    const ConfigModel* config = SessionProvider::configuration();
    const QList<GameConfig*> games = config ? config->game_config : QList<GameConfig*>();
    const qreal width = m_scrollView->bounds().width();
    const qreal height = m_scrollView->bounds().height();
    // Each icon owns a slot two steps wide, with 10 points of margin at both ends: for a row 620
    // wide step is 100, icons centre at 110, 310 and 510, and three games need a content width of
    // 2 x 100 x 3 + 20 = 620.
    const qreal step = (width - 20) / 6;

    m_selectedImageView = new kit::ImageView(kit::ImageCache::imageNamed(kSelectedImage));
    for (int k = 0; k < games.size(); ++k) {
        GameConfig* game = games[k];
        m_scrollView->setContentSize(QSizeF(2 * step * games.size() + 20, height));
        KXMainButton* button = KXMainButton::button();
        const QImage icon = kit::ImageCache::imageNamed(game->icon);
        button->setBackgroundImage(icon);
        button->setSize(icon.deviceIndependentSize());
        button->setCenter(QPointF(step + 10 + 2 * step * k, height * 0.5));
        m_scrollView->addSubview(button);
        // The taps hold weak pointers, so a tap after the picker is gone does nothing, and a game
        // config gone by then is chosen as nullptr.
        QPointer<SelectGameView> self(this);
        QPointer<GameConfig> chosen(game);
        button->addTarget(kit::ControlEventTouchUpInside, [self, chosen](kit::Button* sender) {
            if (self)
                self->select(sender, chosen);
        }, this);
        if (k == 0)
            select(button, game);
    }
    // Added after the icons, so the mark is the row's last subview; select has already placed it
    // for the first game.
    m_scrollView->addSubview(m_selectedImageView);
}

void SelectGameView::select(kit::View* button, GameConfig* config)
{
    const QPointF c = button->center();
    // The mark sits 20 points right of and 30 above the icon's centre, at its upper right.
    m_selectedImageView->setCenter(QPointF(c.x() + 20, c.y() - 30));
    m_selectedGameConfig = config;
}

void SelectGameView::ok() {}
