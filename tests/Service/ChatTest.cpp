/*
 * Tests the chat path: ChatMessage records and their JSON, ChatManager turning received records
 * into RichTextContainer rows shown by ChatShowView cells, the InputBar's field and buttons, and
 * lines and bans travelling through a room on the fixture's game server. Rows build up on the one
 * shared ChatManager::manager(), so tests that run several cases call reset() before each. The
 * helpers build received records and read back a row's pictures, its first link and the drawing
 * order of views. The last test checks that RichTextLabel's kept picture of faded text matches
 * drawing the text directly.
 */
#include "ServiceFixture.h"

#include "Service/ChatCell.h"
#include "Service/ChatManager.h"
#include "Service/ChatMessage.h"
#include "Service/ChatShowView.h"
#include "Service/InputBar.h"
#include "Service/RichTextContainer.h"
#include "Service/RichTextLabel.h"
#include "Service/SocialCommand.h"
#include "Utils/AppColor.h"
#include "common/TestSupport.h"
#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/TableView.h"
#include "kit/TextField.h"
#include "sfs/Client.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

namespace ChatTestCases {

using servicetest::Recorder;
using servicetest::ServiceFixture;

// The character a shown row holds in place of each picture, so expected texts put it wherever a
// badge or inline picture appears.
const QChar kObject = QChar(QChar::ObjectReplacementCharacter);

// Builds a received line as compact JSON in the shape receiveMessage takes. The defaults are a
// plain text line "你好" from the level-3 sender 阿强.
QString record(const QString& type, const QString& msg = QStringLiteral("你好"), const QString& level = QStringLiteral("3"),
               const QString& name = QStringLiteral("阿强"), const QString& giftName = QString())
{
    // chat_id is fixed at "30003", which the rows' name links must carry as their data. count is
    // always 0.
    QJsonObject o {{"chat_type", type}, {"chat_msg", msg}, {"chat_level", level}, {"chat_name", name},
                   {"chat_id", "30003"}, {"count", 0}};
    // A null giftName leaves the key out entirely, while an empty one would write it, so gift_name
    // appears only when a test passes one.
    if (!giftName.isNull())
        o.insert("gift_name", giftName);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// A row's picture reduced to name and size, with a defaulted equality so whole expected lists
// compare with EXPECT_EQ.
struct Image {
    QString name;
    QSizeF size;
    bool operator==(const Image&) const = default;
};

// Copies each picture's name and size in row order and drops its other fields, so expectations pin
// down only these two.
QList<Image> imagesOf(const RichTextContainer& row)
{
    QList<Image> out;
    for (const auto& i : row.images())
        out.append({i.name, i.size});
    return out;
}

// Reads only the row's first link and returns a null string when the row has none. That is what
// the cases without a name link expect.
QString linkText(const RichTextContainer& row)
{
    if (row.links().isEmpty())
        return QString();
    return row.text.mid(row.links()[0].location, row.links()[0].length);
}

// Whether a is drawn over its sibling b.
bool drawnOverSibling(kit::View* a, kit::View* b)
{
    // Later subviews are drawn over earlier ones, so the position in the parent's list decides
    // which view is on top.
    const QList<kit::View*> order = a->superview() ? a->superview()->subviews() : QList<kit::View*>();
    // False when the two have different parents. When neither has one, both indexes are -1 and the
    // comparison is false too.
    return b->superview() == a->superview() && order.indexOf(a) > order.indexOf(b);
}

void processDeletes()
{
    // Runs every deferred delete queued so far, so views released by reset() are really gone
    // before the test goes on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A new message takes its sender fields from the session and starts with empty gift fields. The
// whole object is compared, so any extra key fails, and chat_type and chat_msg are not written
// until they are set.
TEST_F(ServiceFixture, NewChatRecordCarriesTheSenderAndWritesOnlySetFields)
{
    std::unique_ptr<ChatMessage> m(ChatMessage::newMessage());
    const QJsonObject json = QJsonDocument::fromJson(m->JSONString().toUtf8()).object();
    const QJsonObject expected {{"chat_name", "小明"}, {"chat_sex", "1"}, {"chat_touxiang", "http://res/v_s.png"},
                                {"chat_id", kViewer}, {"chat_level", "3"}, {"gift_id", ""}, {"gift_name", ""},
                                {"gift_icon", ""}, {"count", 0}};
    EXPECT_EQ(json, expected);

    // A round trip through JSON gives an equal message. Changing gift_id alone breaks the
    // equality, and JSON that is not an object yields no message.
    std::unique_ptr<ChatMessage> same(ChatMessage::messageWithJSON(m->JSONString()));
    ASSERT_TRUE(same);
    EXPECT_TRUE(m->isEqual(same.get()));
    same->gift_id = QStringLiteral("5");
    EXPECT_FALSE(m->isEqual(same.get()));
    EXPECT_EQ(ChatMessage::messageWithJSON(QStringLiteral("[1]")), nullptr);
}

TEST_F(ServiceFixture, ChatRowsShowBadgeNameAndBodyByType)
{
    setSession(QStringLiteral("1")); // an anchor reads operator lines
    struct Case {
        const char* name;
        QString json;
        QString text;      // shown text, pictures as U+FFFC
        QList<Image> images;
        QString link;      // the linked name part
        QColor color;
    };
    // Ordinary lines are white at alpha 204. Operator lines get their own solid colour.
    const QColor white(255, 255, 255, 204);
    // Type 2 ignores its text and shows the entry phrase, type 3 shows the gift name in brackets,
    // and type 4 shows the operator badge with no name link. An unknown type such as 9 falls back
    // to the text layout.
    const QList<Case> cases = {
        {"text", record("1"), kObject + QStringLiteral(" 阿强:你好"), {{"lv3", {22, 12}}}, "阿强:", white},
        {"entered", record("2", "whatever"), kObject + QStringLiteral(" 阿强 进入了游戏间"), {{"lv3", {22, 12}}},
         "阿强 ", white},
        {"gift", record("3", "", "3", "阿强", "玫瑰"), kObject + QStringLiteral(" 阿强 送了一个[玫瑰]"),
         {{"lv3", {22, 12}}}, "阿强 ", white},
        {"operator", record("4", "注意文明发言"), kObject + QStringLiteral(" 【岚屿TV管理员】注意文明发言"),
         {{"dawnsail", {34, 24}}}, QString(), QColor(255, 198, 16)},
        {"other type", record("9", "hi"), kObject + QStringLiteral(" 阿强:hi"), {{"lv3", {22, 12}}}, "阿强:", white},
    };
    ChatManager* chat = ChatManager::manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chat->reset();
        chat->receiveMessage(c.json);
        ASSERT_EQ(chat->lists().size(), 1);
        const RichTextContainer& row = *chat->lists()[0];
        EXPECT_EQ(row.displayText(), c.text);
        EXPECT_EQ(imagesOf(row), c.images);
        EXPECT_EQ(linkText(row), c.link);
        EXPECT_EQ(row.textColor, c.color);
        // A name link carries the sender's chat_id as data and the level colour passed through
        // nameColor, and it is not underlined.
        if (!c.link.isEmpty()) {
            EXPECT_EQ(row.links()[0].data, QVariant(QStringLiteral("30003")));
            EXPECT_EQ(row.links()[0].color, ChatCell::nameColor(AppColor::lvlColorWithLvl(3)));
            EXPECT_FALSE(row.links()[0].underline);
        }
        // The text width is the view's width less 5 and a line padding on each side. For a
        // 335-wide view that is 330 − 2 × kLinePadding. The table's row height adds 4 to the
        // text's height.
        EXPECT_EQ(row.width(), chat->chatView()->width() - 5 - 2 * ChatCell::kLinePadding);
        EXPECT_GT(row.height(), 0);
        EXPECT_EQ(chat->heightForRow(chat->chatView()->tableView(), kit::IndexPath::forRow(0, 0)), row.height() + 4);
    }
}

// Every line reads over any picture: each row stands on its dark backing, which spans its text, and every
// colour of the text, the sender's name at each level included, reaches 4.5:1 against that backing laid
// over white, the brightest picture there is. A name keeps the hue of its level.
TEST_F(ServiceFixture, ChatLinesReadOverAnyPicture)
{
    setSession(QStringLiteral("1"));
    ChatManager* chat = ChatManager::manager();
    chat->reset();
    ChatShowView* view = chat->chatView();
    // Gives the chat a frame and puts it in a window, so that cells and backings really lay out.
    view->setFrame(QRectF(0, 0, 335, 600));
    m_window->addOverlay(view);
    // One line for each level from 1 to 11, so that row i was sent at level i + 1. Level 11
    // carries a long text that wraps to two lines, so the backing must also cover a multi-line
    // row.
    for (int level = 1; level <= 11; ++level)
        chat->receiveMessage(record("1", level == 11 ? QStringLiteral("一段很长很长的聊天内容，长到要折成两行才放得下") : "你好",
                                    QString::number(level)));
    chat->receiveMessage(record("4", "公告"));
    // Lays out, lets the animations finish, then lays out again, so cells are read at their final
    // frames.
    kit::View::layoutPendingViews();
    settleAnimations();
    kit::View::layoutPendingViews();

    const QColor backing = ChatCell::worstBacking();
    for (int i = 0; i < chat->lists().size(); ++i) {
        SCOPED_TRACE(i);
        const RichTextContainer& row = *chat->lists()[i];
        auto* cell = qobject_cast<ChatCell*>(view->tableView()->cellForRow(kit::IndexPath::forRow(i, 0)));
        ASSERT_NE(cell, nullptr);
        kit::View* under = cell->backingView();
        ASSERT_FALSE(under->isHidden());
        EXPECT_EQ(under->backgroundColor(), ChatCell::kBackingColor);
        // The drawn text is the label's used width by the row's height, moved into cell
        // coordinates so it can be compared with the backing's frame.
        const QRectF text = cell->lblAttributed()->convertRect(QRectF(0, 0, row.usedWidth(), row.height()), cell);
        EXPECT_TRUE(under->frame().contains(text));
        EXPECT_TRUE(drawnOverSibling(cell->lblAttributed(), under));

        // The text colour has alpha, so it is first laid over the backing and the result is then
        // measured against that backing.
        EXPECT_GE(AppColor::contrastRatio(AppColor::over(row.textColor, backing), backing), 4.5);
        for (const RichTextContainer::LinkItem& link : row.links()) {
            EXPECT_GE(AppColor::contrastRatio(link.color, backing), 4.5);
            // Only text rows have links, so the operator row at index 11 never asks for a level 12
            // colour.
            const QColor level = AppColor::lvlColorWithLvl(i + 1);
            // Whatever lightening nameColor applies, the hue stays within 0.02 of the level's own.
            EXPECT_NEAR(link.color.hslHueF(), level.hslHueF(), 0.02);
        }
    }
    // The same colour when the level's own reaches the ratio already.
    EXPECT_EQ(ChatCell::nameColor(AppColor::lvlColorWithLvl(7)), AppColor::lvlColorWithLvl(7));
    // Level 1's own colour falls short of the ratio, so nameColor must change it.
    EXPECT_NE(ChatCell::nameColor(AppColor::lvlColorWithLvl(1)), AppColor::lvlColorWithLvl(1));
    // Checks the scale of contrastRatio: black on white is 21:1.
    EXPECT_NEAR(AppColor::contrastRatio(Qt::black, Qt::white), 21, 1e-9);
    view->removeFromSuperview();
}

TEST_F(ServiceFixture, OperatorLinesReachOnlyOperatorsAndAnchors)
{
    ChatManager* chat = ChatManager::manager();
    struct Case {
        const char* name;
        QString memberType;
        bool isOperator;
        bool shown;
    };
    // memberType "1" is an anchor. A viewer ("0") sees operator lines only when flagged as an
    // operator.
    for (const Case& c : {Case {"viewer", "0", false, false}, Case {"anchor", "1", false, true},
                          Case {"operator", "0", true, true}}) {
        SCOPED_TRACE(c.name);
        setSession(c.memberType, c.isOperator);
        chat->reset();
        chat->receiveMessage(record("4"));
        // A line that is not shown keeps neither a row nor a record.
        EXPECT_EQ(chat->lists().size(), c.shown ? 1 : 0);
        EXPECT_EQ(chat->msgs().size(), c.shown ? 1 : 0);
    }
}

TEST_F(ServiceFixture, ChatListNeverHoldsMoreThanTwentyOneRows)
{
    ChatManager* chat = ChatManager::manager();
    // 21 rows is still within the limit and nothing is trimmed.
    for (int i = 1; i <= 21; ++i)
        chat->receiveMessage(record("1", QString::number(i)));
    EXPECT_EQ(chat->lists().size(), 21);
    chat->receiveMessage(record("1", QStringLiteral("22")));
    ASSERT_EQ(chat->lists().size(), 12);
    ASSERT_EQ(chat->msgs().size(), 12);
    EXPECT_EQ(chat->msgs().first()->chat_msg, "11");
    EXPECT_EQ(chat->msgs().last()->chat_msg, "22");
    EXPECT_EQ(chat->chatView()->tableView()->numberOfRows(0), 12);
}

TEST_F(ServiceFixture, PicturesInChatTextAreTheApplicationsOwnAndNeverTheOperatorBadge)
{
    struct Case {
        const char* name;
        QString json;
        QList<Image> images;
        QString text;
    };
    // Text may carry picture marks written as [name,width,height]. Only the application's level
    // pictures become pictures, and other names, including the operator badge and path-like names,
    // stay literal text.
    const QList<Case> cases = {
        {"level picture in the text", record("1", "看[lv5,22,12]"), {{"lv3", {22, 12}}, {"lv5", {22, 12}}},
         kObject + QStringLiteral(" 阿强:看") + kObject},
        {"operator badge in the text", record("1", "[dawnsail,34,24]"), {{"lv3", {22, 12}}},
         kObject + QStringLiteral(" 阿强:[dawnsail,34,24]")},
        {"unknown picture", record("1", "[nosuch,10,10]"), {{"lv3", {22, 12}}},
         kObject + QStringLiteral(" 阿强:[nosuch,10,10]")},
        {"oversized picture", record("1", "[lv5,99999999999,5000]"), {{"lv3", {22, 12}}, {"lv5", {64, 64}}},
         kObject + QStringLiteral(" 阿强:") + kObject},
        {"level made into a badge", record("1", "x", "3,1,1][dawnsail"), {},
         QStringLiteral("[lv3,1,1][dawnsail,22,12] 阿强:x")},
        {"path as a name", record("1", "[../../etc/passwd,5,5][/tmp/x,5,5]"), {{"lv3", {22, 12}}},
         kObject + QStringLiteral(" 阿强:[../../etc/passwd,5,5][/tmp/x,5,5]")},
        {"operator line with the badge in its text", record("4", "[dawnsail,34,24]"), {{"dawnsail", {34, 24}}},
         kObject + QStringLiteral(" 【岚屿TV管理员】[dawnsail,34,24]")},
    };
    // Shows operator lines, which the last case needs.
    setSession(QStringLiteral("1"));
    ChatManager* chat = ChatManager::manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chat->reset();
        chat->receiveMessage(c.json);
        ASSERT_EQ(chat->lists().size(), 1);
        EXPECT_EQ(imagesOf(*chat->lists()[0]), c.images);
        EXPECT_EQ(chat->lists()[0]->displayText(), c.text);
    }
}

TEST_F(ServiceFixture, TappingTheBadgeOrNameOpensTheSenderAndNothingElse)
{
    setSession(QStringLiteral("1"));
    ChatManager* chat = ChatManager::manager();
    ChatShowView* view = chat->chatView();
    // A short chat at y 400, as in a room, so taps travel through real window coordinates.
    view->setFrame(QRectF(0, 400, 335, 120));
    m_window->addOverlay(view);
    chat->receiveMessage(record("1", "一段很普通的聊天内容"));
    chat->receiveMessage(record("4", "公告"));
    QStringList tapped;
    // Records the type of each tapped line's message, so that a tap on the operator row would show
    // up as "4".
    chat->didTapUserNameBlock = [&](ChatMessage* m) { tapped.append(m->chat_type); };
    kit::View::layoutPendingViews();
    settleAnimations();
    kit::View::layoutPendingViews();

    auto* ordinary = qobject_cast<ChatCell*>(view->tableView()->cellForRow(kit::IndexPath::forRow(0, 0)));
    auto* operatorRow = qobject_cast<ChatCell*>(view->tableView()->cellForRow(kit::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(ordinary && operatorRow);
    auto windowPoint = [](ChatCell* cell, const QPointF& inLabel) {
        return cell->lblAttributed()->convertPoint(inLabel, nullptr);
    };
    const RichTextContainer& row = *chat->lists()[0];
    // Three points in the first row's label: the badge's centre, the name's centre, and a point 30
    // to the right of the name and 5 down, which lies in the body text.
    const QPointF badge = row.imageRect(0).center();
    const QPointF name = row.linkRects(0).first().center();
    const QPointF body = row.linkRects(0).first().topRight() + QPointF(30, 5);

    // The badge and the name each reach the callback once. The body and the operator's badge reach
    // nothing, so the count stays 2.
    m_window->tap(windowPoint(ordinary, badge));
    EXPECT_EQ(tapped, QStringList {"1"});
    m_window->tap(windowPoint(ordinary, name));
    EXPECT_EQ(tapped, (QStringList {"1", "1"}));
    m_window->tap(windowPoint(ordinary, body));
    m_window->tap(windowPoint(operatorRow, chat->lists()[1]->imageRect(0).center()));
    EXPECT_EQ(tapped.size(), 2);

    // After reset an old cell reaches nobody, not even the next room's closure.
    chat->reset();
    // Flushes the deletes reset queued before a new closure is set, so the old cell is checked as
    // it stands after the reset.
    processDeletes();
    chat->didTapUserNameBlock = [&](ChatMessage*) { tapped.append(QStringLiteral("next room")); };
    // Taps the old label directly rather than through the window, so only the cell's own tie to
    // the manager is tested.
    ordinary->lblAttributed()->tapAt(badge);
    EXPECT_EQ(tapped.size(), 2);
    view->removeFromSuperview();
}

TEST_F(ServiceFixture, InputBarControls)
{
    QList<int> actions;
    // The action callback records the tag of the button that fired.
    std::unique_ptr<InputBar> bar(InputBar::barWithFrame(QRectF(0, 0, 375, 44), [&](kit::Button* b) {
        actions.append(b->tag());
    }));
    EXPECT_EQ(bar->txtField()->placeholder(), "说点什么吧");
    EXPECT_EQ(bar->txtField()->placeholderColor(), QColor(168, 168, 168));
    bar->txtField()->setText(QStringLiteral("草稿"));
    // Disabling the field throws away the draft and shows the banned placeholder. Enabling it
    // brings back the usual one.
    bar->enableTxtField(false);
    EXPECT_FALSE(bar->txtField()->isEnabled());
    EXPECT_TRUE(bar->txtField()->text().isEmpty());
    EXPECT_EQ(bar->txtField()->placeholder(), "你已被主播禁言");
    bar->enableTxtField(true);
    EXPECT_EQ(bar->txtField()->placeholder(), "说点什么吧");

    // The change button reports kChangeTag. switchToGame then marks it selected.
    bar->btnChange()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    EXPECT_EQ(actions, QList<int> {InputBar::kChangeTag});
    bar->switchToGame(true);
    EXPECT_TRUE(bar->btnChange()->isSelected());
    // Send with nothing typed: nothing to send, the field is cleared anyway.
    bar->txtField()->setText(QString());
    // An empty send fires no action, so the only entry is still the change button's.
    bar->btnSend()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    EXPECT_EQ(actions.size(), 1);
}

TEST_F(ServiceFixture, ChatTravelsThroughTheRoomAndBansSilenceTheViewer)
{
    ServiceClient* viewer = loginViewer();
    auto anchor = loginAnchor();
    ChatManager* chat = ChatManager::manager();
    // The viewer's incoming public lines are fed into the chat manager, and the anchor's are
    // collected raw for inspection.
    viewer->publicMessageCompletion = [chat](const ServicePublicMessageEntity& e) { chat->receiveMessage(e.message); };
    QList<ServicePublicMessageEntity> atAnchor;
    anchor->publicMessageCompletion = [&](const ServicePublicMessageEntity& e) { atAnchor.append(e); };

    // Outside a room a line goes nowhere.
    chat->sendMessage(QStringLiteral("早"));
    openRoom(anchor.get(), viewer);

    // Produces the entry line, which becomes the first row.
    chat->sendSystemMessage();
    // With no action callback, both the send button and the return key send the line and clear the
    // field.
    std::unique_ptr<InputBar> bar(InputBar::barWithFrame(QRectF(0, 0, 375, 44), nullptr));
    bar->txtField()->setText(QStringLiteral("大家好"));
    bar->btnSend()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    EXPECT_TRUE(bar->txtField()->text().isEmpty());
    bar->txtField()->setText(QStringLiteral("回车"));
    bar->txtField()->pressReturn();
    // Three rows and three arrivals: the entry line and the two typed lines. The line sent before
    // the room was opened is not among them.
    ASSERT_TRUE(testsupport::waitUntil([&] { return chat->lists().size() == 3 && atAnchor.size() == 3; }));
    EXPECT_EQ(chat->lists()[0]->displayText(), kObject + QStringLiteral(" 小明 进入了游戏间"));
    EXPECT_EQ(chat->lists()[1]->displayText(), kObject + QStringLiteral(" 小明:大家好"));
    EXPECT_EQ(chat->lists()[2]->displayText(), kObject + QStringLiteral(" 小明:回车"));
    EXPECT_EQ(atAnchor[1].senderId, kViewer);
    EXPECT_EQ(atAnchor[1].roomName, kRoom);
    // What travels is a ChatMessage JSON record of type "1" that carries the typed text.
    std::unique_ptr<ChatMessage> line(ChatMessage::messageWithJSON(atAnchor[1].message));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->chat_type, "1");
    EXPECT_EQ(line->chat_msg, "大家好");

    // The anchor bans the viewer: the viewer hears of it, the anchor gets the success reply.
    Recorder recorder({QStringLiteral("banuser_notification"), ServiceErrorOrSuccessResponseNotification});
    SocialCommand::banUser(anchor.get(), kViewer.toLongLong(), false);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return recorder.count("banuser_notification") == 1 && recorder.count(ServiceErrorOrSuccessResponseNotification) == 1;
    }));
    // The ban notice names the viewer, with relieve false.
    EXPECT_EQ(recorder.named("banuser_notification")[0].object.toMap(),
              (QVariantMap {{"user_id", kViewer}, {"relieve", false}}));
    const kit::Notification success = recorder.named(ServiceErrorOrSuccessResponseNotification)[0];
    // The success reply is posted with the anchor's client as its object and names the command.
    EXPECT_EQ(success.objectAsQObject(), anchor.get());
    EXPECT_EQ(success.userInfo, (QVariantMap {{ServiceErrorOrSuccessResponseCommandKey, "banuser"}}));

    chat->sendMessage(QStringLiteral("还能说话吗"));
    anchor->sendPublicMessage(record("1", "主播在"));
    // The fourth line to reach the anchor is the anchor's own, so the banned viewer's line never
    // arrived. The viewer still receives the anchor's line as its fourth row.
    ASSERT_TRUE(testsupport::waitUntil([&] { return atAnchor.size() == 4; }));
    EXPECT_EQ(atAnchor[3].senderId, kAnchor);
    ASSERT_TRUE(testsupport::waitUntil([&] { return chat->lists().size() == 4; }));

    // Only the anchor may ban.
    recorder.clear();
    // A viewer trying to ban gets the server's forbidden code back.
    SocialCommand::banUser(viewer, kAnchor.toLongLong(), false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return recorder.count(ServiceErrorOrSuccessResponseNotification) == 1; }));
    EXPECT_EQ(recorder.all[0].userInfo.value(ServiceErrorOrSuccessResponseCodeKey).toInt(),
              devserver::GameServer::kErrorForbidden);
}

