/*
 * Shows the first-launch guide as a horizontally paged scroll view of full-screen image pages,
 * with page dots over a dark strip, a skip button and an enter button. viewDidLoad lays everything
 * out from the screen size and makes one image view per picture name, loading only the pictures
 * holdPicturesNear picks. Each scroll event re-runs holdPicturesNear, and a resting offset updates
 * the dots and, on the last page, swaps the controls for the enter button. Both buttons call
 * enter().
 */
#include "App/GuideViewController.h"

#include "Utils/AppColor.h"
#include "App/AppDelegate.h"
#include "App/KXMainButton.h"
#include "App/PushToBounceWrapper.h"
#include "App/SceneMap.h"

#include "kit/ActivityIndicator.h"
#include "kit/Application.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/NavigationController.h"
#include "kit/PageControl.h"
#include "kit/Window.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

GuideViewController::GuideViewController(QObject* parent) : KXScene(parent) {}

GuideViewController::~GuideViewController()
{
    // Detaching the delegate keeps a scroll view that is still alive from calling back into this
    // destroyed controller.
    if (isViewLoaded() && scrollview)
        scrollview->setDelegate(nullptr);
}

void GuideViewController::viewDidLoad()
{
    KXScene::viewDidLoad();
    if (kit::NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(true, false);

    // Proportions of a 320 x 568 design, scaled to the screen.
    const QSizeF screen = kit::Application::shared().screenSize();
    const qreal W = screen.width();
    const qreal H = screen.height();
    const int pages = int(m_imageArray.size());
    // The first page's picture decodes from now on, beside the rest of the launch, rather than from the
    // first frame on; the guide shows once, so no decoded copy is kept for the next launch.
    kit::ImageCache::preloadNamed({m_imageArray.value(0)}, kit::Window::shownPixelRatio(),
                                  kit::ImageCache::DecodedCopy::None);

    scrollview = new kit::ScrollView(QRectF(0, 0, W, H));
    scrollview->setContentSize(QSizeF(W * pages, H));
    scrollview->setPagingEnabled(true);
    scrollview->setBounces(false);
    scrollview->showsHorizontalScrollIndicator = false;
    scrollview->showsVerticalScrollIndicator = false;
    scrollview->setDelegate(this);
    m_pages.clear();
    for (int i = 0; i < pages; ++i) {
        auto* page = new kit::ImageView(QRectF(i * W, 0, W, H), scrollview);
        // Pictures of another shape than the screen fill it and are cropped, never stretched.
        page->setContentMode(kit::ContentMode::ScaleAspectFill);
        page->setClipsToBounds(true);
        m_pages.append(page);
    }
    // The first frame shows the launch picture over the guide: the pages decode after it.
    holdPicturesNear(0);

    // Example on a 320 x 568 screen: the dots sit at y 531, 15 high; the strip behind them starts
    // at y 526, is 25 high and has fully round ends.
    pageControl = new kit::PageControl(QRectF(0, H * 531 / 568, W, H * 15 / 568));
    pageControl->setNumberOfPages(pages);
    pageControl->setCurrentPage(0);
    pageControl->setPageIndicatorTintColor(AppColor::lightGrayColor());
    pageControl->setCurrentPageIndicatorTintColor(Qt::white);

    const qreal stripWidth = W * 200 / 568;
    const qreal stripHeight = H * 25 / 568;
    shadowLable = new kit::Label(QRectF(W / 2 - stripWidth / 2, H * 526 / 568, stripWidth, stripHeight));
    shadowLable->setBackgroundColor(AppColor::blackColor(qRound(255 * 0.2)));
    shadowLable->setCornerRadius(stripHeight / 2, true);

    view()->addSubview(scrollview);
    view()->addSubview(pageControl);
    view()->addSubview(shadowLable);

    // Added when the last page shows.
    entryBut = new KXMainButton(QRectF(0, H * 470 / 568, W * 140 / 320, H * 35 / 568));
    // The controller owns the button because it stays outside the view hierarchy until the last
    // page shows.
    entryBut->setParent(this);
    entryBut->setCenter(QPointF(W / 2, entryBut->center().y()));
    entryBut->setTitle(kEnterTitle);
    entryBut->setTitleColor(Qt::white);
    entryBut->titleLabel()->setFont(kit::Font::systemFont(20));
    entryBut->setBackgroundColor(Qt::transparent);
    entryBut->setBorder(AppColor::lightGrayColor(), 1);
    entryBut->setCornerRadius(10);
    entryBut->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button*) { enter(); }, this);

    // On a 320-wide screen the skip button is 50 by 25 at x 260, 10 points from the right edge.
    jumpButton = new kit::Button(QRectF(W - W * 60 / 320, 6, W * 50 / 320, W * 25 / 320));
    jumpButton->setCornerRadius(6);
    jumpButton->titleLabel()->setFont(kit::Font::systemFont(15));
    jumpButton->setTitle(kSkipTitle);
    jumpButton->setTitleColor(Qt::white);
    jumpButton->setBackgroundColor(AppColor::blackColor(qRound(255 * 0.5)));
    jumpButton->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button*) { enter(); }, this);
    view()->addSubview(jumpButton);
}

