/*
 * Lays out and draws a label's text in one of two ways. Plain text goes through layoutPlain: one
 * wrapping QTextLayout finds the line breaks, lines past numberOfLines are dropped, the last shown
 * line is elided when truncating, and each kept line gets its own single-line layout placed by
 * alignment. Attributed text goes into a QTextDocument that loads no resources itself.
 * ensureLayout caches the result per presentation-bounds size, and setters that affect layout
 * clear it. draw centres the block vertically.
 */
#include "kit/Label.h"

#include "kit/Font.h"
#include "kit/ImageCache.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QUrl>
#include <climits>
#include <cmath>

namespace kit {

namespace LabelDetail {

// Line width meaning no limit, used when wrapping is off or no width is given.
constexpr qreal kUnlimited = 1e7;

Qt::Alignment qtAlignment(TextAlignment a)
{
    switch (a) {
    case TextAlignment::Center: return Qt::AlignHCenter;
    case TextAlignment::Right: return Qt::AlignRight;
    case TextAlignment::Justified: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
    }
}

// Justified falls to 0 like Left; justification reaches only attributed text, through qtAlignment.
qreal alignedX(TextAlignment a, qreal width, qreal lineWidth)
{
    switch (a) {
    case TextAlignment::Center: return (width - lineWidth) / 2;
    case TextAlignment::Right: return width - lineWidth;
    default: return 0;
    }
}

bool truncates(LineBreakMode m)
{
    return m == LineBreakMode::TruncateHead || m == LineBreakMode::TruncateTail || m == LineBreakMode::TruncateMiddle;
}

// Tail and every non-truncating mode map to ElideRight; it is called only where truncates() holds.
Qt::TextElideMode elideMode(LineBreakMode m)
{
    switch (m) {
    case LineBreakMode::TruncateHead: return Qt::ElideLeft;
    case LineBreakMode::TruncateMiddle: return Qt::ElideMiddle;
    default: return Qt::ElideRight;
    }
}

} // namespace LabelDetail

Label::Label(const QRectF& frame, View* superview) : View(frame, superview), m_font(Font::systemFont(17))
{
    // Labels take no touches unless enabled.
    setUserInteractionEnabled(false);
}

Label::~Label() = default;

void Label::invalidate()
{
    m_layout.reset();
    // Dropping both caches makes the next ensureLayout rebuild from scratch.
    m_document.reset();
    setNeedsDisplay();
}

void Label::setText(const QString& text)
{
    // Equal text is skipped only without attributed text; otherwise the attributed form must still
    // be dropped.
    if (text == m_text && !m_hasAttributed)
        return;
    m_text = text;
    m_hasAttributed = false;
    m_attributed = QTextDocumentFragment();
    invalidate();
}

void Label::setFont(const QFont& font)
{
    if (font == m_font)
        return;
    m_font = font;
    invalidate();
}

void Label::setTextColor(const QColor& color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    // Colour does not affect layout, so only a redraw is asked for.
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    invalidate();
}

void Label::setNumberOfLines(int lines)
{
    // Negative counts clamp to 0, which means no line limit.
    lines = qMax(0, lines);
    if (lines == m_numberOfLines)
        return;
    m_numberOfLines = lines;
    invalidate();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    if (mode == m_lineBreakMode)
        return;
    m_lineBreakMode = mode;
    invalidate();
}

void Label::setAttributedText(const QTextDocumentFragment& text)
{
    m_attributed = text;
    m_hasAttributed = !text.isEmpty();
    // The plain copy keeps hasContent and the empty check in sizeThatFits working for attributed
    // text.
    m_text = text.toPlainText();
    invalidate();
}

void Label::setShadowColor(const QColor& color)
{
    m_textShadowColor = color;
    setNeedsDisplay();
}

void Label::setShadowOffset(const QPointF& offset)
{
    m_textShadowOffset = offset;
    setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool on)
{
    if (on == m_adjustsFontSize)
        return;
    m_adjustsFontSize = on;
    invalidate();
}

void Label::setMinimumScaleFactor(qreal factor)
{
    // Clamped to 0..1; 0 turns shrinking off in fittedFont.
    factor = qBound<qreal>(0, factor, 1);
    if (factor == m_minimumScaleFactor)
        return;
    m_minimumScaleFactor = factor;
    invalidate();
}

// Only the cached layout is dropped; no redraw is requested here.
void Label::boundsSizeChanged(const QSizeF&)
{
    m_layout.reset();
    m_document.reset();
}

bool Label::hasContent() const
{
    return !m_text.isEmpty();
}

QFont Label::fittedFont(qreal width) const
{
    // Shrinking applies only to a single-line label with a positive width, a positive scale factor
    // and some text.
    if (!m_adjustsFontSize || m_numberOfLines != 1 || width <= 0 || m_minimumScaleFactor <= 0 || m_text.isEmpty())
        return m_font;
    QString line = m_text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const qreal natural = QFontMetricsF(m_font).horizontalAdvance(line);
    if (natural <= width)
        return m_font;
    const qreal size = Font::size(m_font);
    // E.g. 17 pt text, factor 0.5, natural width 200 in width 120: minSize = ceil(8.5) = 9, and
    // the first guess is floor(17*120/200) = 10.
    const int minSize = qMax(1, int(std::ceil(size * m_minimumScaleFactor)));
    int s = qMax(minSize, int(std::floor(size * width / natural)));
    QFont f = Font::withSize(m_font, s);
    // Advances do not scale exactly, so the guess may still overflow; the loop steps down but
    // stops at minSize even if the line still overflows.
    while (s > minSize && QFontMetricsF(f).horizontalAdvance(line) > width)
        f = Font::withSize(m_font, --s);
    return f;
}

QFont Label::effectiveFont() const
{
    ensureLayout();
    // For a one-line shrinking label this is the fitted font, the one actually drawn.
    return m_layout ? m_layout->font : m_font;
}

void Label::layoutPlain(Layout& out, qreal width, qreal height, bool forMeasure) const
{
    out.lines.clear();
    out.font = fittedFont(width);
    out.blockSize = QSizeF(0, 0);
    if (m_text.isEmpty())
        return;
    const QFontMetricsF fm(out.font);
    const qreal lineHeight = fm.height();

    int maxLines = m_numberOfLines > 0 ? m_numberOfLines : INT_MAX;
    // A drawn unlimited label shows only the lines its height holds; 0.01 absorbs rounding: height
    // 60 with line height 20.0001 still gives 3 lines, never fewer than 1.
    if (!forMeasure && m_numberOfLines == 0 && height > 0)
        maxLines = qMax(1, int(std::floor((height + 0.01) / lineHeight)));

    QString text = m_text;
    // Newlines become line separators so the single layout breaks a line there.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    // A single truncating line is not wrapped, so it is measured at full length and then elided.
    const bool wraps = width > 0 && (maxLines != 1 || !LabelDetail::truncates(m_lineBreakMode));
    QTextOption option;
    option.setWrapMode(!wraps ? QTextOption::NoWrap
                              : m_lineBreakMode == LineBreakMode::CharWrap ? QTextOption::WrapAnywhere
                                                                            : QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextLayout full(text, out.font);
    full.setTextOption(option);
    full.setCacheEnabled(false);
    struct Span { int start, length; qreal width; };
    std::vector<Span> spans;
    full.beginLayout();
    for (;;) {
        QTextLine line = full.createLine();
        if (!line.isValid())
            break;
        // Non-wrapping lines get an effectively infinite width so one line holds the whole run.
        line.setLineWidth(wraps ? width : LabelDetail::kUnlimited);
        spans.push_back({line.textStart(), line.textLength(), line.naturalTextWidth()});
    }
    full.endLayout();

    std::vector<QString> lines;
    // maxLines is never below 1, so shown is at least 1 whenever there is a span.
    const int shown = int(qMin<size_t>(spans.size(), size_t(maxLines)));
    for (int i = 0; i < shown; ++i) {
        QString s = text.mid(spans[size_t(i)].start, spans[size_t(i)].length);
        // Trailing separators and spaces are trimmed so they count toward neither width nor the
        // ellipsis.
        while (!s.isEmpty() && (s.back() == QChar::LineSeparator || s.back().isSpace()))
            s.chop(1);
        lines.push_back(s);
    }
    const bool overflowLines = int(spans.size()) > shown;
    // Width overflow is judged on the last shown line only, with 0.01 of slack for rounding.
    const bool overflowWidth = width > 0 && !spans.empty() && spans[size_t(shown - 1)].width > width + 0.01;
    if (!lines.empty() && (overflowLines || overflowWidth) && LabelDetail::truncates(m_lineBreakMode)) {
        // The last shown line takes the rest of the text, shortened with an ellipsis.
        QString rest = text.mid(spans[size_t(shown - 1)].start);
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        const qreal limit = width > 0 ? width : LabelDetail::kUnlimited;
        QString result = fm.elidedText(rest, LabelDetail::elideMode(m_lineBreakMode), limit);
        if (overflowLines && result == rest)
            result = lines.back() + QChar(0x2026); // later lines hidden, though the rest would fit
        lines.back() = result;
    }

    qreal blockWidth = 0;
    std::vector<qreal> widths;
    // Each shown line gets its own cached, non-wrapping layout that draw reuses; its natural width
    // sets its alignment offset.
    for (const QString& s : lines) {
        Line l;
        l.text = s;
        l.layout = std::make_unique<QTextLayout>(s, out.font);
        QTextOption o;
        o.setWrapMode(QTextOption::NoWrap);
        l.layout->setTextOption(o);
        l.layout->setCacheEnabled(true);
        l.layout->beginLayout();
        QTextLine tl = l.layout->createLine();
        qreal w = 0;
        if (tl.isValid()) {
            tl.setLineWidth(LabelDetail::kUnlimited);
            tl.setPosition(QPointF(0, 0));
            w = tl.naturalTextWidth();
        }
        l.layout->endLayout();
        widths.push_back(w);
        blockWidth = qMax(blockWidth, w);
        out.lines.push_back(std::move(l));
    }
    // Without a width, lines align within the widest line.
    const qreal alignWidth = width > 0 ? width : blockWidth;
    for (size_t i = 0; i < out.lines.size(); ++i)
        out.lines[i].position = QPointF(LabelDetail::alignedX(m_alignment, alignWidth, widths[i]), qreal(i) * lineHeight);
    out.blockSize = QSizeF(blockWidth, qreal(out.lines.size()) * lineHeight);
}

namespace LabelDetail {

// A document that never reads a file or an address by itself: its only pictures are the named
// resources added to it, so text from outside cannot make a label open local files.
class ClosedDocument : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

} // namespace LabelDetail

std::unique_ptr<QTextDocument> Label::makeDocument(qreal width) const
{
    std::unique_ptr<QTextDocument> doc = std::make_unique<LabelDetail::ClosedDocument>();
    doc->setDocumentMargin(0);
    doc->setDefaultFont(m_font);
    QTextOption option;
    option.setAlignment(LabelDetail::qtAlignment(m_alignment));
    // Unlike layoutPlain, a one-line attributed label never wraps, whatever its break mode.
    option.setWrapMode(m_numberOfLines == 1 ? QTextOption::NoWrap
                       : m_lineBreakMode == LineBreakMode::CharWrap ? QTextOption::WrapAnywhere
                                                                     : QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(option);
    QTextCursor cursor(doc.get());
    cursor.insertFragment(m_attributed);
    // Inline pictures are named resources.
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QString name = f.toImageFormat().name();
            // A name that ImageCache does not return a picture for gets no resource.
            const QImage img = ImageCache::imageNamed(name);
            if (!img.isNull())
                doc->addResource(QTextDocument::ImageResource, QUrl(name), img);
        }
    }
    // -1 sets no wrap width, so a single-line or widthless document is laid out at its natural
    // width.
    doc->setTextWidth(m_numberOfLines == 1 || width <= 0 ? -1 : width);
    return doc;
}

void Label::ensureLayout() const
{
    // The layout follows presentationBounds, so it is cached per size and redone when that size
    // changes.
    const QSizeF size = presentationBounds().size();
    if (m_layout && m_layoutSize == size)
        return;
    m_layoutSize = size;
    m_layout = std::make_unique<Layout>();
    if (m_hasAttributed) {
        m_document = makeDocument(size.width());
        m_layout->font = m_font;
        qreal height = m_document->size().height();
        // The height is cut at the bottom of the numberOfLines-th line, counting wrapped lines
        // across blocks.
        if (m_numberOfLines > 0) {
            // Only the first numberOfLines lines show.
            int count = 0;
            qreal bottom = 0;
            for (QTextBlock b = m_document->begin(); b.isValid() && count < m_numberOfLines; b = b.next()) {
                const QTextLayout* tl = b.layout();
                const QPointF origin = tl->position();
                for (int i = 0; i < tl->lineCount() && count < m_numberOfLines; ++i, ++count) {
                    const QTextLine line = tl->lineAt(i);
                    bottom = origin.y() + line.y() + line.height();
                }
            }
            height = qMin(height, bottom);
        }
        m_layout->blockSize = QSizeF(m_document->idealWidth(), height);
        return;
    }
    // forMeasure is false, so an unlimited label is capped to the lines its height holds.
    layoutPlain(*m_layout, size.width(), size.height(), false);
}

QStringList Label::visibleLines() const
{
    ensureLayout();
    QStringList out;
    for (const Line& l : m_layout->lines)
        out << l.text;
    return out;
}

QSizeF Label::sizeThatFits(const QSizeF& size) const
{
    if (m_text.isEmpty())
        return {0, 0};
    // A single-line label is measured unwrapped; a zero or negative width also means no wrapping.
    const qreal limit = m_numberOfLines == 1 ? 0 : (size.width() > 0 ? size.width() : 0);
    QSizeF block;
    if (m_hasAttributed) {
        auto doc = makeDocument(limit);
        block = QSizeF(doc->idealWidth(), doc->size().height());
    } else {
        Layout l;
        layoutPlain(l, limit, 0, true);
        block = l.blockSize;
    }
    // Rounded up to whole points: a 52.3 x 20.4 block gives 53 x 21.
    return {std::ceil(block.width()), std::ceil(block.height())};
}

void Label::draw(QPainter* painter, const QRectF& rect)
{
    ensureLayout();
    if (!m_layout)
        return;
    // A block taller than rect gets a negative offset and overflows both edges equally.
    const qreal top = rect.y() + (rect.height() - m_layout->blockSize.height()) / 2;
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    if (m_hasAttributed && m_document) {
        painter->save();
        painter->translate(rect.x(), top);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.palette.setColor(QPalette::Text, m_textColor);
        // The clip spans the wider of rect and block, with one point spare each side, and only the
        // block's height, so lines past numberOfLines are cut off.
        ctx.clip = QRectF(QPointF(-1, 0), QSizeF(qMax(rect.width(), m_layout->blockSize.width()) + 2, m_layout->blockSize.height()));
        painter->setClipRect(ctx.clip, Qt::IntersectClip);
        m_document->documentLayout()->draw(painter, ctx);
        painter->restore();
        return;
    }
    const QPointF origin(rect.x(), top);
    // The shadow goes first, under the text, using the same layouts shifted by the offset;
    // attributed text returned above and gets no shadow.
    if (m_textShadowColor.isValid() && m_textShadowColor.alpha() > 0) {
        painter->setPen(m_textShadowColor);
        for (const Line& l : m_layout->lines)
            l.layout->draw(painter, origin + l.position + m_textShadowOffset);
    }
    painter->setPen(m_textColor);
    for (const Line& l : m_layout->lines)
        l.layout->draw(painter, origin + l.position);
}

QVariant Label::valueForKeyPath(const QString& keyPath) const
{
    // textColor is served here for key-path access; every other path goes to View.
    if (keyPath == QLatin1String("textColor"))
        return m_textColor;
    return View::valueForKeyPath(keyPath);
}

bool Label::setValueForKeyPath(const QString& keyPath, const QVariant& value)
{
    if (keyPath == QLatin1String("textColor")) {
        setTextColor(value.value<QColor>());
        return true;
    }
    return View::setValueForKeyPath(keyPath, value);
}

} // namespace kit
