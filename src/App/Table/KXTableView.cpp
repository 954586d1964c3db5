/*
 * A table view with a pull header and an empty-list picture made lazily, deleted by the table only
 * while it is outside the table.
 */
#include "App/Table/KXTableView.h"

#include "App/Table/ScrollViewKXExtent.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/RefreshHeader.h"

KXTableView::KXTableView(const QRectF& frame, kit::TableViewStyle style, kit::View* superview)
    : kit::TableView(frame, style, superview)
{
}

KXTableView::~KXTableView()
{
    // A picture that is not in the table has no other owner.
    if (m_imageView && !m_imageView->superview())
        delete m_imageView;
}

kit::ImageView* KXTableView::imageView()
{
    // The QPointer turns null if the picture is destroyed elsewhere, and a new one is then made
    // here.
    if (!m_imageView)
        m_imageView = new kit::ImageView(kit::ImageCache::imageNamed(ScrollViewKXExtent::kPictureName));
    return m_imageView;
}

void KXTableView::addHeaderWithBlock(std::function<void()> block)
{
    setRefreshHeader(new kit::RefreshHeader(std::move(block)));
}

void KXTableView::stopAllRefresh()
{
    if (kit::RefreshHeader* header = refreshHeader())
        header->endRefreshing();
}

void KXTableView::showEmptyDataView()
{
    kit::ImageView* picture = imageView();
    addSubview(picture);
    // Centred on the table's own width and height, not on its scrolled content.
    picture->setCenter(QPointF(width() / 2, height() / 2));
}

void KXTableView::hideEmptyDataView()
{
    if (m_imageView && m_imageView->superview())
        m_imageView->removeFromSuperview();
}
