/*
 * Shows an endless image carousel on three pages (left, middle and right) in a paging scroll view
 * that is snapped back to the middle after every move. m_sIndex is the data index shown in the
 * middle. fillPages shifts it by step minus 1, reloads all three pages with wraparound and resets
 * the offset to one page width. A repeating timer scrolls to the right page and, after a delay,
 * fills with step 2. A user swipe ends in scrollViewDidEndDecelerating, which reads the step from
 * the offset. The timer runs only while it is wanted and the view is attached and visible.
 */
#include "App/Views/OPARUAdView.h"

#include "kit/Clock.h"
#include "kit/ImageCache.h"
#include "kit/GestureRecognizer.h"
#include "kit/ImageView.h"
#include "kit/PageControl.h"
#include "kit/Timer.h"

#include <QUrl>
#include <cmath>

OPARUAdView::OPARUAdView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    const qreal w = width(), h = height();
    m_bgImageView = new kit::ImageView(bounds(), this);

    m_scrollView = new kit::ScrollView(bounds(), this);
    m_scrollView->setDelegate(this);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->showsHorizontalScrollIndicator = false;
    m_scrollView->setBounces(false);

    // The tags let fillPages find the pages through viewWithTag rather than through stored
    // pointers.
    const int tags[] = {kLeftPageTag, kMiddlePageTag, kRightPageTag};
    for (int i = 0; i < 3; ++i) {
        auto* page = new kit::ImageView(QRectF(i * w, 0, w, h), m_scrollView);
        page->setTag(tags[i]);
        page->setClipsToBounds(true);
        page->setUserInteractionEnabled(true);
        QPointer<OPARUAdView> self(this);
        page->addGestureRecognizer(new kit::TapGestureRecognizer([self](kit::GestureRecognizer*) {
            if (self)
                self->pageTapped();
        }));
    }

    m_pageControl = new kit::PageControl(QRectF(), this);
    m_pageControl->setUserInteractionEnabled(false);

    m_timer = new kit::Timer(this);
    m_timer->setInterval(kIntervalMs);
    m_timer->setRepeats(true);
    QPointer<OPARUAdView> self(this);
    m_timer->setCallback([self] {
        if (self)
            self->timerFired();
    });
}

OPARUAdView::~OPARUAdView()
{
    // Detaches the delegate, stops the timer and cancels pending delayed fills keyed to this view,
    // so none arrive after destruction.
    m_scrollView->setDelegate(nullptr);
    m_timer->stop();
    kit::Clock::shared().cancelAll(this);
}

RUAdViewDelegate* OPARUAdView::delegate() const
{
    return m_delegate.get();
}

void OPARUAdView::setDelegate(RUAdViewDelegate* delegate)
{
    m_delegate.set(delegate);
}

int OPARUAdView::numberInAdView(OPARUAdView* adView) const
{
    // A null adView counts as zero, which makes reloadData and fillPages return early.
    return adView ? int(adView->m_data.size()) : 0;
}

QString OPARUAdView::imageUrlInAdView(OPARUAdView* adView, int index) const
{
    // QList::value returns an empty string for an index out of range.
    return adView ? adView->m_data.value(index) : QString();
}

kit::ImageView* OPARUAdView::pageView(int tag) const
{
    return qobject_cast<kit::ImageView*>(m_scrollView->viewWithTag(tag));
}

bool OPARUAdView::isTimerRunning() const
{
    return m_timer->isValid();
}

void OPARUAdView::reloadData()
{
    const int count = numberInAdView(this);
    // With no data nothing is touched, and the pages keep whatever images they had.
    if (count == 0)
        return;
    // Reset to 0; fillPages(1) then keeps it at 0, since the shift is step minus 1.
    m_sIndex = 0;
    // With a single image no page control, content size or timer is set up.
    if (count > 1) {
        m_pageControl->setFrame(QRectF(0, height() - kPageControlHeight, count * kPageControlWidthPerPage,
                                       kPageControlHeight));
        m_pageControl->setNumberOfPages(count);
        m_scrollView->setContentSize(QSizeF(3 * width(), height()));
        startTimer();
    }
    fillPages(1);
}

