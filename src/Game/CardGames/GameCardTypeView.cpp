/*
 * Builds the type badge at the background picture's size, with the type picture centred on it.
 * refreshType swaps the type picture. Once addConstraintForSubviews has been called, each layout
 * pass refits both pictures to the badge's current frame.
 */
#include "Game/CardGames/GameCardTypeView.h"

#include "kit/ImageCache.h"
#include "kit/ImageView.h"

GameCardTypeView* GameCardTypeView::viewWithType(const QString& imageName)
{
    if (imageName.isEmpty())
        return nullptr;
    return new GameCardTypeView(imageName);
}

GameCardTypeView::GameCardTypeView(const QString& imageName) : m_typeName(imageName)
{
    const QImage background = kit::ImageCache::imageNamed(kBackgroundImage);
    // The badge starts at (0, 0) and the caller places it.
    setFrame(QRectF(QPointF(0, 0), kit::ImageView::pointSize(background)));
    m_backgroundView = new kit::ImageView(background, this);
    m_backgroundView->sizeToFit();
    m_backgroundView->setCenter(boundsCenter());
    m_typeView = new kit::ImageView(kit::ImageCache::imageNamed(imageName), this);
    m_typeView->sizeToFit();
    m_typeView->setCenter(m_backgroundView->center());
}

void GameCardTypeView::refreshType(const QString& imageName)
{
    if (imageName.isEmpty())
        return;
    m_typeName = imageName;
    m_typeView->setImage(kit::ImageCache::imageNamed(imageName));
    setNeedsLayout();
}

void GameCardTypeView::addConstraintForSubviews()
{
    // m_pinned is never cleared, so from here on every layout pass refits the pictures.
    m_pinned = true;
    setNeedsLayout();
}

void GameCardTypeView::layoutSubviews()
{
    // Before pinning, the frames set in the constructor stay as they are.
    if (!m_pinned)
        return;
    // Placed by the layout, the type picture takes its own size (the picture's) and stays centred.
    m_backgroundView->setFrame(bounds());
    m_typeView->sizeToFit();
    m_typeView->setCenter(boundsCenter());
}
