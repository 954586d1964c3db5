/*
 * Builds the older check-in pop-up in code and places its parts by hand. loadContentNib creates
 * the rounded pale panel with an orange heading, the gold picture and the orange button.
 * layoutSubviews then sizes these from the current bounds. A button tap goes through btnAction to
 * the optional action callback.
 */
#include "Home/CheckInView.h"

#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

namespace CheckInViewDetail {
const QColor kOrange(255, 152, 48);
constexpr qreal kHeadingHeight = 36;
constexpr qreal kButtonHeight = 34;
constexpr qreal kButtonWidth = 140;
constexpr qreal kGoldSide = 80;
} // namespace CheckInViewDetail

// The subviews are made only in loadContentNib, so until then the pointers are null;
// layoutSubviews checks each one before using it.
CheckInView::CheckInView(const QRectF& frame, kit::View* superview) : KXView(frame, superview) {}

kit::View* CheckInView::loadContentNib()
{
    using namespace CheckInViewDetail;
    auto* content = new kit::View(bounds(), this);
    content->setBackgroundColor(QColor(229, 247, 249));
    content->setCornerRadius(6, true);

    m_heading = new kit::Label(QRectF(), content);
    m_heading->setBackgroundColor(kOrange);
    m_heading->setText(kHeading);
    m_heading->setTextColor(Qt::white);
    m_heading->setFont(kit::Font::boldSystemFont(17));
    m_heading->setTextAlignment(kit::TextAlignment::Center);

    imgGold = new kit::ImageView(QRectF(), content);
    imgGold->setImageNamed(QStringLiteral("signInAnimate-box3"));
    imgGold->setContentMode(kit::ContentMode::ScaleAspectFit);

    button = new kit::Button(QRectF(), content);
    button->setBackgroundColor(kOrange);
    button->setCornerRadius(5, true);
    button->setTitle(kButtonTitle);
    button->setTitleColor(Qt::white);
    button->titleLabel()->setFont(kit::Font::boldSystemFont(16));
    button->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button* sender) { btnAction(sender); }, this);
    return content;
}

void CheckInView::layoutSubviews()
{
    using namespace CheckInViewDetail;
    KXView::layoutSubviews();
    const QRectF box = bounds();
    if (contentView())
        contentView()->setFrame(box);
    if (m_heading)
        m_heading->setFrame(QRectF(0, 0, box.width(), kHeadingHeight));
    // Centres the gold picture in the space between the heading and the button band (button height
    // plus a 12-point margin). For a height of 200 this gives 36 + (200 - 36 - 34 - 12 - 80) / 2 =
    // 55, and the button sits at 154. Below a height of 162 the offset turns negative and the
    // picture rises into the heading.
    const qreal goldTop = kHeadingHeight + (box.height() - kHeadingHeight - kButtonHeight - 12 - kGoldSide) / 2;
    if (imgGold)
        imgGold->setFrame(QRectF((box.width() - kGoldSide) / 2, goldTop, kGoldSide, kGoldSide));
    if (button)
        button->setFrame(QRectF((box.width() - kButtonWidth) / 2, box.height() - kButtonHeight - 12, kButtonWidth,
                                kButtonHeight));
}

void CheckInView::btnAction(kit::Button* sender)
{
    // With no action set, a tap does nothing.
    if (action)
        action(sender, this);
}
