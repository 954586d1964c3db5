/*
 * Keeps a row of tab items and shows each as an equal-width button. TabBarItem holds one item's
 * title, images and enabled flag and emits changed. TabBar connects that signal to refresh, which
 * rewrites every button's title, colour, image and alpha from the items and the selected index.
 * setItems replaces the items and calls rebuild, which makes one ItemButton per item slot, null
 * slots included. A tap goes to tapItem, which calls onTap only for an enabled item. The selection
 * is left for the caller to set through setSelectedIndex. Colours are copied from the shared
 * Appearance when the bar is built.
 */
#include "kit/TabBar.h"

#include "kit/Font.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

#include <QPainter>

namespace kit {

// ---- TabBarItem --------------------------------------------------------------------------------------------

TabBarItem::TabBarItem(const QString& title, const QImage& image, const QImage& selectedImage, QObject* parent)
    : QObject(parent), m_title(title), m_image(image), m_selectedImage(selectedImage)
{
}

void TabBarItem::setTitle(const QString& title)
{
    // Only the title skips an unchanged value. The other setters always emit changed.
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT changed();
}

void TabBarItem::setImage(const QImage& image, bool original)
{
    m_image = image;
    m_imageOriginal = original;
    Q_EMIT changed();
}

void TabBarItem::setSelectedImage(const QImage& image, bool original)
{
    m_selectedImage = image;
    m_selectedOriginal = original;
    Q_EMIT changed();
}

void TabBarItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    Q_EMIT changed();
}

// ---- TabBar ------------------------------------------------------------------------------------------------

namespace TabBarDetail {

constexpr qreal kImageSide = 30;
constexpr qreal kTitleHeight = 12;

// One item's button: the picture above the title.
class ItemButton : public View {
public:
    // The index is fixed for the button's life. rebuild replaces the buttons whenever the items
    // change.
    ItemButton(TabBar* bar, int index) : m_bar(bar), m_index(index)
    {
        image = new ImageView();
        image->setContentMode(ContentMode::Center);
        addSubview(image);
        title = new Label();
        title->setFont(Font::systemFont(10));
        title->setTextAlignment(TextAlignment::Center);
        addSubview(title);
    }
    bool blocksAncestorTaps() const override { return true; }
    void touchesBegan(const Touch&) override {}
    void touchesMoved(const Touch&) override {}
    void touchesCancelled(const Touch&) override {}
    void touchesEnded(const Touch& touch) override
    {
        // The bar is held through a QPointer, so a tap after the bar is gone does nothing.
        if (m_bar && pointInside(touch.locationInView(this)))
            m_bar->tapItem(m_index);
    }
    void layoutSubviews() override
    {
        const QRectF b = bounds();
        const bool hasTitle = !title->text().isEmpty();
        // With a title the image sits 4 points from the top. Without one it is centred: a height
        // of 49 gives (49 - 30) / 2 = 9.5.
        const qreal imageTop = hasTitle ? 4 : (b.height() - kImageSide) / 2;
        image->setFrame(QRectF((b.width() - kImageSide) / 2, imageTop, kImageSide, kImageSide));
        // The title's bottom sits 3 points above the button's bottom.
        title->setFrame(QRectF(0, b.height() - kTitleHeight - 3, b.width(), kTitleHeight));
        title->setHidden(!hasTitle);
    }
    ImageView* image = nullptr;
    Label* title = nullptr;

private:
    QPointer<TabBar> m_bar;
    int m_index;
};

} // namespace TabBarDetail

TabBar::Appearance& TabBar::appearance()
{
    // One Appearance for all bars. Changing it affects only bars built afterwards, because the
    // constructor copies it.
    static Appearance a;
    return a;
}

TabBar::TabBar(const QRectF& frame, View* superview) : View(frame, superview)
{
    const Appearance& a = appearance();
    m_tintColor = a.tintColor;
    m_unselectedTintColor = a.unselectedItemTintColor;
    m_barTintColor = a.barTintColor;
    m_translucent = a.translucent;
    // The hairline sits just above the bar's top edge.
    m_hairline = new View(QRectF(0, -0.5, frame.width(), 0.5));
    m_hairline->setBackgroundColor(QColor(0, 0, 0, 77));
    m_hairline->setUserInteractionEnabled(false);
    addSubview(m_hairline);
    setTranslucent(m_translucent);
}

TabBar::~TabBar()
{
    // Items are not owned by the bar and can outlive it, so their connections are cut here.
    for (const QMetaObject::Connection& c : m_connections)
        disconnect(c);
}

void TabBar::setTintColor(const QColor& color)
{
    m_tintColor = color;
    refresh();
}

void TabBar::setUnselectedItemTintColor(const QColor& color)
{
    m_unselectedTintColor = color;
    refresh();
}

