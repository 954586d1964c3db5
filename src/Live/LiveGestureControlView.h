#pragma once
#include "kit/ImageView.h"
#include "App/KXView.h"
#include "kit/ScrollView.h"

#include <QList>
#include <QPointer>
#include <functional>

class ZVLiveItem;

// The full-screen pager of a viewer's room: the room's content is the middle page, the covers of the
// neighbouring anchors are the pages to the left and right. A swipe to the right leads to the previous live
// anchor of the same game in the list, a swipe to the left to the next one (wrapping at both ends); when a
// swipe ends on an outer page, MoveCompletion gets that anchor and the pager jumps back to its middle page,
// which the room has switched to the new anchor meanwhile. Anchors that are not live, or play another game,
// are skipped; who is live in which game is read from the game server's room variables at the moment of
// the drag. With fewer than two anchors the pager has one page and only bounces.
class LiveGestureControlView : public KXView, public kit::ScrollViewDelegate {
    Q_OBJECT
public:
    static inline const QString kRoomNameFormat = QStringLiteral("live_%1");

    explicit LiveGestureControlView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);
    ~LiveGestureControlView() override;

    // Set by the room before setup().
    QList<ZVLiveItem*> anchors;
    qint64 currentAnchorId = 0;
    // The game the neighbours must play; the room keeps it equal to the game on screen.
    quint64 gameId = 0;
    kit::View* mainView() const { return m_mainView; }
    void setMainView(kit::View* view) { m_mainView = view; }

    // Index in anchors of the anchor on screen, and of the one a swipe is heading to (-1: none).
    qint64 currentIndex = 0;
    qint64 preIndex = -1;
    bool pageChanged = false;

    // Builds the pages (see the class comment) and finds the anchor on screen by currentAnchorId.
    void setup();
    // The anchor at index is live in gameId.
    bool checkAnchorIsLive(qint64 index) const;
    // The next eligible anchor from start in that direction (right: towards the start of the list), or -1.
    qint64 getLiveIndex(qint64 start, bool right) const;
    // Steps of a swipe.
    void handleMove(bool right);
    void loadData();

    kit::ScrollView* scrollView() const { return m_scrollView; }
    const QList<QPointer<kit::View>>& curlViews() const { return m_curlViews; }

    // The anchor the viewer has swiped to.
    std::function<void(ZVLiveItem* item)> MoveCompletion;

    // The room name of an anchor on the game server.
    static QString roomNameForAnchor(const ZVLiveItem* item);

    // kit::ScrollViewDelegate
    void scrollViewWillBeginDragging(kit::ScrollView* scrollView) override;
    void scrollViewDidScroll(kit::ScrollView* scrollView) override;
    void scrollViewDidEndDecelerating(kit::ScrollView* scrollView) override;

private:
    QPointer<kit::View> m_mainView;
    QPointer<kit::ScrollView> m_scrollView;
    QList<QPointer<kit::View>> m_curlViews;
};
