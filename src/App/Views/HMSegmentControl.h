#pragma once
#include "Utils/AppColor.h"
#include "kit/View.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSet>
#include <QStringList>
#include <functional>

namespace kit {
class Button;
}

// A row of equally wide title buttons of which at most one is selected.
//
// Plain style: 44 points high, red frame, white buttons turning red when selected; buttons whose index
// is in the ordered indexes carry a sort arrow that flips between descending and ascending on every tap
// of the selected button. Line style: 40 points high, clear buttons over an underline that slides to the
// selected button.
//
// A tap selects its button and runs callbackBlock with the index and the sort order (0 none, 1 ascending,
// 2 descending) when the button has an arrow or the selection changed.
class HMSegmentControl : public kit::View {
    Q_OBJECT
public:
    enum SortOrder { SortNone = 0, SortAscending = 1, SortDescending = 2 };
    using Callback = std::function<void(int selectedIndex, int sortOrder)>;

    static inline const QString kAscendingPicture = QStringLiteral("segment_asc_icon");
    static inline const QString kDescendingPicture = QStringLiteral("segment_desc_icon");
    static constexpr qreal kPlainHeight = 44;
    static constexpr qreal kLineHeight = 40;
    static constexpr double kSlideSeconds = 0.3;
    static QColor plainRed() { return AppColor::plainRedColor(); }

    // Plain style.
    HMSegmentControl(const QRectF& frame, const QStringList& segmentItems, const QSet<int>& orderedIndexes,
                     Callback triggeredBlock, kit::View* superview = nullptr);
    // Line style: selected and normal title colours and the underline colour (invalid colours take the
    // defaults: white, light grey 220 and white).
    static HMSegmentControl* initLineStyleWithFrame(const QRectF& frame, const QStringList& segmentItems,
                                                    const QColor& bSelect, const QColor& bNormal,
                                                    const QColor& lc, Callback triggeredBlock,
                                                    kit::View* superview = nullptr);

    // Marks exactly that button selected (and slides the underline there over 0.3 s); an index beyond
    // the buttons changes nothing. Runs no callback.
    void selectIndex(int index);
    // The selected button's index; -1 when none is selected.
    int selectedIndex() const;

    const QList<kit::Button*>& segmentsArray() const { return m_segments; }
    // The underline holder of the line style (nullptr in the plain style) and its line.
    kit::View* imgViewSelected() const { return m_imgViewSelected; }
    kit::View* underlineView() const { return m_underline; }
    // Sort order shown by the arrow of a button (SortNone for a button without arrow).
    int arrowOrderAt(int index) const;

    Callback callbackBlock;

    QImage normalBackgroundImage() const { return m_normalImage; }
    QImage highlightedBackgroundImage() const { return m_highlightedImage; }

    // Stored colours; they are read when the buttons are made.
    QColor buttonSelectColor;
    QColor buttonNormalColor;
    QColor lineNormalColor;
    QColor lineSelectColor;

private:
    explicit HMSegmentControl(const QRectF& frame, kit::View* superview);
    void buildPlain(const QStringList& items, const QSet<int>& orderedIndexes);
    void buildLine(const QStringList& items);
    void onTap(kit::Button* button);
    void setArrow(int index, bool ascending);

    QList<kit::Button*> m_segments;
    QList<int> m_arrows; // per button: SortNone, SortAscending or SortDescending
    QImage m_normalImage;
    QImage m_highlightedImage;
    kit::View* m_imgViewSelected = nullptr;
    kit::View* m_underline = nullptr;
};
