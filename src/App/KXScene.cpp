/*
 * Sets up the scene base: layout flags at load, an appearance counter, message banners placed in
 * the navigation screen's view or its own, and at most one pull-to-refresh wrapper held by a
 * guarded pointer. startRefresh and stopRefreshAnimation do nothing until enablePushToRefresh has
 * made a wrapper. viewDidAppear resizes that wrapper to its scroll view's frame each time the
 * screen appears.
 */
#include "App/KXScene.h"

#include "App/MessageBanner.h"
#include "App/PushToBounceWrapper.h"
#include "Utils/Tools.h"

#include "kit/NavigationController.h"
#include "kit/ScrollView.h"

KXScene::KXScene(QObject* parent) : kit::ViewController(parent) {}

KXScene::~KXScene()
{
    // Only a wrapper that still exists is torn down here. The guarded pointer reads null once the
    // wrapper has been destroyed elsewhere.
    if (PushToBounceWrapper* wrapper = m_pushToBounceWrapper.data()) {
        m_pushToBounceWrapper = nullptr;
        wrapper->removeFromSuperview();
        delete wrapper;
    }
}

void KXScene::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    automaticallyAdjustsScrollViewInsets = false;
    extendedLayoutIncludesOpaqueBars = true;
    edgesForExtendedLayout = kit::RectEdgeNone;
    // A view that loads again starts counting its appearances from 0 again.
    m_appearCount = 0;
}

void KXScene::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    // Matches the wrapper's frame to the scroll view's on every appearance. Nothing happens before
    // enablePushToRefresh, or once the wrapper or its scroll view is gone.
    if (m_pushToBounceWrapper && m_pushToBounceWrapper->scrollView())
        m_pushToBounceWrapper->setFrame(m_pushToBounceWrapper->scrollView()->frame());
    ++m_appearCount;
}

void KXScene::showFailWithText(const QString& title, const QString& subTitle)
{
    Tools::showMessageWithTitle(title, subTitle, Tools::Error);
}

MessageBanner* KXScene::showMessageInViewControllerWithTitle(const QString& title, const QString& subTitle, int type)
{
    // Over the navigation bar: in the navigation screen's view when there is one.
    kit::NavigationController* nav = navigationController();
    kit::View* host = nav ? nav->view() : view();
    // Dismisses the banner this screen showed last, if it still exists, so at most one of this
    // screen's banners stands at a time.
    if (m_banner)
        m_banner->dismiss();
    // The banner is as wide as the view that hosts it.
    auto* banner = new MessageBanner(title, subTitle, type, host->width());
    m_banner = banner;
    banner->show(host);
    return banner;
}

void KXScene::enablePushToRefresh(kit::ScrollView* scrollView, std::function<void()> pushToBlock)
{
    if (!scrollView)
        return;
    // A second call replaces the earlier wrapper. Its animation is stopped and it is deleted on a
    // later event-loop pass rather than at once.
    if (PushToBounceWrapper* old = m_pushToBounceWrapper.data()) {
        old->stopLoadingAnimation();
        old->removeFromSuperview();
        old->deleteLater();
    }
    auto* wrapper = new PushToBounceWrapper(scrollView);
    m_pushToBounceWrapper = wrapper;
    view()->addSubview(wrapper);
    wrapper->pushToRefreshBlock = std::move(pushToBlock);
    // Only a scroll view that is a direct subview of this screen's view is raised above the
    // wrapper just added.
    if (scrollView->superview() == view())
        view()->bringSubviewToFront(scrollView);
}

void KXScene::startRefresh()
{
    if (m_pushToBounceWrapper)
        m_pushToBounceWrapper->startLoadingAnimation();
}

void KXScene::stopRefreshAnimation()
{
    if (m_pushToBounceWrapper)
        m_pushToBounceWrapper->stopLoadingAnimation();
}
