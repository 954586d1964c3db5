#pragma once
#include "kit/ScrollView.h"
#include "kit/View.h"
#include "kit/WeakDelegate.h"

#include <QPointer>
#include <QStringList>

namespace kit {
class ImageView;
class PageControl;
class Timer;
}

class OPARUAdView;

// Taps on the carousel's pictures. A delegate that is a QObject is dropped when it is destroyed; any
// other delegate must outlive the carousel or be unset first.
class RUAdViewDelegate {
public:
    virtual ~RUAdViewDelegate() = default;
    // The picture of that index of the carousel's data was tapped.
    virtual void adView(OPARUAdView* adView, int didSelectIndex) {}
};

// An auto-scrolling carousel of network pictures: a paging scroll view of three pages that always comes
// back to the middle one, which shows picture sIndex between its neighbours (wrapping at both ends).
// With more than one picture a page control shows the position and a timer moves on every 4 s. The
// timer runs only while the carousel is in a view tree and not hidden (nor inside a hidden view); it is
// the carousel's child and never keeps it alive.
class OPARUAdView : public kit::View, public kit::ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr qint64 kIntervalMs = 4000;
    static constexpr qint64 kFillDelayMs = 400;
    static constexpr int kLeftPageTag = 10;
    static constexpr int kMiddlePageTag = 11;
    static constexpr int kRightPageTag = 12;
    static constexpr qreal kPageControlHeight = 25;
    static constexpr qreal kPageControlWidthPerPage = 15;

    explicit OPARUAdView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);
    ~OPARUAdView() override;

    RUAdViewDelegate* delegate() const;
    void setDelegate(RUAdViewDelegate* delegate);

    // Picture addresses.
    QStringList data() const { return m_data; }
    void setData(const QStringList& data) { m_data = data; }
    // The move-on interval (4 s unless set) and the named picture each page shows until its own has loaded.
    void setIntervalMs(qint64 ms);
    void setPlaceholderImageName(const QString& name) { m_placeholderName = name; }

    // Starts over at the first picture (nothing without pictures); also runs when the carousel is about to
    // move to a superview.
    void reloadData();

    int numberInAdView(OPARUAdView* adView) const;
    // The address of that picture (empty outside the data).
    QString imageUrlInAdView(OPARUAdView* adView, int index) const;

    int sIndex() const { return m_sIndex; }
    kit::ScrollView* scrollView() const { return m_scrollView; }
    kit::PageControl* pageControl() const { return m_pageControl; }
    kit::ImageView* bgImageView() const { return m_bgImageView; }
    kit::ImageView* pageView(int tag) const;
    kit::Timer* timer() const { return m_timer; }
    bool isTimerRunning() const;

    // kit::ScrollViewDelegate
    void scrollViewDidEndDecelerating(kit::ScrollView* scrollView) override;

protected:
    void willMoveToSuperview(kit::View* newSuperview) override;
    void didMoveToSuperview() override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void startTimer();
    void updateTimer();
    void timerFired();
    // step 0 goes back one picture, 1 stays, 2 goes forward one.
    void fillPages(int step);
    void pageTapped();

    QStringList m_data;
    QString m_placeholderName;
    kit::WeakDelegate<RUAdViewDelegate> m_delegate;

    kit::ImageView* m_bgImageView = nullptr;
    kit::ScrollView* m_scrollView = nullptr;
    kit::PageControl* m_pageControl = nullptr;
    kit::Timer* m_timer = nullptr;
    bool m_timerWanted = false;
    int m_sIndex = 0;
};