// The chat field keeps to the bound the game server keeps, in the same units: a line of the bound travels, one
// past it (an emoji counts two on both sides) stays in the field with a warning and nothing is sent. A line in
// which nothing shows, white space of any kind, is refused as an empty one: the field is cleared, nothing is
// sent.
TEST_F(ServiceFixture, AChatLinePastTheBoundStaysInTheFieldAndABlankOneIsNotSent)
{
    ServiceClient* viewer = loginViewer();
    auto anchor = loginAnchor();
    QStringList atAnchor;
    // Keeps the decoded text, or the raw payload when it is not a record.
    anchor->publicMessageCompletion = [&](const ServicePublicMessageEntity& e) {
        std::unique_ptr<ChatMessage> line(ChatMessage::messageWithJSON(e.message));
        atAnchor.append(line ? line->chat_msg : e.message);
    };
    openRoom(anchor.get(), viewer);
    std::unique_ptr<InputBar> bar(InputBar::barWithFrame(QRectF(0, 0, 375, 44), nullptr));

    // The limit is read from the server's options and pinned at 500, so the warning text can be
    // checked literally.
    const int bound = m_server.options().maxChatText;
    const QString tooLong = InputBar::kTooLong.arg(bound);
    ASSERT_EQ(tooLong, QStringLiteral("消息过长，最多500个字"));
    enum Outcome { Sent, KeptTooLong, Cleared };
    // The lengths are in UTF-16 units. bound − 1 characters plus one emoji is bound + 1 units, so
    // it is too long. The blank cases cover ideographic, no-break and em spaces, tab, zero-width
    // and filler characters, and line breaks. " 好 " is sent with its spaces intact.
    const struct {
        QString text;
        Outcome outcome;
    } cases[] = {
        {QString(bound, u'字'), Sent},
        {QString(bound - 1, u'字') + QStringLiteral("😀"), KeptTooLong},
        {QString(bound + 1, u'a'), KeptTooLong},
        {QStringLiteral("   "), Cleared},
        {QStringLiteral("\u3000\t\u00a0\u2003"), Cleared},
        {QStringLiteral("\u200b\u2060\ufeff\u3164"), Cleared},
        {QStringLiteral("\n\u2028"), Cleared},
        {QStringLiteral(" 好 "), Sent},
        {QStringLiteral("\U0001FA77"), Sent}, // an emoji newer than some character tables
    };
    QStringList expected;
    for (const auto& c : cases) {
        // Traces the hex of the first 8 units, because many cases print nothing visible.
        SCOPED_TRACE(c.text.left(8).toUtf8().toHex().toStdString());
        // Counts banners before the send, so each case checks for exactly one new banner or none.
        const qsizetype banners = m_views.banners.size();
        bar->txtField()->setText(c.text);
        bar->btnSend()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
        // A line that is too long stays in the field untouched and raises exactly one warning
        // banner.
        if (c.outcome == KeptTooLong) {
            EXPECT_EQ(bar->txtField()->text(), c.text);
            ASSERT_EQ(m_views.banners.size(), banners + 1);
            EXPECT_EQ(m_views.bannerTitle(), tooLong);
            EXPECT_EQ(m_views.bannerType(), Tools::Warning);
            continue;
        }
        // Sent and blank lines both leave the field empty and raise no banner. Only the sent ones
        // are expected to arrive.
        EXPECT_TRUE(bar->txtField()->text().isEmpty());
        EXPECT_EQ(m_views.banners.size(), banners);
        if (c.outcome == Sent)
            expected.append(c.text);
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return atAnchor.size() >= expected.size(); }));
    // A line sent after all of them is the next to arrive: nothing else was sent in between.
    bar->txtField()->setText(QStringLiteral("收尾"));
    bar->btnSend()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    expected.append(QStringLiteral("收尾"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return atAnchor.contains(QStringLiteral("收尾")); }));
    EXPECT_EQ(atAnchor, expected);
    // What the server was sent: no line the server would drop, so none is lost on the way.
    QStringList sent;
    // Decodes every generic message the viewer sent to the server. Matching the expected list
    // shows that blank and too-long lines never left the client.
    for (const devserver::LoggedRequest& r : m_server.requests())
        if (r.userName == kViewer && r.action == sfs::Message::kGenericMessage) {
            std::unique_ptr<ChatMessage> line(ChatMessage::messageWithJSON(r.params.toString("m")));
            sent.append(line ? line->chat_msg : QString());
        }
    EXPECT_EQ(sent, expected);
}

