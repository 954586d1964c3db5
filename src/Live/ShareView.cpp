/*
 * Builds the share sheet, a row of buttons for five platforms above a cancel button, and turns
 * each button's tag into a platform's share type. A transparent mask fills the view above the
 * sheet. The sheet itself is made below the view's bottom edge. The platform taps and the cancel
 * tap go only to the shareTypeAction and removeShareViewAction callbacks, and are dropped when
 * those are unset.
 */
#include "Live/ShareView.h"

#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

const QList<ShareView::Platform>& ShareView::platforms()
{
    // The list's order sets the button order and the tags: entry i gets tag kFirstTag + i.
    static const QList<Platform> list {
        {QStringLiteral("微信"), QStringLiteral("weixin"), 22},
        {QStringLiteral("朋友圈"), QStringLiteral("pengyouquan"), 23},
        {QStringLiteral("QQ"), QStringLiteral("qq"), 24},
        {QStringLiteral("QQ空间"), QStringLiteral("qqkongjian"), 6},
        {QStringLiteral("新浪微博"), QStringLiteral("weibo"), 1},
    };
    return list;
}

int ShareView::shareTypeForTag(int tag)
{
    // Tags outside the list give 0; for example kFirstTag + 3 finds index 3, so it gives QQ空间's
    // type 6.
    const int index = tag - kFirstTag;
    return index >= 0 && index < platforms().size() ? platforms().at(index).type : 0;
}

ShareView::ShareView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    const qreal w = frame.width();
    const qreal h = frame.height();
    maskView = new kit::View(QRectF(0, 0, w, h - kSheetHeight), this);
    maskView->setBackgroundColor(Qt::transparent);

    // The sheet starts at y = h + 2 * kSheetHeight, below the frame, so it is not in view when
    // created.
    shareContentView = new kit::View(QRectF(0, h + 2 * kSheetHeight, w, kSheetHeight), this);
    shareContentView->setBackgroundColor(Qt::black);
    auto* title = new kit::Label(QRectF(10, 10, w - 20, 20), shareContentView);
    title->setText(kTitle);
    title->setTextColor(QColor(121, 121, 121));

    // The buttons share the width equally: with w = 375, each of the five is 75 wide and its icon
    // is 59.
    const qreal buttonWidth = w / platforms().size();
    for (int i = 0; i < platforms().size(); ++i) {
        const Platform& platform = platforms().at(i);
        auto* button = new kit::Button(QRectF(i * buttonWidth, kButtonsTop, buttonWidth, kButtonHeight), shareContentView);
        button->setTag(kFirstTag + i);
        auto* icon = new kit::ImageView(QRectF(8, 0, buttonWidth - 16, kButtonHeight - 16), button);
        icon->setContentMode(kit::ContentMode::ScaleAspectFit);
        icon->setImageNamed(platform.icon);
        // The icon and the label do not take touches, so a tap on them reaches the button and its
        // tag.
        icon->setUserInteractionEnabled(false);
        auto* name = new kit::Label(QRectF(0, 55, buttonWidth, 16), button);
        name->setText(platform.name);
        name->setFont(kit::Font::systemFont(12));
        name->setTextColor(QColor(124, 124, 124));
        name->setTextAlignment(kit::TextAlignment::Center);
        name->setUserInteractionEnabled(false);
        button->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button* sender) { loginShareType(sender->tag()); }, this);
    }

    // The half-point line lies from kCancelTop + 0.5 to kCancelTop + 1, just inside the cancel
    // button's top edge.
    auto* line = new kit::View(QRectF(0, kCancelTop + 1 - 0.5, w, 0.5), shareContentView);
    QColor grey(Qt::gray);
    grey.setAlphaF(0.5);
    line->setBackgroundColor(grey);
    auto* cancel = new kit::Button(QRectF(0, kCancelTop, w, kCancelHeight), shareContentView);
    cancel->setTitle(kCancel);
    cancel->setTitleColor(Qt::white);
    cancel->titleLabel()->setFont(kit::Font::systemFont(15));
    cancel->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button*) { removeShareView(); }, this);
}

void ShareView::loginShareType(int tag)
{
    // The callback gets the platform's type, or 0 for an unknown tag.
    if (shareTypeAction)
        shareTypeAction(this, shareTypeForTag(tag));
}

void ShareView::removeShareView()
{
    if (removeShareViewAction)
        removeShareViewAction(this);
}
