#pragma once
#include "Service/ChatShowView.h"
#include "kit/Observable.h"
#include "kit/TableView.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class ChatMessage;
class RichTextContainer;

// The room chat: sends the user's lines and the entered-the-room notice as public room messages, turns
// every received record into one row (level badge, linked sender name, text, inline pictures) of the chat
// list, keeps the list short (at most 21 rows), and holds the room's ban state. Each room starts from
// reset(). Main thread only.
//
// Inline pictures: a tag "[name,width,height]" (ChatImageTag) becomes the named picture of the
// application's resources at that size (at most ChatImageTag::kMaxSize points a side). The level badge comes
// only from a plain level, the operator badge only from an operator record, never from the text a user sent;
// a tag naming no picture of the application stays text.
class ChatManager : public QObject, public kit::TableViewDataSource, public kit::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString kEnteredText = QStringLiteral("进入了游戏间");
    static inline const QString kGiftFormat = QStringLiteral("送了一个[%1]");
    static inline const QString kOperatorName = QStringLiteral("【岚屿TV管理员】");
    static inline const QString kOperatorBadgeImage = QStringLiteral("dawnsail");
    static constexpr int kMaxRows = 20;       // more than this: the oldest kTrimRows go first
    static constexpr int kTrimRows = 10;
    static constexpr qreal kFontSize = 14;
    static constexpr qreal kLineSpacing = 2;
    static constexpr qreal kWidthMargin = 5;
    static constexpr qreal kRowPadding = 4;
    // The text of a row (white at 80 %) and of an operator's row.
    static constexpr QColor kTextColor = QColor(255, 255, 255, 204);
    static constexpr QColor kOperatorColor = QColor(255, 198, 16);

    static ChatManager* manager();

    // Sends a line (chat_type "4" for an operator, else "1"). Nothing for a text in which nothing shows
    // (empty, or white space of any kind: base::UserText::isBlank) nor for one past the chat's bound, which
    // the server would drop. The row comes back with the server's relay like everyone else's.
    void sendMessage(const QString& text);
    // Within the bound of a chat line (base::UserText::kMaxChatText UTF-16 units), which the game server
    // keeps too.
    static bool fitsChat(const QString& text);
    // The entered-the-room notice (chat_type "2"); nothing for operators.
    void sendSystemMessage();
    // One received public message (a chat record as JSON).
    void receiveMessage(const QString& text);
    // A gift record, handed on to the gift banners.
    void receiveGiftMessage(ChatMessage* message);
    // Clears the tap closure, the rows and records, the ban state and the ban list.
    void reset();

    // The chat list view (made on first use, and again when the previous one was deleted with its room).
    ChatShowView* chatView();
    ChatShowView* chatShowView() const { return m_chatShowView; }

    // The laid-out rows and their records, oldest first.
    const QList<std::shared_ptr<RichTextContainer>>& lists() const { return m_lists; }
    const QList<ChatMessage*>& msgs() const { return m_msgs; }

    // Ids of the users the anchor banned in this room (kept by the user card).
    QStringList banUsers;
    // The user may not chat in this room; the room disables its input while true.
    kit::Observable<bool> isBaned {false};
    // A sender's name or level badge was tapped.
    std::function<void(ChatMessage* message)> didTapUserNameBlock;
    // Where gift records go (the gift manager installs it).
    std::function<void(ChatMessage* message)> showGift;

    // The row of a record laid out for a width; nullptr for an operator record the user may not see.
    static std::shared_ptr<RichTextContainer> rowForMessage(const ChatMessage* message, qreal width);

    // kit::TableViewDataSource / kit::TableViewDelegate
    int numberOfRows(kit::TableView* tableView, int section) override;
    kit::TableViewCell* cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    double heightForRow(kit::TableView* tableView, const kit::IndexPath& indexPath) override;
    void scrollViewDidScroll(kit::ScrollView* scrollView) override;

private:
    ChatManager();
    void send(ChatMessage* record);
    qreal rowWidth() const;
    void relayout(qreal width);

    QList<std::shared_ptr<RichTextContainer>> m_lists;
    QList<ChatMessage*> m_msgs;
    QPointer<ChatShowView> m_chatShowView;
};
