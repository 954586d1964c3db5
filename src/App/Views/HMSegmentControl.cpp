/*
 * Builds the buttons of either style once and keeps them in m_segments, with a parallel m_arrows
 * list of sort orders at the same indexes. Each tap goes through a weak-guarded lambda into onTap.
 * onTap flips the arrow of an already selected sortable button, selects through selectIndex, then
 * decides whether to run the callback. setArrow writes both the stored order and the arrow
 * picture. Colours and the callback are set before the build functions run, because those
 * functions read them.
 */
#include "App/Views/HMSegmentControl.h"

#include "Utils/AppColor.h"
#include "Utils/ImageEffects.h"
#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

#include <QFontMetricsF>
#include <QPointer>
#include <cmath>

namespace HMSegmentControlDetail {

// Wherever backgrounds or arrows are assigned, the combined state is set explicitly alongside the
// three single states.
constexpr unsigned kHighlightedSelected = kit::ControlStateHighlighted | kit::ControlStateSelected;
constexpr unsigned kAllStates[] = {kit::ControlStateNormal, kit::ControlStateHighlighted, kit::ControlStateSelected,
                                   kHighlightedSelected};

// Unset colour members are invalid QColors, so this is how they take their defaults.
QColor orDefault(const QColor& color, const QColor& fallback)
{
    return color.isValid() ? color : fallback;
}

} // namespace HMSegmentControlDetail

HMSegmentControl::HMSegmentControl(const QRectF& frame, kit::View* superview) : kit::View(frame, superview) {}

HMSegmentControl::HMSegmentControl(const QRectF& frame, const QStringList& segmentItems,
                                   const QSet<int>& orderedIndexes, Callback triggeredBlock, kit::View* superview)
    : kit::View(QRectF(frame.x(), frame.y(), frame.width(), kPlainHeight), superview)
{
    // Set before buildPlain. buttonSelectColor is still invalid at that point, so selected titles
    // in the plain style come out white.
    callbackBlock = std::move(triggeredBlock);
    buildPlain(segmentItems, orderedIndexes);
}

HMSegmentControl* HMSegmentControl::initLineStyleWithFrame(const QRectF& frame, const QStringList& segmentItems,
                                                           const QColor& bSelect, const QColor& bNormal,
                                                           const QColor& lc, Callback triggeredBlock,
                                                           kit::View* superview)
{
    // The height is forced to 40, and the colours are stored before buildLine reads them.
    auto* control = new HMSegmentControl(QRectF(frame.x(), frame.y(), frame.width(), kLineHeight), superview);
    control->buttonSelectColor = bSelect;
    control->buttonNormalColor = bNormal;
    control->lineSelectColor = lc;
    control->callbackBlock = std::move(triggeredBlock);
    control->buildLine(segmentItems);
    return control;
}

void HMSegmentControl::buildPlain(const QStringList& items, const QSet<int>& orderedIndexes)
{
    using namespace HMSegmentControlDetail;
    setBorder(plainRed(), 1);
    setCornerRadius(5, true);
    // Solid 10 by 10 images: white for the normal state, the frame red for the other three.
    m_normalImage = ImageEffects::imageFromColor(Qt::white, QSizeF(10, 10));
    m_highlightedImage = ImageEffects::imageFromColor(plainRed(), QSizeF(10, 10));
    if (items.isEmpty())
        return;
    // Rounded up, so the row can overrun the control: 320 / 3 = 106.67 gives 107, and the third
    // button ends at 321.
    const qreal w = std::ceil(width() / items.size());
    // Loaded once, only to measure its width for the insets below.
    const QImage arrow = kit::ImageCache::imageNamed(kDescendingPicture);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new kit::Button(QRectF(i * w, 0, w, height()), this);
        button->setBorder(plainRed(), 0.5);
        button->setBackgroundImage(m_normalImage, kit::ControlStateNormal);
        button->setBackgroundImage(m_highlightedImage, kit::ControlStateHighlighted);
        button->setBackgroundImage(m_highlightedImage, kit::ControlStateSelected);
        button->setBackgroundImage(m_highlightedImage, kHighlightedSelected);
        button->setTitle(items[i]);
        button->setTitleColor(plainRed(), kit::ControlStateNormal);
        button->setTitleColor(orDefault(buttonSelectColor, Qt::white), kit::ControlStateSelected);
        button->titleLabel()->setFont(kit::Font::boldSystemFont(14));
        m_segments.append(button);
        // A placeholder that keeps m_arrows aligned with m_segments; setArrow overwrites it for
        // sortable buttons.
        m_arrows.append(SortNone);
        if (orderedIndexes.contains(i)) {
            // Sortable buttons start out descending.
            setArrow(i, false);
            const qreal arrowWidth = kit::ImageView::pointSize(arrow).width();
            const qreal titleWidth = button->titleLabel()->sizeThatFits(QSizeF(0, 0)).width();
            // Swaps title and picture: the title shifts left by the arrow's width and the arrow
            // shifts right by the title's width, so the arrow sits after the text.
            button->setTitleEdgeInsets(kit::EdgeInsets(0, -arrowWidth, 0, arrowWidth));
            button->setImageEdgeInsets(kit::EdgeInsets(0, titleWidth, 0, -titleWidth));
        }
        // The weak pointer turns a tap delivered after the control is destroyed into a no-op.
        QPointer<HMSegmentControl> self(this);
        button->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button* sender) {
            if (self)
                self->onTap(sender);
        }, this);
    }
}

