/*
 * Runs the pager: setup() lays the scroll view out as one page or as three (left cover, room
 * content, right cover) and finds currentIndex. At a drag start the pan velocity picks a
 * direction, and handleMove() uses getLiveIndex() and checkAnchorIsLive() to store the next
 * eligible anchor in preIndex and load its cover into the outer page the swipe reveals. Reaching
 * an outer page makes loadData() re-add the pages and set pageChanged. When deceleration ends,
 * currentIndex takes preIndex, MoveCompletion is called and the pager snaps back to its middle
 * page.
 */
#include "Live/LiveGestureControlView.h"

#include "App/Model/ZVLiveItem.h"
#include "Service/ServiceClient.h"
#include "Utils/KXExtent.h"
#include "kit/GestureRecognizer.h"
#include "kit/ImageView.h"
#include "kit/ModelMapping.h"

LiveGestureControlView::LiveGestureControlView(const QRectF& frame, kit::View* superview) : KXView(frame, superview)
{
    // At most three pages: left cover, room content, right cover.
    m_curlViews.reserve(3);
    m_scrollView = new kit::ScrollView(bounds(), this);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->alwaysBounceHorizontal = true;
    m_scrollView->showsHorizontalScrollIndicator = false;
    m_scrollView->showsVerticalScrollIndicator = false;
    m_scrollView->setDelegate(this);
}

LiveGestureControlView::~LiveGestureControlView()
{
    // Detaches the delegate before this object is gone, so no scroll callback reaches a
    // half-destroyed view.
    if (m_scrollView)
        m_scrollView->setDelegate(nullptr);
}

QString LiveGestureControlView::roomNameForAnchor(const ZVLiveItem* item)
{
    // A missing item or member info gives an empty member id, and the name is still built from the
    // format.
    const QString memberId = item && item->live_member_info ? item->live_member_info->member_id() : QString();
    return kRoomNameFormat.arg(memberId);
}

void LiveGestureControlView::setup()
{
    const qreal w = width();
    const qreal h = height();
    // The page list is rebuilt from scratch on each call.
    m_curlViews.clear();
    if (anchors.size() < 2) {
        if (m_mainView) {
            m_mainView->setFrame(QRectF(0, 0, w, h));
            m_curlViews.append(m_mainView);
        }
        m_scrollView->setContentSize(QSizeF(w, h));
        m_scrollView->setContentOffset(QPointF(0, 0));
    } else {
        // Three pages wide, opened on the middle one: with a 400-point width the content is 1200
        // wide and the offset is 400.
        m_scrollView->setContentSize(QSizeF(3 * w, h));
        m_scrollView->setContentOffset(QPointF(w, 0));
        // Covers go at x 0 and 2w, and the room content is inserted between them, so curlViews
        // becomes [left, main, right].
        for (const qreal x : {qreal(0), 2 * w}) {
            auto* page = new kit::ImageView(QRectF(x, 0, w, h), m_scrollView);
            page->setContentMode(kit::ContentMode::ScaleAspectFill);
            page->setClipsToBounds(true);
            page->setBackgroundColor(Qt::black);
            m_curlViews.append(page);
        }
        if (m_mainView) {
            m_curlViews.insert(1, m_mainView);
            m_mainView->setCenter(QPointF(w + w / 2, h / 2));
        }
        for (qsizetype i = 0; i < anchors.size(); ++i) {
            const ZVLiveItem* item = anchors.at(i);
            const QString memberId = item && item->live_member_info ? item->live_member_info->member_id() : QString();
            // The anchor on screen is the first one whose member id has a leading integer equal to
            // currentAnchorId; if none matches, currentIndex keeps its old value.
            if (!memberId.isEmpty() && kit::ModelMapping::leadingInteger(memberId) == currentAnchorId) {
                currentIndex = i;
                break;
            }
        }
    }
    if (m_mainView)
        m_scrollView->addSubview(m_mainView);
}

