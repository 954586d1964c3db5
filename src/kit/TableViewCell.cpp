/*
 * Implements the table cell: a white view that holds a content view and a hidden separator, with
 * the built-in labels and image view made on first use inside the content view and styled by the
 * cell style. layoutSubviews places everything in one pass. It narrows the content view by the
 * accessory's width and shifts it left by the delete button's width, reframes the separator with
 * the cell's own inset or the table's, and frames the labels according to the style. draw paints
 * the selection background and, when no accessory view is set, a checkmark or chevron for the
 * accessory type. Most setters only mark layout or display as needed; setDeleteButton lays out at
 * once.
 */
#include "kit/TableViewCell.h"

#include "kit/Font.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

#include <QPainter>

namespace kit {

namespace TableViewCellDetail {
// Padding at the left and right edges, also used as the gap after the image and before an
// accessory view.
constexpr qreal kMargin = 15;
// Width kept free for the drawn accessory picture when no accessory view is set.
constexpr qreal kAccessoryWidth = 33;
constexpr qreal kSeparatorHeight = 0.5;
} // namespace TableViewCellDetail

TableViewCell::TableViewCell(const QString& reuseIdentifier, TableViewCellStyle style)
    : View(QRectF(0, 0, 320, 44)), m_reuseIdentifier(reuseIdentifier), m_style(style)
{
    setBackgroundColor(Qt::white);
    // Starts at the initial bounds; layoutSubviews reframes it to leave room for an accessory or
    // delete button.
    m_contentView = new View(bounds());
    addSubview(m_contentView);
    // Hidden until the table calls setSeparator, and not interactive so touches on it reach the
    // cell.
    m_separator = new View();
    m_separator->setUserInteractionEnabled(false);
    m_separator->setHidden(true);
    addSubview(m_separator);
}

TableViewCell::~TableViewCell() = default;

Label* TableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = new Label();
        // Value2 uses a 12pt blue right-aligned title; every other style uses 17pt.
        m_textLabel->setFont(Font::systemFont(m_style == TableViewCellStyle::Value2 ? 12 : 17));
        if (m_style == TableViewCellStyle::Value2) {
            m_textLabel->setTextColor(QColor(0, 122, 255));
            m_textLabel->setTextAlignment(TextAlignment::Right);
        }
        m_contentView->addSubview(m_textLabel);
        // The new label has no frame yet, so a layout pass is requested to place it.
        setNeedsLayout();
    }
    return m_textLabel;
}

Label* TableViewCell::detailTextLabel()
{
    // The Default style never gets a detail label, so this returns nullptr on every call.
    if (m_style == TableViewCellStyle::Default)
        return nullptr;
    if (!m_detailTextLabel) {
        m_detailTextLabel = new Label();
        switch (m_style) {
        case TableViewCellStyle::Value1:
            m_detailTextLabel->setFont(Font::systemFont(17));
            m_detailTextLabel->setTextColor(QColor(142, 142, 147));
            m_detailTextLabel->setTextAlignment(TextAlignment::Right);
            break;
        case TableViewCellStyle::Value2:
            m_detailTextLabel->setFont(Font::systemFont(15));
            break;
        // Reached for Subtitle, whose detail line is 12pt.
        default:
            m_detailTextLabel->setFont(Font::systemFont(12));
            break;
        }
        m_contentView->addSubview(m_detailTextLabel);
        setNeedsLayout();
    }
    return m_detailTextLabel;
}

