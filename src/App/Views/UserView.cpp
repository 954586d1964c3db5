/*
 * Wraps a round, bordered image view that follows the view's bounds, loads avatars through
 * KXExtent with a placeholder, and adds a spinner only on the first startLoading.
 */
#include "App/Views/UserView.h"

#include "Utils/KXExtent.h"
#include "kit/ActivityIndicator.h"
#include "kit/ImageView.h"

UserView::UserView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    setBackgroundColor(Qt::transparent);
    m_imageView = new kit::ImageView(bounds(), this);
    m_imageView->setCornerRadius(width() / 2, true);
    m_imageView->setBorder(m_borderColor, kBorderWidth);
    m_imageView->setContentMode(kit::ContentMode::ScaleAspectFill);
}

void UserView::layoutSubviews()
{
    m_imageView->setFrame(bounds());
    // Rounding again on each layout keeps the image circular after a resize: a view 60 wide gets
    // radius 30.
    m_imageView->setCornerRadius(width() / 2);
    if (m_indicator)
        m_indicator->setCenter(boundsCenter());
}

void UserView::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    m_imageView->setBorderColor(color);
}

// The width goes straight to the image view and is not kept here, unlike the colour.
void UserView::setBorderWidth(qreal width)
{
    m_imageView->setBorderWidth(width);
}

void UserView::setImageURL(const QString& address)
{
    m_imageURL = address;
    KXExtent::showWebImageWithURL(m_imageView, address, kPlaceholder, {});
}

void UserView::startLoading()
{
    // m_indicator is a QPointer, so a spinner deleted elsewhere reads as null and a new one is
    // made.
    if (!m_indicator) {
        m_indicator = new kit::ActivityIndicator(kit::ActivityIndicator::Style::White, this);
        m_indicator->setCenter(boundsCenter());
    }
    m_indicator->startAnimating();
}

void UserView::stopLoading()
{
    if (m_indicator)
        m_indicator->stopAnimating();
}
