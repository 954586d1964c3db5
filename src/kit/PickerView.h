#pragma once
#include "kit/View.h"
#include "kit/WeakDelegate.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

namespace kit {

class PickerView;

// Columns and rows of a picker. A data source that is a QObject is dropped when it is destroyed.
class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponents(PickerView* pickerView) = 0;
    virtual int numberOfRows(PickerView* pickerView, int component) = 0;
};

// Titles, widths and selection of a picker's rows. A width of 0 or less shares the free width equally.
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual QString titleForRow(PickerView* pickerView, int row, int component) { return {}; }
    virtual qreal widthForComponent(PickerView* pickerView, int component) { return 0; }
    virtual void didSelectRow(PickerView* pickerView, int row, int component) {}
};

// A wheel of one or more columns: each column shows its rows around a selection band in the middle. A
// vertical drag in a column turns it; when the finger lifts the column settles on the row in the band and
// the delegate hears didSelectRow. A tap on a row above or below the band turns it into the band. Rows and
// selection are read from the data source at every reload; a selection beyond the rows is held at the last
// row.
class PickerView : public View {
    Q_OBJECT
public:
    static constexpr qreal kRowHeight = 36;
    static constexpr qreal kDefaultHeight = 216;

    explicit PickerView(const QRectF& frame = QRectF(), View* superview = nullptr);

    PickerViewDataSource* dataSource() const { return m_dataSource.get(); }
    void setDataSource(PickerViewDataSource* dataSource);
    PickerViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(PickerViewDelegate* delegate);

    int numberOfComponents() const { return int(m_columns.size()); }
    int numberOfRowsInComponent(int component) const;
    // Asks the data source again for every column (or one), keeping the selections where they fit.
    void reloadAllComponents();
    void reloadComponent(int component);
    // Selects the row (programmatically: the delegate is not told). animated is accepted for the caller's
    // intent; the column moves at once.
    void selectRow(int row, int component, bool animated = false);
    // -1 for a column without rows or outside the columns.
    int selectedRowInComponent(int component) const;
    // The column's width as laid out.
    qreal widthOfComponent(int component) const;
    QString titleForRow(int row, int component) const;

    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);

    bool blocksAncestorTaps() const override { return true; }
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

protected:
    void draw(QPainter* painter, const QRectF& rect) override;
    bool hasContent() const override { return true; }

private:
    struct Column {
        int rows = 0;
        int selected = 0;
        qreal drag = 0;   // points turned by the finger, not yet settled
    };
    QList<qreal> columnWidths() const;
    int columnAt(qreal x) const;
    void settle(int component, bool tell);

    WeakDelegate<PickerViewDataSource> m_dataSource;
    WeakDelegate<PickerViewDelegate> m_delegate;
    QList<Column> m_columns;
    QFont m_font;
    QColor m_textColor {Qt::black};
    int m_touchColumn = -1;
    qreal m_touchStartY = 0;
    bool m_touchMoved = false;
};

} // namespace kit
