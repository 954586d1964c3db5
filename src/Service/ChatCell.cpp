/*
 * Draws one chat row as a transparent cell whose content view holds a dark backing and a rich-text
 * label. setText installs a laid-out container and lays the cell out at once. layoutSubviews sizes
 * the backing to the width the text actually uses. tapped filters the label's hits before calling
 * cellNameTaped with the row's record, and prepareForReuse clears that record together with the
 * text.
 */
#include "Service/ChatCell.h"

#include "Service/ChatMessage.h"
#include "Service/RichTextLabel.h"
#include "Utils/AppColor.h"

ChatCell::ChatCell(const QString& reuseIdentifier) : kit::TableViewCell(reuseIdentifier)
{
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    m_backing = new kit::View(QRectF(), contentView());
    m_backing->setBackgroundColor(kBackingColor);
    m_backing->setUserInteractionEnabled(false);
    m_label = new RichTextLabel(QRectF(), contentView());
    m_label->didTapItem = [this](const RichTextContainer::Hit& hit, const QPointF& point) {
        tapped(int(hit.kind), hit.index, point);
    };
}

ChatCell::~ChatCell() = default;

void ChatCell::setText(std::shared_ptr<const RichTextContainer> text, qreal preferredWidth)
{
    m_label->preferredMaxLayoutWidth = preferredWidth;
    m_label->setTextContainer(std::move(text));
    // The backing follows the text at once, not only at the next layout pass: a row never shows without it.
    setNeedsLayout();
    layoutIfNeeded();
}

void ChatCell::prepareForReuse()
{
    kit::TableViewCell::prepareForReuse();
    m_label->setTextContainer(nullptr);
    // Clearing the record and the closure keeps a recycled cell from reporting taps for its
    // previous row.
    m_message = nullptr;
    cellNameTaped = nullptr;
}

QColor ChatCell::worstBacking()
{
    // The backing composited over opaque white, the lightest ground it can sit on.
    return AppColor::over(kBackingColor, AppColor::whiteColor(255));
}

QColor ChatCell::nameColor(const QColor& levelColor)
{
    return AppColor::lightenedForContrast(levelColor, worstBacking(), kReadableContrast);
}

void ChatCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const QRectF b = contentView()->bounds();
    const qreal textHeight = qMax<qreal>(0, b.height() - 2 * kVerticalPadding);
    const qreal textWidth = qMax<qreal>(0, b.width() - 2 * kLinePadding);
    m_label->setFrame(QRectF(b.x() + kLinePadding, b.y() + kVerticalPadding, textWidth, textHeight));
    // The backing spans the text's widest line and the row less a point above and below, so rows stay apart.
    const auto text = m_label->textContainer();
    // Example: content of 300 by 40 with text using 150 gives the label (6, 2, 288, 36) and the
    // backing (0, 1, 162, 38) with radius 10; a row 10 high gets radius 4.
    const qreal used = text ? qMin(text->usedWidth(), textWidth) : 0;
    m_backing->setHidden(!text || used <= 0);
    const QRectF backing(b.x(), b.y() + 1, used + 2 * kLinePadding, qMax<qreal>(0, b.height() - 2));
    m_backing->setFrame(backing);
    m_backing->setCornerRadius(qMin(kBackingCornerRadius, backing.height() / 2));
}

void ChatCell::tapped(int kind, int index, const QPointF& point)
{
    ChatMessage* record = m_message;
    if (!record || !cellNameTaped)
        return;
    const auto container = m_label->textContainer();
    if (!container)
        return;
    bool opens = false;
    if (kind == int(RichTextContainer::Hit::Kind::Link)) {
        // Only a link carrying a string opens; a link whose data is an empty QVariant is ignored.
        opens = index >= 0 && index < container->links().size()
            && container->links()[index].data.typeId() == QMetaType::QString;
    } else if (kind == int(RichTextContainer::Hit::Kind::Image)) {
        // Converted into the cell's coordinates, so the badge test counts from the row's left edge
        // rather than the label's.
        const QPointF inRow = m_label->convertPoint(point, this);
        opens = inRow.x() < kBadgeTapWidth && record->chat_type != ChatMessage::kTypeOperator;
    }
    if (!opens)
        return;
    // Copied first, so the function being run stays alive even if the handler replaces
    // cellNameTaped.
    const auto handler = cellNameTaped;
    handler(record);
}