void HMSegmentControl::buildLine(const QStringList& items)
{
    using namespace HMSegmentControlDetail;
    // Clips the underline holder as it slides between buttons.
    setClipsToBounds(true);
    if (items.isEmpty())
        return;
    const qreal w = std::ceil(width() / items.size());
    const QColor underlineColor = orDefault(lineSelectColor, Qt::white);

    // The underline holder lies under the buttons, one button wide, centred on the first one.
    m_imgViewSelected = new kit::View(QRectF(0, 0, w, kLineHeight), this);
    // The text width of the first item in the 17-point system font, capped at 100, sets the
    // underline length under every button. The buttons themselves use a different font.
    const qreal lineWidth = qMin<qreal>(100, QFontMetricsF(kit::Font::systemFont(17)).horizontalAdvance(items.first()));
    // Inside the 40-high holder the line runs from y 36 to 37, centred across one button width.
    m_underline = new kit::View(QRectF((w - lineWidth) / 2, 36, lineWidth, 1), m_imgViewSelected);
    m_underline->setBackgroundColor(underlineColor);
    m_imgViewSelected->setCenter(QPointF(w / 2, kLineHeight / 2));

    for (int i = 0; i < items.size(); ++i) {
        auto* button = new kit::Button(QRectF(i * w, 0, w, kLineHeight), this);
        button->setBackgroundColor(Qt::transparent);
        button->setTitle(items[i]);
        button->setTitleColor(orDefault(buttonNormalColor, AppColor::separatorGrayColor()), kit::ControlStateNormal);
        button->setTitleColor(orDefault(buttonSelectColor, Qt::white), kit::ControlStateSelected);
        button->titleLabel()->setFont(kit::Font::fontWithName(QStringLiteral("Courier New"), 17));
        // Items ending in that character get no icon. Other items get one icon pair for the first
        // button and a second pair for every later button.
        if (!items[i].endsWith(QStringLiteral("榜"))) {
            const QString normal = i == 0 ? QStringLiteral("send_present_nor") : QStringLiteral("getMoney_img_nor");
            const QString selected = i == 0 ? QStringLiteral("send_present_sec") : QStringLiteral("getMoney_img_sec");
            button->setImage(kit::ImageCache::imageNamed(normal), kit::ControlStateNormal);
            button->setImage(kit::ImageCache::imageNamed(selected), kit::ControlStateSelected);
            button->setImageEdgeInsets(kit::EdgeInsets(0, 0, 0, 5));
            // The inset moves the picture; it keeps its size.
            button->imageView()->setContentMode(kit::ContentMode::Center);
        }
        m_segments.append(button);
        m_arrows.append(SortNone);
        QPointer<HMSegmentControl> self(this);
        button->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button* sender) {
            if (self)
                self->onTap(sender);
        }, this);
    }
}

void HMSegmentControl::setArrow(int index, bool ascending)
{
    using namespace HMSegmentControlDetail;
    // The order is stored here, so arrowOrderAt reports it even before any picture is applied.
    m_arrows[index] = ascending ? SortAscending : SortDescending;
    const QImage picture = kit::ImageCache::imageNamed(ascending ? kAscendingPicture : kDescendingPicture);
    for (unsigned state : kAllStates)
        m_segments[index]->setImage(picture, state);
}

int HMSegmentControl::arrowOrderAt(int index) const
{
    // Out-of-range indexes, negative ones included, report SortNone instead of reading past the
    // list.
    return index >= 0 && index < m_arrows.size() ? m_arrows[index] : SortNone;
}

void HMSegmentControl::selectIndex(int index)
{
    if (index < 0 || index >= m_segments.size())
        return;
    // Every button is written, so exactly one ends up selected.
    for (int i = 0; i < m_segments.size(); ++i)
        m_segments[i]->setSelected(i == index);
    // Only the line style creates the holder; in the plain style nothing slides.
    if (m_imgViewSelected) {
        const QPointF target = m_segments[index]->center();
        // If the control goes away before the animation block runs, the weak holder makes that
        // block do nothing.
        QPointer<kit::View> holder(m_imgViewSelected);
        kit::View::animate(kSlideSeconds, [holder, target] {
            if (holder)
                holder->setCenter(target);
        });
    }
}

int HMSegmentControl::selectedIndex() const
{
    for (int i = 0; i < m_segments.size(); ++i) {
        if (m_segments[i]->isSelected())
            return i;
    }
    return -1;
}

void HMSegmentControl::onTap(kit::Button* button)
{
    // Senders that are not this control's buttons are ignored.
    const int index = m_segments.indexOf(button);
    if (index < 0)
        return;
    // Read before selectIndex overwrites it.
    const bool wasSelected = button->isSelected();
    const bool hasArrow = m_arrows[index] != SortNone;
    int order = SortNone;
    if (hasArrow) {
        // A tap on the selected sortable button flips its arrow. A first tap on an unselected one
        // keeps the arrow. With descending selected, a tap reports (i, 1), and the next tap
        // reports (i, 2).
        if (wasSelected) {
            const bool nowAscending = m_arrows[index] == SortDescending;
            setArrow(index, nowAscending);
        }
        order = m_arrows[index];
    }
    selectIndex(index);
    // Tapping an already selected button without an arrow selects nothing new and runs no
    // callback.
    if ((hasArrow || !wasSelected) && callbackBlock) {
        const Callback callback = callbackBlock; // the closure may replace itself
        callback(index, order);
    }
}
