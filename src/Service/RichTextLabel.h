#pragma once
#include "Service/RichTextContainer.h"
#include "kit/View.h"

#include <functional>
#include <memory>

namespace kit {
class ContentCache;
}

// Shows a laid-out RichTextContainer from its top-left corner and reports taps on its links and pictures.
// Drawn under an opacity (a fading chat line), the text is kept as a picture that is copied at that opacity:
// Qt draws text under an opacity glyph by glyph through its worker threads, which costs a frame far more.
class RichTextLabel : public kit::View {
    Q_OBJECT
public:
    // A tapped item (its kind and index in the container) and the tap point in the label's coordinates.
    using TapHandler = std::function<void(const RichTextContainer::Hit& hit, const QPointF& point)>;

    explicit RichTextLabel(const QRectF& frame = QRectF(), kit::View* superview = nullptr);
    ~RichTextLabel() override;

    std::shared_ptr<const RichTextContainer> textContainer() const { return m_container; }
    void setTextContainer(std::shared_ptr<const RichTextContainer> container);
    // The width the text is laid out for (kept for callers; the container is laid out by its owner).
    qreal preferredMaxLayoutWidth = 0;

    TapHandler didTapItem;
    // What a tap at point (own coordinates) does: the handler with the item there, if any.
    void tapAt(const QPointF& point);

    QSizeF sizeThatFits(const QSizeF& size) const override;
    // True while the text is shown from its kept picture (the label drawn under an opacity).
    bool showsKeptPicture() const;

protected:
    void draw(QPainter* painter, const QRectF& rect) override;
    bool hasContent() const override { return m_container != nullptr; }

private:
    std::shared_ptr<const RichTextContainer> m_container;
    quint64 m_version = 0;
    std::unique_ptr<kit::ContentCache> m_faded;
};