TEST_F(ServiceFixture, AShortChatListKeepsItsLinesInSight)
{
    // A room on a short screen gives the chat less than its usual 120 points.
    setSession(QStringLiteral("1"));
    ChatManager* chat = ChatManager::manager();
    chat->reset();
    ChatShowView* view = chat->chatView();
    // Starts at the usual height, then shrinks to 51 once there are rows to keep in sight.
    view->setFrame(QRectF(0, 0, 335, ChatShowView::kDefaultHeight));
    m_window->addOverlay(view);
    auto settle = [this] {
        kit::View::layoutPendingViews();
        settleAnimations();
        kit::View::layoutPendingViews();
    };
    // A row's top and bottom measured from the visible top of the table, so 0 to 51 means fully in
    // view.
    auto shownSpan = [view](int row) {
        const QRectF r = view->tableView()->rectForRow(kit::IndexPath::forRow(row, 0));
        const qreal y = view->tableView()->contentOffset().y();
        return std::make_pair(r.top() - y, r.bottom() - y);
    };
    for (int i = 0; i < 4; ++i)
        chat->receiveMessage(record("1", "聊天内容"));
    settle();
    view->setFrame(QRectF(0, 0, 335, 51));
    settle();
    // The newest row fits within the 51-point list, with half a point of slack for rounding.
    EXPECT_GE(shownSpan(3).first, -0.5);
    EXPECT_LE(shownSpan(3).second, 51.5);

    // The first line of a new chat starts inside the short list.
    chat->reset();
    chat->receiveMessage(record("1", "第一句"));
    settle();
    EXPECT_GE(shownSpan(0).first, -0.5);
    EXPECT_LE(shownSpan(0).second, 51.5);
    view->removeFromSuperview();
}

