/*
 * Keeps one empty-list picture for the whole process and moves it between scroll views: showing
 * adds it, centred, to the given view, and hiding takes it out of whichever view holds it.
 */
#include "App/Table/ScrollViewKXExtent.h"

#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/ScrollView.h"

#include <QPointer>

namespace ScrollViewKXExtentDetail {

// Goes when the list that holds it is destroyed; the next showNoDataView makes a new one.
QPointer<kit::ImageView>& sharedView()
{
    static QPointer<kit::ImageView> view;
    return view;
}

} // namespace ScrollViewKXExtentDetail

void ScrollViewKXExtent::showNoDataView(kit::ScrollView* scrollView)
{
    if (!scrollView)
        return;
    QPointer<kit::ImageView>& view = ScrollViewKXExtentDetail::sharedView();
    if (!view)
        view = new kit::ImageView(kit::ImageCache::imageNamed(kPictureName));
    scrollView->addSubview(view);
    // Centred at half the width and height; a 320 by 480 list puts the picture's centre at (160,
    // 240).
    view->setCenter(QPointF(scrollView->width() / 2, scrollView->height() / 2));
}

void ScrollViewKXExtent::hideNoDataView(kit::ScrollView* scrollView)
{
    // The argument is ignored; the picture leaves whatever view holds it.
    Q_UNUSED(scrollView);
    if (kit::ImageView* view = ScrollViewKXExtentDetail::sharedView())
        view->removeFromSuperview();
}

kit::ImageView* ScrollViewKXExtent::noDataView()
{
    return ScrollViewKXExtentDetail::sharedView();
}
