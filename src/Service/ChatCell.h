#pragma once
#include "kit/TableViewCell.h"

#include <QPointer>
#include <functional>
#include <memory>

class ChatMessage;
class RichTextContainer;
class RichTextLabel;

// One row of the room chat: the laid-out row text in a rich-text label. A tap on the sender's name (a
// link) or on the level badge (a picture within 44 points of the left edge, not on an operator's line)
// calls cellNameTaped with the row's record. Rows show no selection.
class ChatCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("ChatCell");
    static constexpr qreal kBadgeTapWidth = 44;
    static constexpr qreal kVerticalPadding = 2;

    explicit ChatCell(const QString& reuseIdentifier = kIdentifier);
    ~ChatCell() override;

    RichTextLabel* lblAttributed() const { return m_label; }
    // The row's record; gone (nullptr) once the chat dropped it.
    ChatMessage* message() const { return m_message; }
    void setMessage(ChatMessage* message) { m_message = message; }
    std::function<void(ChatMessage* message)> cellNameTaped;

    // The laid-out row text and the width it was laid out for.
    void setText(std::shared_ptr<const RichTextContainer> text, qreal preferredWidth);

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    void tapped(int kind, int index, const QPointF& point);

    RichTextLabel* m_label = nullptr;
    QPointer<ChatMessage> m_message;
};