// A fading chat line (drawn under an opacity while it scrolls off the top) shows its text from a picture kept
// while it slides, copied at that opacity: the same pixels as the text drawn under the opacity, without
// drawing it glyph by glyph again on every frame. Shown whole again, the picture goes.
TEST(RichTextLabelTest, TextUnderAnOpacityIsKeptAsAPictureWithTheSamePixels)
{
    // One line whose first three characters, the name and its colon, are a coloured link, laid out
    // to a width of 300.
    auto row = std::make_shared<RichTextContainer>();
    row->text = QStringLiteral("阿强:第一句，这局押闲家！");
    row->font = kit::Font::systemFont(14);
    row->textColor = QColor(255, 255, 255, 204);
    row->addLink({QVariant(1), QColor(120, 220, 255), false, 0, 3});
    row->layout(300);
    RichTextLabel label(QRectF(0, 0, 300, row->height()));
    label.setTextContainer(row);

    // Paints either straight from the container or through the label, which may use its kept
    // picture. Both are drawn onto the same backdrop at double scale and a given opacity.
    const auto paint = [&](QPointF at, qreal opacity, bool direct) {
        QImage target(QSize(700, 80), QImage::Format_ARGB32_Premultiplied);
        target.fill(QColor(60, 40, 30));
        QPainter p(&target);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        p.translate(at);
        p.scale(2, 2);
        p.setOpacity(opacity);
        if (direct)
            row->draw(&p, QPointF(0, 0));
        else
            label.paint(&p, nullptr, nullptr);
        p.end();
        return target;
    };
    // Sliding up by whole device pixels, as the picture lands.
    for (const QPointF at : {QPointF(6, 20.5), QPointF(6, 17.5), QPointF(6, 12.5)}) {
        // At opacity 0.6 the label's output differs from direct drawing by at most 2 in any
        // channel, and it is drawn from the kept picture.
        EXPECT_LE(testsupport::largestDifference(paint(at, 0.6, false), paint(at, 0.6, true)), 2) << at.y();
        EXPECT_TRUE(label.showsKeptPicture());
    }
    // At full opacity the label draws exactly like the container and drops its kept picture.
    EXPECT_EQ(testsupport::largestDifference(paint(QPointF(6, 12.5), 1, false), paint(QPointF(6, 12.5), 1, true)), 0);
    EXPECT_FALSE(label.showsKeptPicture());
}

} // namespace ChatTestCases
