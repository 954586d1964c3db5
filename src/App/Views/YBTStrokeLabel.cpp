/*
 * Outlines a plain-text label by turning each visible line into glyph paths, then stroking and
 * filling them; attributed text is drawn by the base label unchanged. Each entry of visibleLines()
 * is laid out by QTextLayout as one unwrapped line, and the widths are measured first so the
 * alignment can place each line.
 */
#include "App/Views/YBTStrokeLabel.h"

#include "Utils/AppColor.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

namespace YBTStrokeLabelDetail {

// Glyph outlines of one line of text laid out with its top-left corner at origin.
QPainterPath linePath(const QString& text, const QFont& font, const QPointF& origin)
{
    QPainterPath out;
    // Winding fill keeps overlapping glyph outlines filled as one shape rather than cancelling
    // where they cross.
    out.setFillRule(Qt::WindingFill);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        // A very wide line with wrapping off keeps the whole text on a single line.
        line.setLineWidth(1e6);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    const auto runs = layout.glyphRuns();
    for (const QGlyphRun& run : runs) {
        const QRawFont raw = run.rawFont();
        const auto indexes = run.glyphIndexes();
        const auto positions = run.positions();
        for (int i = 0; i < indexes.size() && i < positions.size(); ++i) {
            QPainterPath glyph = raw.pathForGlyph(indexes[i]);
            glyph.translate(origin + positions[i]);
            out.addPath(glyph);
        }
    }
    return out;
}

qreal naturalWidth(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    qreal w = 0;
    if (line.isValid()) {
        line.setLineWidth(1e6);
        w = line.naturalTextWidth();
    }
    layout.endLayout();
    return w;
}

} // namespace YBTStrokeLabelDetail

YBTStrokeLabel::YBTStrokeLabel(const QRectF& frame, kit::View* superview) : kit::Label(frame, superview) {}

QPainterPath YBTStrokeLabel::textPath() const
{
    return textPathIn(presentationBounds());
}

QPainterPath YBTStrokeLabel::textPathIn(const QRectF& rect) const
{
    // The same placement as the plain label: lines one font height apart, the block centred vertically,
    // each line placed by the alignment within the width.
    const QStringList lines = visibleLines();
    const QFont font = effectiveFont();
    const qreal lineHeight = QFontMetricsF(font).height();
    std::vector<qreal> widths;
    qreal blockWidth = 0;
    for (const QString& l : lines) {
        widths.push_back(YBTStrokeLabelDetail::naturalWidth(l, font));
        blockWidth = qMax(blockWidth, widths.back());
    }
    // A rect without width aligns the lines within the widest line instead.
    const qreal alignWidth = rect.width() > 0 ? rect.width() : blockWidth;
    const qreal top = rect.y() + (rect.height() - lineHeight * lines.size()) / 2;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int i = 0; i < lines.size(); ++i) {
        qreal x = 0;
        switch (textAlignment()) {
        case kit::TextAlignment::Center: x = (alignWidth - widths[size_t(i)]) / 2; break;
        case kit::TextAlignment::Right: x = alignWidth - widths[size_t(i)]; break;
        default: break;
        }
        path.addPath(YBTStrokeLabelDetail::linePath(lines[i], font, QPointF(rect.x() + x, top + i * lineHeight)));
    }
    return path;
}

void YBTStrokeLabel::draw(QPainter* painter, const QRectF& rect)
{
    if (hasAttributedText()) {
        kit::Label::draw(painter, rect);
        return;
    }
    const QPainterPath path = textPathIn(rect);
    // Nothing is drawn when no line produced glyphs.
    if (path.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The stroke is centred on the outlines, so the fill that follows covers its inner half and
    // leaves a 1-point rim outside the glyphs.
    painter->strokePath(path, QPen(AppColor::mainColor(), kOutlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->fillPath(path, textColor());
    painter->restore();
}