void OPARUAdView::fillPages(int step)
{
    const int count = numberInAdView(this);
    if (count == 0)
        return;
    // The double modulo keeps a negative shift in range, since C++ % keeps the sign: count 5,
    // index 0, step 0 gives ((-1) % 5 + 5) % 5 = 4.
    m_sIndex = ((m_sIndex + step - 1) % count + count) % count;
    // The neighbours wrap at both ends; with one image both neighbours are index 0.
    const int before = m_sIndex == 0 ? count - 1 : m_sIndex - 1;
    const int after = m_sIndex == count - 1 ? 0 : m_sIndex + 1;
    const std::pair<int, int> pages[] = {{kLeftPageTag, before}, {kMiddlePageTag, m_sIndex}, {kRightPageTag, after}};
    for (const auto& [tag, index] : pages) {
        if (kit::ImageView* page = pageView(tag))
            page->setImageWithURL(QUrl(imageUrlInAdView(this, index)),
                                  m_placeholderName.isEmpty() ? QImage() : kit::ImageCache::imageNamed(m_placeholderName));
    }
    m_pageControl->setCurrentPage(m_sIndex);
    // Snapped without animation, so the next swipe has a page ready on each side.
    m_scrollView->setContentOffset(QPointF(width(), 0), false);
}

void OPARUAdView::startTimer()
{
    // m_timerWanted keeps the intent across detach and hide. Stopping first makes the interval
    // count from now.
    m_timerWanted = true;
    m_timer->stop();
    updateTimer();
}

void OPARUAdView::updateTimer()
{
    const bool canRun = m_timerWanted && superview() && isVisible();
    if (!canRun)
        m_timer->stop();
    else if (!m_timer->isValid())
        m_timer->start();
}

void OPARUAdView::timerFired()
{
    // The pages are refilled and re-centred only after kFillDelayMs, not as soon as the scroll
    // starts.
    m_scrollView->setContentOffset(QPointF(2 * width(), 0), true);
    QPointer<OPARUAdView> self(this);
    // Keyed by this view, so the destructor's cancelAll drops it.
    kit::Clock::shared().afterDelay(this, kFillDelayMs, [self] {
        if (self)
            self->fillPages(2);
    });
}

void OPARUAdView::pageTapped()
{
    if (RUAdViewDelegate* d = delegate())
        d->adView(this, m_sIndex);
}

void OPARUAdView::scrollViewDidEndDecelerating(kit::ScrollView* scrollView)
{
    // A user swipe restarts the timer's interval.
    startTimer();
    // An offset of 0 gives step 0 (back one), one width gives 1 (no change) and two widths give 2
    // (forward one). A zero width falls back to 1.
    const int step = width() > 0 ? int(std::lround(scrollView->contentOffset().x() / width())) : 1;
    fillPages(step);
}

void OPARUAdView::willMoveToSuperview(kit::View* newSuperview)
{
    kit::View::willMoveToSuperview(newSuperview);
    // Every attach reloads, which resets the carousel to the first image.
    if (newSuperview)
        reloadData();
}

void OPARUAdView::didMoveToSuperview()
{
    kit::View::didMoveToSuperview();
    // After a removal superview() is null, so updateTimer stops the timer. After an attach it may
    // start it.
    updateTimer();
}

QVariant OPARUAdView::itemChange(GraphicsItemChange change, const QVariant& value)
{
    const QVariant result = kit::View::itemChange(change, value);
    // The null check covers changes that arrive before the constructor creates the timer.
    if (change == ItemVisibleHasChanged && m_timer)
        updateTimer();
    return result;
}

void OPARUAdView::setIntervalMs(qint64 ms)
{
    m_timer->setInterval(ms);
}
