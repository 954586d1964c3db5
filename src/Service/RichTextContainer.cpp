/*
 * Holds a text with image spans and link spans, lays it out in a private QTextDocument, and
 * answers geometry questions about it. addImage and addLink drop any existing layout, so layout()
 * must run again before imageRect, linkRects, hitTest or draw; without a document these give empty
 * results or draw nothing. Positions are kept twice: the items use indexes into text, while layout
 * records matching document positions in m_imagePositions and m_linkRanges. An image always takes
 * up one document character, whatever the length of its span.
 */
#include "Service/RichTextContainer.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>
#include <QtMath>
#include <algorithm>

namespace RichTextContainerDetail {

// A document that loads no resource of its own: pictures are only those added to it, so no name can make
// it open a file or an address.
class SealedDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    // Returning nothing means no resource is ever fetched by name; only pictures added with
    // addResource can appear.
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

QString imageUrl(int index)
{
    // The name is built from the image's index, so the resource and the image format find each
    // other; the third image, for example, is "richtext-image:2".
    return QStringLiteral("richtext-image:%1").arg(index);
}

} // namespace RichTextContainerDetail

RichTextContainer::RichTextContainer() = default;

RichTextContainer::~RichTextContainer() = default;

bool RichTextContainer::addImage(const ImageItem& image)
{
    // The span must lie inside text: on a 5-character text, location 3 with length 2 passes
    // because 3+2 is 5.
    if (image.location < 0 || image.length <= 0 || image.location + image.length > text.size())
        return false;
    for (const ImageItem& other : std::as_const(m_images)) {
        // This is a half-open overlap test: [3,5) and [5,7) do not overlap, but [3,5) and [4,6)
        // do, and that image is refused.
        if (image.location < other.location + other.length && other.location < image.location + image.length)
            return false;
    }
    m_images.append(image);
    // Any change drops the layout, and the geometry stays empty until layout() runs again.
    m_document.reset();
    return true;
}

bool RichTextContainer::addLink(const LinkItem& link)
{
    if (link.location < 0 || link.length <= 0 || link.location + link.length > text.size())
        return false;
    // Links may overlap. The lookups search from the end, so the link added last wins.
    m_links.append(link);
    m_document.reset();
    return true;
}

QString RichTextContainer::displayText() const
{
    QList<ImageItem> sorted = m_images;
    // The spans are sorted so the copy moves forward; they never overlap, because addImage refuses
    // overlaps.
    std::sort(sorted.begin(), sorted.end(), [](const ImageItem& a, const ImageItem& b) { return a.location < b.location; });
    QString out;
    int at = 0;
    for (const ImageItem& image : sorted) {
        out += text.mid(at, image.location - at);
        // Each image span shrinks to one U+FFFC. For example, "abXYZcd" with an image at 2 of
        // length 3 gives "ab", U+FFFC, "cd".
        out += QChar(QChar::ObjectReplacementCharacter);
        at = image.location + image.length;
    }
    out += text.mid(at);
    return out;
}

qreal RichTextContainer::layout(qreal width)
{
    using namespace RichTextContainerDetail;
    m_width = width;
    auto doc = std::make_unique<SealedDocument>();
    doc->setDocumentMargin(0);
    doc->setDefaultFont(font);
    doc->setUndoRedoEnabled(false);
    QTextOption option;
    // A long word with no break is still split, so a line never exceeds the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(option);

    QTextCursor cursor(doc.get());
    QTextBlockFormat block;
    // The spacing is added as a distance between lines, not set as a line height.
    block.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
    cursor.setBlockFormat(block);

    // Cut the text at every item boundary; each segment is one image or a run of text with one format.
    QSet<int> cuts {0, int(text.size())};
    for (const ImageItem& image : std::as_const(m_images))
        cuts << image.location << image.location + image.length;
    for (const LinkItem& link : std::as_const(m_links))
        cuts << link.location << link.location + link.length;
    QList<int> bounds(cuts.begin(), cuts.end());
    std::sort(bounds.begin(), bounds.end());

    // A -1 entry means the item is not in the document; rangeRects then returns nothing for it.
    m_imagePositions = QList<int>(m_images.size(), -1);
    m_linkRanges = QList<QPair<int, int>>(m_links.size(), qMakePair(-1, -1));
    auto linkAt = [this](int location) {
        for (int i = m_links.size() - 1; i >= 0; --i) {
            const LinkItem& l = m_links[i];
            if (location >= l.location && location < l.location + l.length)
                return i;
        }
        return -1;
    };
    auto imageAt = [this](int location) {
        for (int i = 0; i < m_images.size(); ++i) {
            const ImageItem& im = m_images[i];
            if (location >= im.location && location < im.location + im.length)
                return i;
        }
        return -1;
    };

    for (int b = 0; b + 1 < bounds.size(); ++b) {
        const int from = bounds[b];
        const int to = bounds[b + 1];
        if (from >= to)
            continue;
        QTextCharFormat format;
        const int link = linkAt(from);
        if (link >= 0) {
            const LinkItem& l = m_links[link];
            if (l.color.isValid())
                format.setForeground(l.color);
            format.setFontUnderline(l.underline);
        }
        const int docStart = cursor.position();
        const int image = imageAt(from);
        if (image >= 0) {
            const ImageItem& im = m_images[image];
            // Only the segment where an image starts inserts it. In the example, [3,4) still
            // belongs to the image and adds nothing.
            if (from == im.location) {
                QImage picture = im.image;
                if (picture.isNull()) {
                    // A missing picture becomes a transparent one with its size rounded up and at
                    // least 1 pixel: 20.5 by 0 gives 21 by 1.
                    picture = QImage(qMax(1, qCeil(im.size.width())), qMax(1, qCeil(im.size.height())),
                                     QImage::Format_ARGB32_Premultiplied);
                    picture.fill(Qt::transparent);
                }
                doc->addResource(QTextDocument::ImageResource, QUrl(imageUrl(image)), picture);
                QTextImageFormat imageFormat;
                imageFormat.merge(format);
                imageFormat.setName(imageUrl(image));
                imageFormat.setWidth(im.size.width());
                imageFormat.setHeight(im.size.height());
                imageFormat.setVerticalAlignment(QTextCharFormat::AlignMiddle);
                cursor.insertImage(imageFormat);
                // The position of the image's single character, later used by imageRect.
                m_imagePositions[image] = docStart;
            }
        } else {
            // One block: line breaks of the text are shown as spaces.
            QString segment = text.mid(from, to - from);
            // Replacing line breaks keeps all the text in one block, which the single block format
            // and the line walks rely on.
            for (QChar& c : segment) {
                if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator
                    || c == QChar::LineSeparator)
                    c = QLatin1Char(' ');
            }
            cursor.insertText(segment, format);
        }
        for (int i = 0; i < m_links.size(); ++i) {
            const LinkItem& l = m_links[i];
            if (from < l.location || from >= l.location + l.length)
                continue;
            QPair<int, int>& range = m_linkRanges[i];
            if (range.first < 0)
                range.first = docStart;
            // The segments arrive in order, so a link's range grows from the document start of its
            // first segment to the end of its last.
            range.second = cursor.position();
        }
    }
    // A negative text width turns off wrapping, so a width of 0 or less lays the text out on one
    // line.
    doc->setTextWidth(width > 0 ? width : -1);
    m_height = qCeil(doc->documentLayout()->documentSize().height());
    m_usedWidth = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* lines = block.layout();
        for (int i = 0; lines && i < lines->lineCount(); ++i)
            m_usedWidth = qMax(m_usedWidth, lines->lineAt(i).naturalTextWidth());
    }
    m_usedWidth = qCeil(m_usedWidth);
    if (width > 0)
        m_usedWidth = qMin(m_usedWidth, width);
    m_document = std::move(doc);
    return m_height;
}

