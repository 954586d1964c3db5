#pragma once
#include "kit/View.h"
#include "kit/WeakDelegate.h"

#include <QPointer>
#include <vector>

namespace kit {

class Carousel;

// The views of a carousel. viewForItem gets a view of an earlier call to fill again (or nullptr) and returns
// the view to show; the carousel owns it and asks again when its own size changed. A data source that is a QObject is dropped when it is destroyed.
class CarouselDataSource {
public:
    virtual ~CarouselDataSource() = default;
    virtual int numberOfItems(Carousel* carousel) = 0;
    virtual View* viewForItem(Carousel* carousel, int index, View* reusingView) = 0;
};

// A row of items, each as wide as the carousel, side by side (the linear layout). scrollOffset is in items:
// item i stands at x = (i - scrollOffset) * width. With wrap on, the first item follows the last one again.
// With autoscroll set (items per second) the offset moves by itself on kit::Clock frames while the carousel
// is in a window: a negative value moves the items from the trailing edge towards the leading one.
class Carousel : public View {
    Q_OBJECT
public:
    explicit Carousel(const QRectF& frame = QRectF(), View* superview = nullptr);
    ~Carousel() override;

    CarouselDataSource* dataSource() const { return m_dataSource.get(); }
    void setDataSource(CarouselDataSource* dataSource);

    bool wrapEnabled = false;
    bool pagingEnabled = false;
    bool scrollEnabled = true;

    qreal autoscroll() const { return m_autoscroll; }
    void setAutoscroll(qreal itemsPerSecond);
    qreal scrollOffset() const { return m_offset; }
    void setScrollOffset(qreal offset);

    int numberOfItems() const { return m_count; }
    // The index of the item at the leading edge (-1 without items).
    int currentItemIndex() const;
    // The item views shown now, leading first.
    QList<View*> visibleItemViews() const;

    void reloadData();
    void layoutSubviews() override;

protected:
    void didMoveToWindow() override;

private:
    struct Slot {
        QPointer<View> view;
        int index = -1;
    };
    void updateFrames();
    void updateMotion();
    qreal normalized(qreal offset) const;

    WeakDelegate<CarouselDataSource> m_dataSource;
    int m_count = 0;
    qreal m_offset = 0;
    qreal m_autoscroll = 0;
    int m_frameCallback = 0;
    qint64 m_lastFrameMs = -1;
    std::vector<Slot> m_slots;
    QSizeF m_laidOutSize;
};

} // namespace kit