void TabBar::setBarTintColor(const QColor& color)
{
    m_barTintColor = color;
    setTranslucent(m_translucent);
}

void TabBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    QColor bg = m_barTintColor;
    if (translucent)
        bg.setAlphaF(qMin<qreal>(bg.alphaF(), 0.94));
    else
        bg.setAlphaF(1);
    setBackgroundColor(bg);
}

QList<TabBarItem*> TabBar::items() const
{
    QList<TabBarItem*> out;
    // Deleted items are skipped, so the list can be shorter than the number of buttons.
    for (const QPointer<TabBarItem>& i : m_items)
        if (i)
            out.append(i);
    return out;
}

void TabBar::setItems(const QList<TabBarItem*>& items)
{
    for (const QMetaObject::Connection& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_items.clear();
    for (TabBarItem* item : items) {
        m_items.append(item);
        if (item)
            m_connections.append(connect(item, &TabBarItem::changed, this, &TabBar::refresh));
    }
    // A selection that is still in range is kept, even though the items behind it changed.
    if (m_selected >= m_items.size())
        m_selected = -1;
    rebuild();
}

void TabBar::setSelectedIndex(int index)
{
    // Any out-of-range index means no selection.
    m_selected = index >= 0 && index < m_items.size() ? index : -1;
    refresh();
}

void TabBar::tapItem(int index)
{
    // value gives null for an out-of-range index, and the QPointer gives null for a deleted item.
    TabBarItem* item = m_items.value(index);
    if (!item || !item->isEnabled())
        return;
    if (onTap)
        onTap(index);
}

void TabBar::rebuild()
{
    for (View* b : m_buttons) {
        b->removeFromSuperview();
        // deleteLater keeps a button whose tap handler is still running from being destroyed under
        // it.
        b->deleteLater();
    }
    m_buttons.clear();
    for (int i = 0; i < m_items.size(); ++i) {
        auto* b = new TabBarDetail::ItemButton(this, i);
        addSubview(b);
        m_buttons.append(b);
    }
    refresh();
    setNeedsLayout();
    // Lays out at once, so the new buttons have frames right away.
    layoutIfNeeded();
}

QImage TabBar::tinted(const QImage& image, const QColor& color)
{
    if (image.isNull())
        return image;
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    // SourceIn keeps each pixel's alpha and takes the colour, so a half-transparent pixel becomes
    // the tint at half alpha.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color);
    p.end();
    out.setDevicePixelRatio(image.devicePixelRatio());
    return out;
}

QImage TabBar::renderedImage(int index) const
{
    TabBarItem* item = m_items.value(index);
    if (!item)
        return QImage();
    const bool selected = index == m_selected;
    // When an item is selected, its selected image wins if it has one. The original flag leaves
    // that image untinted.
    if (selected && !item->selectedImage().isNull())
        return item->selectedImageIsOriginal() ? item->selectedImage() : tinted(item->selectedImage(), m_tintColor);
    if (item->imageIsOriginal())
        return item->image();
    // Otherwise the normal image is tinted by selection state, unless it is marked original.
    return tinted(item->image(), selected ? m_tintColor : m_unselectedTintColor);
}

QColor TabBar::titleColor(int index) const
{
    return index == m_selected ? m_tintColor : m_unselectedTintColor;
}

Label* TabBar::titleLabel(int index) const
{
    // m_buttons holds only ItemButtons made in rebuild, and value gives null out of range.
    auto* b = static_cast<TabBarDetail::ItemButton*>(m_buttons.value(index));
    return b ? b->title : nullptr;
}

ImageView* TabBar::imageView(int index) const
{
    auto* b = static_cast<TabBarDetail::ItemButton*>(m_buttons.value(index));
    return b ? b->image : nullptr;
}

void TabBar::refresh()
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        auto* b = static_cast<TabBarDetail::ItemButton*>(m_buttons[i]);
        TabBarItem* item = m_items.value(i);
        b->title->setText(item ? item->title() : QString());
        b->title->setTextColor(titleColor(i));
        b->image->setImage(renderedImage(i));
        // Disabled items show at half alpha. Null slots stay at full alpha.
        b->setAlpha(item && !item->isEnabled() ? 0.5 : 1);
        b->setNeedsLayout();
    }
}

void TabBar::layoutSubviews()
{
    const QRectF b = bounds();
    // The hairline follows the bar's width on resize.
    m_hairline->setFrame(QRectF(0, -0.5, b.width(), 0.5));
    const int n = int(m_buttons.size());
    if (n == 0)
        return;
    // Equal widths: 320 points across 4 buttons gives 80 each.
    const qreal w = b.width() / n;
    for (int i = 0; i < n; ++i)
        m_buttons[i]->setFrame(QRectF(i * w, 0, w, b.height()));
}

} // namespace kit