QList<QRectF> RichTextContainer::rangeRects(int documentStart, int documentEnd) const
{
    QList<QRectF> rects;
    // Missing layout, a negative start or an empty range all give an empty list.
    if (!m_document || documentStart < 0 || documentEnd <= documentStart)
        return rects;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const int base = block.position();
        const QPointF offset = m_document->documentLayout()->blockBoundingRect(block).topLeft();
        // Each line that the range touches gives one rectangle, so a link wrapped over two lines
        // has two.
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int lineStart = base + line.textStart();
            const int lineEnd = lineStart + line.textLength();
            const int from = qMax(documentStart, lineStart);
            const int to = qMin(documentEnd, lineEnd);
            if (from >= to)
                continue;
            // cursorToX takes positions inside the block, hence the subtraction of base; qMin and
            // qAbs keep the width positive if x2 lies left of x1.
            const qreal x1 = line.cursorToX(from - base);
            const qreal x2 = line.cursorToX(to - base);
            rects.append(QRectF(offset.x() + qMin(x1, x2), offset.y() + line.y(), qAbs(x2 - x1), line.height()));
        }
    }
    return rects;
}

QRectF RichTextContainer::imageRect(int index) const
{
    if (index < 0 || index >= m_imagePositions.size())
        return QRectF();
    const int pos = m_imagePositions[index];
    // An image is one document character, so its rectangle is the range of length 1 at its
    // position.
    const QList<QRectF> rects = rangeRects(pos, pos + 1);
    return rects.isEmpty() ? QRectF() : rects.first();
}

QList<QRectF> RichTextContainer::linkRects(int index) const
{
    if (index < 0 || index >= m_linkRanges.size())
        return {};
    return rangeRects(m_linkRanges[index].first, m_linkRanges[index].second);
}

RichTextContainer::Hit RichTextContainer::hitTest(const QPointF& point) const
{
    Hit hit;
    if (!m_document)
        return hit;
    // Links are tested before images, the link added last first, matching the precedence of
    // colorAt.
    for (int i = m_links.size() - 1; i >= 0; --i) {
        for (const QRectF& r : linkRects(i)) {
            if (r.contains(point)) {
                hit.kind = Hit::Kind::Link;
                hit.index = i;
                return hit;
            }
        }
    }
    for (int i = 0; i < m_images.size(); ++i) {
        if (imageRect(i).contains(point)) {
            hit.kind = Hit::Kind::Image;
            hit.index = i;
            return hit;
        }
    }
    return hit;
}

QColor RichTextContainer::colorAt(int location) const
{
    for (int i = m_links.size() - 1; i >= 0; --i) {
        const LinkItem& l = m_links[i];
        // Location is an index into text. A link with no valid color falls through to earlier
        // links, then to textColor.
        if (location >= l.location && location < l.location + l.length && l.color.isValid())
            return l.color;
    }
    return textColor;
}

void RichTextContainer::draw(QPainter* painter, const QPointF& origin) const
{
    if (!m_document)
        return;
    painter->save();
    painter->translate(origin);
    QAbstractTextDocumentLayout::PaintContext context;
    // textColor is only the palette's default; a link's foreground format overrides it.
    context.palette.setColor(QPalette::Text, textColor);
    m_document->documentLayout()->draw(painter, context);
    painter->restore();
}
