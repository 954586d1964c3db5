// libFuzzer target: a received public message through the chat record reader, the picture tag finder and
// the rich-text layout with pictures and a link over arbitrary ranges. A record must write the same JSON
// after a trip through its own JSON; tags must lie inside the text, in order, with sizes in bounds.
#include "FuzzSupport.h"
#include "App/DataCenter.h"
#include "Service/ChatImageTag.h"
#include "Service/ChatMessage.h"
#include "Service/RichTextContainer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <memory>

// A new chat record reads the signed-in user from the data centre; this target reads received records only.
DataCenter* DataCenter::sharedInstance()
{
    std::abort();
}

namespace ChatFuzzerDetail {

using fuzzsupport::check;

void record(const QString& text)
{
    std::unique_ptr<ChatMessage> first(ChatMessage::messageWithJSON(text));
    if (!first)
        return;
    const QString once = first->JSONString();
    std::unique_ptr<ChatMessage> second(ChatMessage::messageWithJSON(once));
    check(second != nullptr);
    check(second->JSONString() == once);
    check(first->isEqual(second.get()));
}

QList<ChatImageTag> tags(const QString& text)
{
    const QList<ChatImageTag> found = ChatImageTag::tagsInText(text);
    int end = 0;
    for (const ChatImageTag& tag : found) {
        check(tag.location >= end && tag.length > 0 && tag.location + tag.length <= text.size());
        end = tag.location + tag.length;
        const QString whole = text.mid(tag.location, tag.length);
        check(whole.startsWith(QLatin1Char('[')) && whole.endsWith(QLatin1Char(']')));
        check(!tag.name.isEmpty() && whole.mid(1).startsWith(tag.name));
        check(tag.size.width() >= 1 && tag.size.width() <= ChatImageTag::kMaxSize);
        check(tag.size.height() >= 1 && tag.size.height() <= ChatImageTag::kMaxSize);
    }
    return found;
}

// The text laid out with its tags as pictures and one link over a range that the input's first bytes
// choose (inside the text or not).
void layout(const QString& text, const QList<ChatImageTag>& found, const uint8_t* data, size_t size)
{
    auto byte = [&](size_t i) { return i < size ? int(data[i]) : 0; };
    RichTextContainer row;
    row.text = text;
    row.lineSpacing = byte(0) % 5;
    int covered = 0;
    for (const ChatImageTag& tag : found) {
        RichTextContainer::ImageItem image;
        image.name = tag.name;
        if (tag.size.width() > 8)
            image.image = QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
        image.size = tag.size;
        image.location = tag.location;
        image.length = tag.length;
        check(row.addImage(image));
        covered += tag.length - 1;
    }
    // Overlapping pictures and ranges outside the text are refused.
    if (!found.isEmpty()) {
        RichTextContainer::ImageItem overlap;
        overlap.location = found.first().location;
        overlap.length = 1;
        check(!row.addImage(overlap));
    }
    RichTextContainer::LinkItem link;
    link.location = byte(1) - 8;
    link.length = byte(2) - 8;
    link.color = QColor(Qt::red);
    const bool inside = link.location >= 0 && link.length > 0 && link.location + link.length <= text.size();
    check(row.addLink(link) == inside);

    check(row.displayText().size() == text.size() - covered);
    const qreal width = byte(3) % 2 ? 0 : 40 + byte(4);
    check(row.layout(width) >= 0);
    for (int i = 0; i < row.images().size(); ++i) {
        const QRectF r = row.imageRect(i);
        if (!r.isEmpty())
            (void)row.hitTest(r.center());
    }
    for (int i = 0; i < row.links().size(); ++i)
        for (const QRectF& r : row.linkRects(i))
            if (!r.isEmpty())
                check(row.hitTest(r.center()).kind == RichTextContainer::Hit::Kind::Link);
    (void)row.colorAt(link.location);
    QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    row.draw(&painter, QPointF(0, 0));
}

} // namespace ChatFuzzerDetail

// The system's font configuration library keeps what it reads for the whole run, unreferenced.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    fuzzsupport::startApplication<QGuiApplication>("fuzz_chat");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    ChatFuzzerDetail::record(text);
    const QList<ChatImageTag> found = ChatFuzzerDetail::tags(text);
    ChatFuzzerDetail::layout(text, found, data, size);
    return 0;
}