bool LiveGestureControlView::checkAnchorIsLive(qint64 index) const
{
    // An index out of range is never live.
    if (index < 0 || anchors.isEmpty() || index >= anchors.size())
        return false;
    const QString room = roomNameForAnchor(anchors.at(index));
    const ServiceClient* client = ServiceClient::sharedInstance();
    // Both the live flag and the game are read from the service client's room state at the moment
    // of the call.
    return client->isLiveForRoom(room) && quint64(client->gameIdForRoom(room)) == gameId;
}

qint64 LiveGestureControlView::getLiveIndex(qint64 start, bool right) const
{
    // A negative start is handed back unchanged.
    if (start < 0)
        return start;
    const qint64 count = anchors.size();
    if (count == 0)
        return -1;
    qint64 index = start;
    for (;;) {
        // right walks towards the start of the list. With 5 anchors, start 1 and right, the walk
        // is 0, 4, 3, 2; coming back to 1 means no anchor is eligible and gives -1.
        index += right ? -1 : 1;
        if (index < 0)
            index = count - 1;
        else if (index >= count)
            index = 0;
        if (index == start)
            return -1;
        if (checkAnchorIsLive(index))
            return index;
    }
}

void LiveGestureControlView::handleMove(bool right)
{
    if (anchors.isEmpty()) {
        preIndex = -1;
        return;
    }
    // preIndex is -1 when no other anchor is eligible; the swipe then changes no anchor.
    preIndex = getLiveIndex(currentIndex, right);
    if (preIndex < 0 || preIndex >= anchors.size())
        return;
    // A rightward swipe reveals the left page (0) and a leftward one the right page (2); the
    // single-page layout has neither.
    const qsizetype page = right ? 0 : 2;
    if (page >= m_curlViews.size())
        return;
    if (auto* cover = qobject_cast<kit::ImageView*>(m_curlViews.at(page).data())) {
        const ZVLiveItem* item = anchors.at(preIndex);
        KXExtent::showWebImageWithURL(cover, item ? item->live_cover : QString());
    }
}

void LiveGestureControlView::loadData()
{
    // Only a swipe that found an anchor swaps pages.
    if (preIndex < 0)
        return;
    // scrollViewDidEndDecelerating needs this mark before it switches anchors.
    pageChanged = true;
    const QList<kit::View*> subviews = m_scrollView->subviews();
    for (kit::View* view : subviews)
        view->removeFromSuperview();
    const qreal w = width();
    const qreal h = height();
    // Puts each page back at i times the width, so the room content is the middle page again.
    for (qsizetype i = 0; i < m_curlViews.size(); ++i) {
        if (kit::View* view = m_curlViews.at(i)) {
            view->setFrame(QRectF(qreal(i) * w, 0, w, h));
            m_scrollView->addSubview(view);
        }
    }
}

void LiveGestureControlView::scrollViewWillBeginDragging(kit::ScrollView* scrollView)
{
    pageChanged = false;
    // Positive velocity is a finger moving right.
    const qreal velocity = scrollView->panGestureRecognizer()->velocityInView(scrollView).x();
    if (velocity > 0)
        handleMove(true);
    else if (velocity < 0)
        handleMove(false);
    else
        preIndex = -1;
}

void LiveGestureControlView::scrollViewDidScroll(kit::ScrollView* scrollView)
{
    const qreal x = scrollView->contentOffset().x();
    // An offset of 0 or 2w means an outer page is fully in view.
    if (x >= 2 * width() || x <= 0)
        loadData();
}

void LiveGestureControlView::scrollViewDidEndDecelerating(kit::ScrollView* scrollView)
{
    if (preIndex >= 0 && pageChanged) {
        pageChanged = false;
        currentIndex = preIndex;
        if (!anchors.isEmpty() && MoveCompletion && currentIndex < anchors.size())
            MoveCompletion(anchors.at(currentIndex));
    }
    // Snaps back to the middle page without animation. This is skipped in the single-page layout,
    // whose content is only as wide as the view.
    if (scrollView->contentSize().width() > width())
        scrollView->setContentOffset(QPointF(width(), 0), false);
    preIndex = -1;
}
