#include "Service/ChatCell.h"

#include "Service/ChatMessage.h"
#include "Service/RichTextLabel.h"

ChatCell::ChatCell(const QString& reuseIdentifier) : kit::TableViewCell(reuseIdentifier)
{
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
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
    setNeedsLayout();
}

void ChatCell::prepareForReuse()
{
    kit::TableViewCell::prepareForReuse();
    m_label->setTextContainer(nullptr);
    m_message = nullptr;
    cellNameTaped = nullptr;
}

void ChatCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const QRectF b = contentView()->bounds();
    m_label->setFrame(QRectF(b.x(), b.y() + kVerticalPadding, b.width(), qMax<qreal>(0, b.height() - 2 * kVerticalPadding)));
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
        opens = index >= 0 && index < container->links().size()
            && container->links()[index].data.typeId() == QMetaType::QString;
    } else if (kind == int(RichTextContainer::Hit::Kind::Image)) {
        const QPointF inRow = m_label->convertPoint(point, this);
        opens = inRow.x() < kBadgeTapWidth && record->chat_type != ChatMessage::kTypeOperator;
    }
    if (!opens)
        return;
    const auto handler = cellNameTaped;
    handler(record);
}
