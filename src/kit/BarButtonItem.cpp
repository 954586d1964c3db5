/*
 * Holds a navigation-bar button: a title, an image or a custom view, plus an action. The setters
 * store the new value and emit changed without comparing it to the old one, so the bar redraws
 * even for an equal value. trigger is the tap path.
 */
#include "kit/BarButtonItem.h"

#include "kit/View.h"

namespace kit {

BarButtonItem::BarButtonItem(const QString& title, std::function<void()> act, QObject* parent)
    : QObject(parent), action(std::move(act)), m_title(title)
{
}

BarButtonItem::BarButtonItem(const QImage& image, std::function<void()> act, QObject* parent)
    : QObject(parent), action(std::move(act)), m_image(image)
{
}

BarButtonItem::BarButtonItem(View* customView, QObject* parent) : QObject(parent), m_customView(customView) {}

BarButtonItem::~BarButtonItem()
{
    // A custom view that no bar shows any more goes with its item.
    if (m_customView && !m_customView->superview())
        delete m_customView.data();
}

void BarButtonItem::setTitle(const QString& title)
{
    m_title = title;
    Q_EMIT changed();
}

void BarButtonItem::setImage(const QImage& image)
{
    m_image = image;
    Q_EMIT changed();
}

void BarButtonItem::setStyle(Style style)
{
    m_style = style;
    Q_EMIT changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    Q_EMIT changed();
}

void BarButtonItem::setTintColor(const QColor& color)
{
    m_tintColor = color;
    Q_EMIT changed();
}

void BarButtonItem::trigger()
{
    // Does nothing when disabled or when no action is set.
    if (m_enabled && action)
        action();
}

} // namespace kit
