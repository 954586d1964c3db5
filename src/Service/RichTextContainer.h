#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <memory>

class QPainter;
class QTextDocument;

// A text laid out for a width, with inline pictures and links: the text, its font, colour and line
// spacing; image items (a picture shown at a size in place of a range of the text) and link items (data, a
// colour, underline, over a range of the text). Ranges are in the text's UTF-16 units; images never
// overlap each other. Layout, drawing and hit testing use one QTextDocument that never loads anything
// itself: every picture is handed to it (a missing one draws nothing).
class RichTextContainer {
public:
    struct ImageItem {
        QString name;   // the picture's resource name
        QImage image;   // null: nothing is drawn in its place
        QSizeF size;    // points
        int location = 0;
        int length = 0;
    };
    struct LinkItem {
        QVariant data;
        QColor color;   // invalid: the text's colour
        bool underline = false;
        int location = 0;
        int length = 0;
    };
    struct Hit {
        enum class Kind { None, Image, Link };
        Kind kind = Kind::None;
        int index = -1; // into images() or links()
    };

    RichTextContainer();
    ~RichTextContainer();
    RichTextContainer(const RichTextContainer&) = delete;
    RichTextContainer& operator=(const RichTextContainer&) = delete;

    QString text;
    QFont font;
    QColor textColor {Qt::black};
    qreal lineSpacing = 0;

    // Adds an item; an image overlapping an earlier one, or a range outside the text, is ignored.
    bool addImage(const ImageItem& image);
    bool addLink(const LinkItem& link);
    const QList<ImageItem>& images() const { return m_images; }
    const QList<LinkItem>& links() const { return m_links; }

    // Lays the text out for a width (points); returns the height, rounded up to whole points.
    qreal layout(qreal width);
    qreal width() const { return m_width; }
    qreal height() const { return m_height; }
    // The width of the widest laid-out line (no more than width()).
    qreal usedWidth() const { return m_usedWidth; }
    bool isLaidOut() const { return m_document != nullptr; }
    // The text as shown: each image's range replaced by one object character (U+FFFC).
    QString displayText() const;

    // The item under a point of the laid-out text (links before images).
    Hit hitTest(const QPointF& point) const;
    // Where an image or a link is drawn (a link may cover several lines).
    QRectF imageRect(int index) const;
    QList<QRectF> linkRects(int index) const;
    // The colour a position of the text is drawn in (the link's colour inside a coloured link).
    QColor colorAt(int location) const;

    void draw(QPainter* painter, const QPointF& origin) const;

private:
    QList<QRectF> rangeRects(int documentStart, int documentEnd) const;

    QList<ImageItem> m_images;
    QList<LinkItem> m_links;
    std::unique_ptr<QTextDocument> m_document;
    // Document ranges of the items after layout.
    QList<int> m_imagePositions;
    QList<QPair<int, int>> m_linkRanges;
    qreal m_width = 0;
    qreal m_height = 0;
    qreal m_usedWidth = 0;
};
