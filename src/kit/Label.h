#pragma once
#include "kit/View.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextDocumentFragment>
#include <memory>
#include <vector>

class QTextDocument;
class QTextLayout;

namespace kit {

// Read-only text: plain (one font and colour) or rich (attributedText). The text block is centred
// vertically in the bounds, as phone labels are. Lines: numberOfLines (0 = as many as the height holds),
// wrapped at words (or characters) and truncated per the line break mode. Labels take no touches unless
// userInteractionEnabled is set.
class Label : public View {
    Q_OBJECT
public:
    explicit Label(const QRectF& frame = QRectF(), View* superview = nullptr);
    ~Label() override;

    QString text() const { return m_text; }
    void setText(const QString& text);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);

    // Rich text (colours, fonts, inline pictures named as resources); set it to replace the plain text,
    // an empty fragment to go back to it. Runs without their own colour or font use textColor and font.
    QTextDocumentFragment attributedText() const { return m_attributed; }
    void setAttributedText(const QTextDocumentFragment& text);
    bool hasAttributedText() const { return m_hasAttributed; }

    // Text shadow (an invalid colour draws none).
    QColor shadowColor() const { return m_textShadowColor; }
    void setShadowColor(const QColor& color);
    QPointF shadowOffset() const { return m_textShadowOffset; }
    void setShadowOffset(const QPointF& offset);

    // One-line labels shrink the font (down to minimumScaleFactor of its size) until the text fits the width.
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool on);
    qreal minimumScaleFactor() const { return m_minimumScaleFactor; }
    void setMinimumScaleFactor(qreal factor);

    // Size of the text laid out within size.width (0 or less: no limit), rounded up to whole points.
    QSizeF sizeThatFits(const QSizeF& size) const override;
    // The font the text is drawn in now (smaller than font() when it was shrunk to fit).
    QFont effectiveFont() const;
    // The lines as laid out now (plain text only; a truncated line ends with an ellipsis).
    QStringList visibleLines() const;

    QVariant valueForKeyPath(const QString& keyPath) const override;
    bool setValueForKeyPath(const QString& keyPath, const QVariant& value) override;

protected:
    void draw(QPainter* painter, const QRectF& rect) override;
    bool hasContent() const override;
    void boundsSizeChanged(const QSizeF& oldSize) override;

private:
    struct Line {
        std::unique_ptr<QTextLayout> layout;
        QPointF position; // top-left of the line within the text block
        QString text;
    };
    struct Layout {
        QSizeF blockSize;
        QFont font;
        std::vector<Line> lines;
    };
    void invalidate();
    void ensureLayout() const;
    void layoutPlain(Layout& out, qreal width, qreal height, bool forMeasure) const;
    std::unique_ptr<QTextDocument> makeDocument(qreal width) const;
    QFont fittedFont(qreal width) const;

    QString m_text;
    QFont m_font;
    QColor m_textColor = Qt::black;
    TextAlignment m_alignment = TextAlignment::Natural;
    int m_numberOfLines = 1;
    LineBreakMode m_lineBreakMode = LineBreakMode::TruncateTail;
    QTextDocumentFragment m_attributed;
    bool m_hasAttributed = false;
    QColor m_textShadowColor;
    QPointF m_textShadowOffset {0, -1};
    bool m_adjustsFontSize = false;
    qreal m_minimumScaleFactor = 0;

    mutable std::unique_ptr<Layout> m_layout;
    mutable QSizeF m_layoutSize;
    mutable std::unique_ptr<QTextDocument> m_document;
};

} // namespace kit
