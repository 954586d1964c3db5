/*
 * Builds a framed avatar: the frame picture, horned or plain, sets the view's size, and a square
 * UserView of kIconSize sits centred on it one point lower. setIconURL loads the avatar from the
 * app's own pictures when the name resolves to one, and otherwise by URL.
 */
#include "Game/CardGames/BullfightBullIconView.h"

#include "App/Views/UserView.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Resources.h"

BullfightBullIconView* BullfightBullIconView::iconView(bool haveBull)
{
    return new BullfightBullIconView(QRectF(), haveBull);
}

BullfightBullIconView::BullfightBullIconView(const QRectF& frame, bool haveBull)
{
    const QImage image = kit::ImageCache::imageNamed(haveBull ? kBullFrame : kPlainFrame);
    // Only the origin of the given frame is used, and the size is the picture's point size;
    // iconView passes an empty rect, so its views start at (0, 0).
    setFrame(QRectF(frame.topLeft(), kit::ImageView::pointSize(image)));
    m_frameImageView = new kit::ImageView(image, this);
    m_frameImageView->sizeToFit();
    m_frameImageView->setCenter(boundsCenter());
    m_icon = new UserView(QRectF(0, 0, kIconSize, kIconSize), this);
    // One point below the frame picture's centre.
    m_icon->setCenter(m_frameImageView->center() + QPointF(0, 1));
}

void BullfightBullIconView::setIconURL(const QString& url)
{
    // A picture of the application (the stand-in avatar of a player) is shown as it is.
    if (!url.isEmpty() && !kit::resourcePath(url).isEmpty()) {
        m_icon->imageView()->setImage(kit::ImageCache::imageNamed(url));
        return;
    }
    // Anything else, an empty string included, goes to the UserView's own URL loading.
    m_icon->setImageURL(url);
}