ImageView* TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = new ImageView();
        // Inserted at index 0 so the image sits beneath any labels already in the content view.
        m_contentView->insertSubview(m_imageView, 0);
        setNeedsLayout();
    }
    return m_imageView;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    m_accessoryType = type;
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::setAccessoryView(View* view)
{
    // Setting the same view again returns early, so it is not deleted while still in use.
    if (m_accessoryView == view)
        return;
    if (m_accessoryView) {
        m_accessoryView->removeFromSuperview();
        m_accessoryView->deleteLater();
    }
    m_accessoryView = view;
    if (view)
        addSubview(view);
    setNeedsLayout();
    setNeedsDisplay();
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    Q_UNUSED(animated);
    // Returning when unchanged avoids needless redraws; the animated flag has no effect.
    if (m_selected == selected)
        return;
    m_selected = selected;
    setNeedsDisplay();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated)
{
    Q_UNUSED(animated);
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void TableViewCell::prepareForReuse()
{
    setSelected(false, false);
    setHighlighted(false, false);
    // Also removes any swipe delete button, so a reused cell does not show the previous row's
    // button.
    setDeleteButton(nullptr);
}

void TableViewCell::setSeparator(bool visible, const QColor& color, const EdgeInsets& inset)
{
    // Visibility and the table's inset are stored so layoutSubviews can apply them again after the
    // cell is resized.
    m_separatorVisible = visible;
    m_tableSeparatorInset = inset;
    m_separator->setBackgroundColor(color);
    m_separator->setHidden(!visible);
    // A 0.5-high line on the bottom edge, narrowed by both insets and clamped at 0; for a 320-wide
    // cell with left inset 15 it runs from x 15 with width 305.
    m_separator->setFrame(QRectF(inset.left, height() - TableViewCellDetail::kSeparatorHeight,
                                 qMax<qreal>(0, width() - inset.left - inset.right),
                                 TableViewCellDetail::kSeparatorHeight));
}

void TableViewCell::setDeleteButton(View* button)
{
    if (m_deleteButton == button)
        return;
    if (m_deleteButton) {
        m_deleteButton->removeFromSuperview();
        m_deleteButton->deleteLater();
    }
    m_deleteButton = button;
    if (button)
        addSubview(button);
    // Laid out immediately, so the content slides left as soon as the button appears and returns
    // when it is removed.
    layoutSubviews();
}

void TableViewCell::layoutSubviews()
{
    using namespace TableViewCellDetail;
    const QRectF b = bounds();
    // A delete button takes a fixed 74 points at the right edge.
    const qreal deleteWidth = m_deleteButton ? 74 : 0;
    qreal accessoryWidth = 0;
    if (m_accessoryView)
        accessoryWidth = m_accessoryView->width() + kMargin;
    else if (m_accessoryType != TableViewCellAccessoryType::None)
        accessoryWidth = kAccessoryWidth;
    const qreal contentWidth = qMax<qreal>(0, b.width() - accessoryWidth);
    // The content view moves left by the delete width; for a 320-wide cell with a checkmark and a
    // delete button it is 287 wide at x -74.
    m_contentView->setFrame(QRectF(-deleteWidth, 0, contentWidth, b.height()));
    if (m_accessoryView)
        m_accessoryView->setCenter(QPointF(b.width() - kMargin - m_accessoryView->width() / 2 - deleteWidth,
                                           b.height() / 2));
    if (m_deleteButton)
        m_deleteButton->setFrame(QRectF(b.width() - deleteWidth, 0, deleteWidth, b.height()));
    // A per-cell separatorInset overrides the table's stored inset.
    setSeparator(m_separatorVisible, m_separator->backgroundColor(), separatorInset.value_or(m_tableSeparatorInset));

    // Built-in subviews by style.
    qreal x = kMargin;
    const qreal h = b.height();
    // An image view without an image gets a zero-size frame, and the text then starts at the plain
    // margin.
    if (m_imageView && !m_imageView->image().isNull()) {
        const QSizeF s = ImageView::pointSize(m_imageView->image());
        m_imageView->setFrame(QRectF(kMargin, (h - s.height()) / 2, s.width(), s.height()));
        x = m_imageView->frame().right() + kMargin;
    } else if (m_imageView) {
        m_imageView->setFrame(QRectF(kMargin, h / 2, 0, 0));
    }
    // The right margin is dropped when an accessory is present, because the accessory width
    // already includes spacing; for example, 320 wide with no accessory gives right 305, and with
    // x 15 the width is 290.
    const qreal right = contentWidth - (accessoryWidth > 0 ? 0 : kMargin);
    const qreal w = qMax<qreal>(0, right - x);
    switch (m_style) {
    case TableViewCellStyle::Default:
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(x, 0, w, h));
        break;
    case TableViewCellStyle::Value1: {
        // The detail keeps its natural width, capped at w, and the title gets the rest minus an
        // 8-point gap.
        const qreal dw = m_detailTextLabel ? qMin(w, m_detailTextLabel->sizeThatFits(QSizeF()).width()) : 0;
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(x, 0, qMax<qreal>(0, w - dw - 8), h));
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame(QRectF(right - dw, 0, dw, h));
        break;
    }
    case TableViewCellStyle::Value2: {
        // Value2 caps the title column at 67 points; the detail starts 6 points after it.
        const qreal tw = qMin<qreal>(w, 67);
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(x, 0, tw, h));
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame(QRectF(x + tw + 6, 0, qMax<qreal>(0, w - tw - 6), h));
        break;
    }
    case TableViewCellStyle::Subtitle: {
        const qreal th = m_textLabel ? Font::lineHeight(m_textLabel->font()) : 0;
        const qreal dh = m_detailTextLabel ? Font::lineHeight(m_detailTextLabel->font()) : 0;
        // The two lines are centred vertically as one block.
        const qreal top = (h - th - dh) / 2;
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(x, top, w, th));
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame(QRectF(x, top + th, w, dh));
        break;
    }
    }
}

void TableViewCell::draw(QPainter* painter, const QRectF& rect)
{
    // The fill covers both the selected and highlighted states, unless the selection style is
    // None.
    if ((m_selected || m_highlighted) && m_selectionStyle != TableViewCellSelectionStyle::None)
        painter->fillRect(rect, selectedBackgroundColor);
    // An accessory view replaces the drawn picture, and the None type draws nothing.
    if (m_accessoryView || m_accessoryType == TableViewCellAccessoryType::None)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The picture is 4 points inside the margin and shifts left by 74 while a delete button shows,
    // like the content view.
    const qreal cx = rect.right() - TableViewCellDetail::kMargin - 4 - (m_deleteButton ? 74 : 0);
    const qreal cy = rect.center().y();
    if (m_accessoryType == TableViewCellAccessoryType::Checkmark) {
        painter->setPen(QPen(QColor(0, 122, 255), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPolyline(QPolygonF({QPointF(cx - 10, cy), QPointF(cx - 5, cy + 5), QPointF(cx + 4, cy - 6)}));
    } else {
        painter->setPen(QPen(QColor(199, 199, 204), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPolyline(QPolygonF({QPointF(cx - 4, cy - 7), QPointF(cx + 3, cy), QPointF(cx - 4, cy + 7)}));
    }
    painter->restore();
}

} // namespace kit