void GuideViewController::holdPicturesNear(qreal offset, bool viewAnswered)
{
    const qreal width = kit::Application::shared().screenSize().width();
    if (width <= 0)
        return;
    // The pages in view: one at rest, two while the user swipes between them. Their neighbours are asked for
    // once the pictures in view are in: a swipe finds them ready, and their decoding does not compete with
    // the pictures on the screen.
    const int first = int(std::floor(offset / width));
    const int last = int(std::ceil(offset / width));
    bool viewShown = true;
    for (int i = std::max(first, 0); i <= last && i < int(m_pages.size()); ++i)
        viewShown = viewShown && !m_pages.at(i)->image().isNull();
    // Neighbours wait until every page in view has a picture, or until a loading callback reports
    // back with viewAnswered.
    viewShown = viewShown || viewAnswered;
    QPointer<GuideViewController> self(this);
    for (int i = 0; i < int(m_pages.size()); ++i) {
        kit::ImageView* page = m_pages.at(i);
        const bool near = i >= first - 1 && i <= last + 1;
        const bool inView = i >= first && i <= last;
        // Pages that are not near drop their picture; a page that has one or is already waiting is
        // left alone, so each picture is asked for once.
        if (!near)
            page->setImage(QImage());
        else if (!page->image().isNull() || page->isWaitingForPicture())
            continue;
        else if (inView && !viewAnswered)
            page->setImageNamedLater(m_imageArray.value(i), kit::ImageView::Keeping::ShownOnce, [self] {
                // The controller or its scroll view may be gone by the time the picture arrives.
                if (self && self->scrollview)
                    self->holdPicturesNear(self->scrollview->contentOffset().x(), true);
            });
        else if (!inView && viewShown)
            page->setImageNamedLater(m_imageArray.value(i), kit::ImageView::Keeping::ShownOnce);
    }
}

void GuideViewController::scrollViewDidScroll(kit::ScrollView* scrollView)
{
    holdPicturesNear(scrollView->contentOffset().x());
    const int width = int(kit::Application::shared().screenSize().width());
    const int offset = int(scrollView->contentOffset().x());
    if (width <= 0)
        return;
    // Offsets are truncated to whole points; any remainder means the view is between pages, so the
    // controls come back and the enter button goes.
    if (offset % width != 0) {
        pageControl->setHidden(false);
        shadowLable->setHidden(false);
        jumpButton->setHidden(false);
        if (entryBut->superview())
            entryBut->removeFromSuperview();
        return;
    }
    // Example: width 320 and offset 960 give page 3, the last one when there are four pictures.
    const int page = offset / width;
    pageControl->setCurrentPage(page);
    if (page != int(m_imageArray.size()) - 1)
        return;
    view()->addSubview(entryBut);
    jumpButton->setHidden(true);
    pageControl->setHidden(true);
    shadowLable->setHidden(true);
    // Each call that lands exactly on the last page starts the fade again from transparent.
    entryBut->setAlpha(0);
    QPointer<KXMainButton> button(entryBut);
    kit::View::animate(kEnterFadeSeconds, [button] {
        if (button)
            button->setAlpha(1);
    });
}

void GuideViewController::enter()
{
    // The window comes from the loaded view, then the application delegate's window, then the key
    // window; with none, nothing changes.
    kit::Window* window = isViewLoaded() ? view()->window() : nullptr;
    if (!window && AppDelegate::current())
        window = AppDelegate::current()->window();
    if (!window)
        window = kit::Window::keyWindow();
    if (window)
        window->setRootViewController(SceneMap::loginScene());
}
