/*
 * Runs the room chat as one lasting singleton. Outgoing lines are serialized to JSON and sent
 * through ServiceClient. Incoming JSON becomes a ChatMessage plus a laid-out RichTextContainer,
 * and the two are kept in the parallel lists m_lists and m_msgs, which share length and order. The
 * manager serves these lists to the chat table as its data source and delegate. rowForMessage
 * builds the row text from a badge tag, the sender part and the body, then marks the badge
 * picture, the user's picture tags and the name link by UTF-16 offsets. A width change of the view
 * re-lays every row, and reset() empties everything for the next room.
 */
#include "Service/ChatManager.h"

#include "Login/Model/LoginModel.h"
#include "Utils/SessionProvider.h"
#include "Service/ChatCell.h"
#include "Service/ChatImageTag.h"
#include "Service/ChatMessage.h"
#include "Service/ChatShowView.h"
#include "Service/RichTextContainer.h"
#include "Service/ServiceClient.h"
#include "Utils/AppColor.h"
#include "base/UserText.h"
#include "kit/Application.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/Log.h"

#include <memory>

namespace ChatManagerDetail {

const QSizeF kLevelBadgeSize(22, 12);
const QSizeF kOperatorBadgeSize(34, 24);

// True only for a non-empty run of letters, digits and '_'; this lets a level that would not form
// a clean picture name leave its badge as text.
bool isWord(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

bool mayReadOperatorLines()
{
    // Operators and the host see operator lines; everyone else gets no row for them.
    const SessionProvider* store = SessionProvider::current();
    const LoginModel* session = SessionProvider::session();
    const bool isOperator = session && session->userInfo() && session->userInfo()->is_operator();
    return isOperator || (store && store->isHost());
}

bool isOperatorUser()
{
    const LoginModel* session = SessionProvider::session();
    return session && session->userInfo() && session->userInfo()->is_operator();
}

} // namespace ChatManagerDetail

ChatManager* ChatManager::manager()
{
    // Made on the first call and never deleted, so the returned pointer stays valid from then on.
    static ChatManager* const instance = new ChatManager();
    return instance;
}

ChatManager::ChatManager()
{
    m_lists.reserve(kMaxRows);
    m_msgs.reserve(kMaxRows);
}

// ---- sending ----------------------------------------------------------------------------------------

void ChatManager::send(ChatMessage* record)
{
    ServiceClient::sharedInstance()->sendPublicMessage(record->JSONString());
}

bool ChatManager::fitsChat(const QString& text)
{
    return text.size() <= base::UserText::kMaxChatText;
}

void ChatManager::sendMessage(const QString& text)
{
    if (base::UserText::isBlank(text) || !fitsChat(text))
        return;
    // Owned here and deleted after the send; only its JSON leaves this method.
    std::unique_ptr<ChatMessage> record(ChatMessage::newMessage());
    record->chat_msg = text;
    record->chat_type = ChatManagerDetail::isOperatorUser() ? ChatMessage::kTypeOperator : ChatMessage::kTypeText;
    send(record.get());
}

void ChatManager::sendSystemMessage()
{
    if (ChatManagerDetail::isOperatorUser())
        return;
    std::unique_ptr<ChatMessage> record(ChatMessage::newMessage());
    record->chat_msg = kEnteredText;
    record->chat_type = ChatMessage::kTypeEnter;
    send(record.get());
}

// ---- receiving --------------------------------------------------------------------------------------

std::shared_ptr<RichTextContainer> ChatManager::rowForMessage(const ChatMessage* message, qreal width)
{
    using namespace ChatManagerDetail;
    if (!message)
        return nullptr;
    const bool isOperatorLine = message->chat_type == ChatMessage::kTypeOperator;
    if (isOperatorLine && !mayReadOperatorLines())
        return nullptr;

    QString badgeName;
    QSizeF badgeSize;
    QString badge;
    QString namePart;
    QString body;
    if (isOperatorLine) {
        badgeName = kOperatorBadgeImage;
        badgeSize = kOperatorBadgeSize;
        // The operator badge tag comes only from here; the tag scan below skips that name when it
        // appears in user text.
        badge = QStringLiteral("[%1,34,24]").arg(kOperatorBadgeImage);
        namePart = kOperatorName;
        body = message->chat_msg;
    } else {
        const QString level = message->chat_level;
        badge = QStringLiteral("[lv%1,22,12]").arg(level);
        // The level picture only for a plain level; anything else stays text.
        if (isWord(QStringLiteral("lv") + level)) {
            badgeName = QStringLiteral("lv") + level;
            badgeSize = kLevelBadgeSize;
        }
        if (message->chat_type == ChatMessage::kTypeEnter) {
            namePart = message->chat_name + QLatin1Char(' ');
            body = kEnteredText;
        } else if (message->chat_type == ChatMessage::kTypeGift) {
            namePart = message->chat_name + QLatin1Char(' ');
            body = kGiftFormat.arg(message->gift_name);
        } else {
            namePart = message->chat_name + QLatin1Char(':');
            body = message->chat_msg;
        }
    }

    auto row = std::make_shared<RichTextContainer>();
    // Example: level 5, name Tom and line hi give "[lv5,22,12] Tom:hi". The badge tag is 11 units
    // long, so the user part starts at 12.
    row->text = QStringLiteral("%1 %2%3").arg(badge, namePart, body);
    row->font = kit::Font::systemFont(kFontSize);
    row->lineSpacing = kLineSpacing;
    row->textColor = isOperatorLine ? ChatManager::kOperatorColor : ChatManager::kTextColor;

    if (!badgeName.isEmpty()) {
        RichTextContainer::ImageItem image;
        image.name = badgeName;
        image.image = kit::ImageCache::imageNamed(badgeName);
        image.size = badgeSize;
        image.location = 0;
        image.length = int(badge.size());
        row->addImage(image);
    }
    // Tags in what the sender wrote: only pictures of the application, never the operator badge.
    const int userPart = int(badge.size()) + 1;
    const QList<ChatImageTag> tags = ChatImageTag::tagsInText(row->text.mid(userPart));
    for (const ChatImageTag& tag : tags) {
        if (tag.name == kOperatorBadgeImage)
            continue;
        const QImage picture = kit::ImageCache::imageNamed(tag.name);
        // A tag that names no picture in the image cache stays plain text.
        if (picture.isNull())
            continue;
        RichTextContainer::ImageItem image;
        image.name = tag.name;
        image.image = picture;
        image.size = tag.size;
        image.location = userPart + tag.location;
        image.length = tag.length;
        row->addImage(image);
    }
    if (!isOperatorLine && !namePart.isEmpty()) {
        RichTextContainer::LinkItem link;
        // A null chat_id leaves the link without data, and ChatCell then ignores taps on it.
        link.data = message->chat_id.isNull() ? QVariant() : QVariant(message->chat_id);
        link.color = ChatCell::nameColor(AppColor::lvlColorWithLvl(message->chat_level));
        link.underline = false;
        link.location = userPart;
        link.length = int(namePart.size());
        row->addLink(link);
    }
    row->layout(width);
    return row;
}

void ChatManager::receiveMessage(const QString& text)
{
    ChatMessage* record = ChatMessage::messageWithJSON(text, this);
    if (!record) {
        kit::logWarning(QStringLiteral("ChatManager | receiveMessage | not a chat record"));
        return;
    }
    ChatShowView* view = chatView();
    // A record that yields no row (an operator line for a user who may not read it) is deleted at
    // once.
    std::shared_ptr<RichTextContainer> row = rowForMessage(record, rowWidth());
    if (!row) {
        delete record;
        return;
    }
    // At 21 rows the oldest 10 rows and records go before the append, leaving 12. Records are
    // removed with deleteLater, and a cell's QPointer to one becomes null once it is deleted.
    if (m_lists.size() > kMaxRows) {
        m_lists.remove(0, kTrimRows);
        for (int i = 0; i < kTrimRows; ++i)
            m_msgs[i]->deleteLater();
        m_msgs.remove(0, kTrimRows);
    }
    m_lists.append(row);
    m_msgs.append(record);
    if (kit::TableView* table = view->tableView()) {
        table->reloadData();
        // The reload comes before the scroll so the table already knows the new last row.
        table->scrollToRow(kit::IndexPath::forRow(int(m_lists.size()) - 1, 0), kit::TableViewScrollPosition::Bottom,
                           true);
    }
}

void ChatManager::receiveGiftMessage(ChatMessage* message)
{
    if (showGift) {
        // Copied before the call so the handler survives if it reassigns showGift.
        const auto handler = showGift;
        handler(message);
    }
}

void ChatManager::reset()
{
    didTapUserNameBlock = nullptr;
    m_lists.clear();
    // deleteLater, so a cell still holding a record keeps it until the event loop runs.
    for (ChatMessage* record : std::as_const(m_msgs))
        record->deleteLater();
    m_msgs.clear();
    if (m_chatShowView && m_chatShowView->tableView())
        m_chatShowView->tableView()->reloadData();
    isBaned.set(false);
    banUsers.clear();
}

// ---- the list ---------------------------------------------------------------------------------------

ChatShowView* ChatManager::chatView()
{
    if (!m_chatShowView) {
        // Screen width less 40, but never narrower than 100 points.
        const qreal width = kit::Application::shared().screenSize().width() - 40;
        auto* view = new ChatShowView(QRectF(0, 0, qMax<qreal>(width, 100), ChatShowView::kDefaultHeight));
        view->tableView()->setDataSource(this);
        view->tableView()->setDelegate(this);
        QPointer<ChatManager> self(this);
        // A width change re-lays every row at the new row width; the guard stops the call once the
        // manager is gone.
        view->widthChanged = [self](qreal) {
            if (self)
                self->relayout(self->rowWidth());
        };
        m_chatShowView = view;
    }
    return m_chatShowView;
}

qreal ChatManager::rowWidth() const
{
    // Example: a 335-point view gives 335 - 5 - 12 = 318.
    return (m_chatShowView ? m_chatShowView->width() : 0) - kWidthMargin - 2 * ChatCell::kLinePadding;
}

void ChatManager::relayout(qreal width)
{
    for (const auto& row : std::as_const(m_lists))
        row->layout(width);
    if (m_chatShowView && m_chatShowView->tableView())
        m_chatShowView->tableView()->reloadData();
}

int ChatManager::numberOfRows(kit::TableView*, int)
{
    return int(m_lists.size());
}

double ChatManager::heightForRow(kit::TableView*, const kit::IndexPath& indexPath)
{
    // A row outside the list gets zero height instead of indexing past the end.
    if (indexPath.row < 0 || indexPath.row >= m_lists.size())
        return 0;
    return m_lists[indexPath.row]->height() + kRowPadding;
}

void ChatManager::scrollViewDidScroll(kit::ScrollView*)
{
    if (m_chatShowView)
        m_chatShowView->fadeRowsAtTheTop();
}

kit::TableViewCell* ChatManager::cellForRow(kit::TableView* tableView, const kit::IndexPath& indexPath)
{
    // A null cell or an out-of-range row is returned without text or record.
    auto* cell = static_cast<ChatCell*>(tableView->dequeueReusableCell(ChatCell::kIdentifier));
    if (!cell || indexPath.row < 0 || indexPath.row >= m_lists.size())
        return cell;
    cell->setText(m_lists[indexPath.row], tableView->width());
    cell->setMessage(m_msgs[indexPath.row]);
    QPointer<ChatManager> self(this);
    // didTapUserNameBlock is read at tap time, so once reset() clears it, taps on cells already
    // shown call nothing.
    cell->cellNameTaped = [self](ChatMessage* message) {
        if (self && self->didTapUserNameBlock) {
            const auto handler = self->didTapUserNameBlock;
            handler(message);
        }
    };
    return cell;
}
