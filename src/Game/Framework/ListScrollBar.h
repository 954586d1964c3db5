#pragma once
#include "kit/ScrollView.h"
#include "kit/View.h"

#include <QObject>
#include <QPointer>

// The scroll bar of a game pop-up's list, which says that more rows follow than are in sight: a faint track
// just right of the list, as high as it, and on it a thumb as long as the share of the list in sight and
// where that share lies. Both are hidden while every row is in sight. The list's owner calls place() once the
// list is loaded or laid out again, and each time it scrolls (from its scroll view delegate).
//
// The track and the thumb are views of the list's superview (made by the bar, owned by that superview); the
// bar itself is owned by the list.
class ListScrollBar : public QObject {
    Q_OBJECT
public:
    static constexpr qreal kWidth = 3;
    static constexpr qreal kGap = 3;
    static constexpr qreal kShortestThumb = 12;

    // gap: how far right of the list's right edge the track stands (a list near the screen's edge takes less).
    explicit ListScrollBar(kit::ScrollView* list, qreal gap = kGap);

    kit::View* track() const { return m_track; }
    kit::View* thumb() const { return m_thumb; }
    // Sizes and places the track and the thumb for the rows in sight, or hides them.
    void place();

private:
    QPointer<kit::ScrollView> m_list;
    qreal m_gap;
    QPointer<kit::View> m_track;
    QPointer<kit::View> m_thumb;
};
