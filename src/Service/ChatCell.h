#pragma once
#include "kit/TableViewCell.h"

#include <QColor>
#include <QPointer>
#include <functional>
#include <memory>

class ChatMessage;
class RichTextContainer;
class RichTextLabel;

// One row of the room chat: the laid-out row text in a rich-text label on a dark rounded backing as wide as
// the text, so the line reads over any picture of the video. A tap on the sender's name (a link) or on the
// level badge (a picture within 44 points of the left edge, not on an operator's line) calls cellNameTaped
// with the row's record. Rows show no selection.
class ChatCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("ChatCell");
    static constexpr qreal kBadgeTapWidth = 44;
    static constexpr qreal kVerticalPadding = 2;
    // The backing: black at three quarters, the text kLinePadding in from its ends. Over a white picture
    // it is still dark enough for white text at 4.5:1 (names are lightened to reach it, nameColor()).
    static constexpr QColor kBackingColor = QColor(0, 0, 0, 191);
    static constexpr qreal kLinePadding = 6;
    static constexpr qreal kBackingCornerRadius = 10;
    static constexpr qreal kReadableContrast = 4.5;
    // What the backing is, at worst, over a picture: over white.
    static QColor worstBacking();
    // A sender's name colour (his level's) as the chat shows it: lightened where needed to reach
    // kReadableContrast against worstBacking(); none stays none.
    static QColor nameColor(const QColor& levelColor);

    explicit ChatCell(const QString& reuseIdentifier = kIdentifier);
    ~ChatCell() override;

    RichTextLabel* lblAttributed() const { return m_label; }
    kit::View* backingView() const { return m_backing; }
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

    kit::View* m_backing = nullptr;
    RichTextLabel* m_label = nullptr;
    QPointer<ChatMessage> m_message;
};
