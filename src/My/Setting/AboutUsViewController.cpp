/*
 * Builds the about screen's views in init_ui with fixed texts and the app version read from Core.
 * It then lays them out in fix_ui as a centred column: logo, title, and a read-only description
 * that fills the rest.
 */
#include "My/Setting/AboutUsViewController.h"

#include "Http/Core.h"

#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/TextView.h"

AboutUsViewController::AboutUsViewController(QObject* parent) : VQViewController(parent) {}

void AboutUsViewController::init_ui()
{
    setTitle(QStringLiteral("关于我们"));
    // The form starts below the navigation bar.
    edgesForExtendedLayout = kit::RectEdgeNone;
    view()->setBackgroundColor(Qt::white);
    m_logoImg = new kit::ImageView(kit::ImageCache::imageNamed(QStringLiteral("login-logo")), view());
    m_logoImg->setCornerRadius(13, true);
    m_labelTitle = new kit::Label(QRectF(), view());
    m_labelTitle->setFont(kit::Font::systemFont(17));
    m_labelTitle->setTextAlignment(kit::TextAlignment::Center);
    // The version is read once, when the UI is built.
    m_labelTitle->setText(QStringLiteral("祖文岚屿 V%1").arg(Core::current()->app_version()));
    m_textView = new kit::TextView(QRectF(), view());
    m_textView->setEditable(false);
    m_textView->setTextColor(QColor::fromRgbF(0.33f, 0.33f, 0.33f));
    m_textView->setFont(kit::Font::fontWithName(QStringLiteral("Arial"), 15));
    m_textView->setText(QStringLiteral(
        "祖文岚屿是一款视频互动游戏应用，通过视频直播技术结合游戏化场景，连接用户和主播，让视频社交更加生动有趣。\n\n"
        "祖文岚屿独创【美女直播】加【创意游戏】的直播玩法，看优质美女，玩有趣游戏，游戏间隙，与美女撒娇卖萌进行互动，全程贴心直播，让你享受高高在上的帝王感觉。\n\n"
        "最魔性的玩法和最潮的休闲方式都在这，祖文岚屿开启直播新玩法"));
}

void AboutUsViewController::fix_ui()
{
    const qreal w = view()->width();
    // The logo is an 80-point square centred 30 from the top; the title spans 120 to 144, and the
    // text starts at 160.
    m_logoImg->setFrame(QRectF((w - 80) / 2, 30, 80, 80));
    m_labelTitle->setFrame(QRectF(0, 120, w, 24));
    // Text container inset of 10 on every side.
    m_textView->setFrame(QRectF(10, 160, w - 20, std::max<qreal>(0, view()->height() - 170)));
}
