#pragma once
#include "kit/View.h"

#include <functional>

namespace kit {

// A row of page dots, the current one highlighted. A tap on the left or right half steps one page back or
// forward and tells onValueChanged.
class PageControl : public View {
    Q_OBJECT
public:
    static constexpr qreal kDotSize = 7;
    static constexpr qreal kDotSpacing = 9;

    explicit PageControl(const QRectF& frame = QRectF(), View* superview = nullptr);

    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    QColor pageIndicatorTintColor() const { return m_dotColor; }
    void setPageIndicatorTintColor(const QColor& color);
    QColor currentPageIndicatorTintColor() const { return m_currentColor; }
    void setCurrentPageIndicatorTintColor(const QColor& color);

    std::function<void(int page)> onValueChanged;

    // Width of the dots of a number of pages, and the control's usual height.
    static QSizeF sizeForNumberOfPages(int pages);
    QSizeF sizeThatFits(const QSizeF& size) const override { return sizeForNumberOfPages(m_pages); }
    bool blocksAncestorTaps() const override { return true; }
    void touchesBegan(const Touch& touch) override {}
    void touchesMoved(const Touch& touch) override {}
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override {}

protected:
    void draw(QPainter* painter, const QRectF& rect) override;
    bool hasContent() const override { return true; }

private:
    void updateHidden();

    int m_pages = 0;
    int m_current = 0;
    bool m_hidesForSinglePage = false;
    QColor m_dotColor {255, 255, 255, 80};
    QColor m_currentColor {Qt::white};
};

} // namespace kit
