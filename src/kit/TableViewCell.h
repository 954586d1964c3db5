#pragma once
#include "kit/View.h"

#include <optional>

namespace kit {

class Button;
class ImageView;
class Label;
class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };

// One row of a table. Content goes into contentView (or the built-in labels and image view, made on first
// use and laid out by the style): Default shows the image and textLabel; Value1 the text on the left and
// the detail right-aligned; Value2 a blue right-aligned text and the detail; Subtitle the text with the
// detail below it.
class TableViewCell : public View {
    Q_OBJECT
public:
    explicit TableViewCell(const QString& reuseIdentifier = QString(),
                           TableViewCellStyle style = TableViewCellStyle::Default);
    ~TableViewCell() override;

    QString reuseIdentifier() const { return m_reuseIdentifier; }
    TableViewCellStyle cellStyle() const { return m_style; }

    View* contentView() const { return m_contentView; }
    Label* textLabel();
    // nullptr for the Default style.
    Label* detailTextLabel();
    ImageView* imageView();

    TableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // Replaces the accessory type's picture (the cell takes ownership; nullptr removes).
    View* accessoryView() const { return m_accessoryView; }
    void setAccessoryView(View* view);

    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { m_selectionStyle = style; }
    // Colour behind the content while highlighted or selected (unless the selection style is None).
    QColor selectedBackgroundColor {217, 217, 217};

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated);

    // The separator's inset for this cell; unset, the table's inset applies.
    std::optional<EdgeInsets> separatorInset;

    // Called before dequeueReusableCell hands the cell out again: resets selection and highlight.
    virtual void prepareForReuse();

    void layoutSubviews() override;

protected:
    void draw(QPainter* painter, const QRectF& rect) override;
    bool hasContent() const override { return true; }

private:
    friend class TableView;
    void setSeparator(bool visible, const QColor& color, const EdgeInsets& inset);
    void setDeleteButton(View* button);

    QString m_reuseIdentifier;
    TableViewCellStyle m_style;
    View* m_contentView = nullptr;
    Label* m_textLabel = nullptr;
    Label* m_detailTextLabel = nullptr;
    ImageView* m_imageView = nullptr;
    TableViewCellAccessoryType m_accessoryType = TableViewCellAccessoryType::None;
    View* m_accessoryView = nullptr;
    View* m_separator = nullptr;
    View* m_deleteButton = nullptr;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Default;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_separatorVisible = false;
    EdgeInsets m_tableSeparatorInset;
};

} // namespace kit
