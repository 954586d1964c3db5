#pragma once
#include "App/KXView.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>

namespace kit {
class Button;
class ImageView;
class Label;
class View;
}

// A tab-like bar: one entry per icon of `imageViews`, each with the tag that names it. Touching an entry
// calls touchBlock with its tag; selectImageView(tag) tints the entry of that tag kSelectedColor and every
// other kNormalColor. Once its layout is in place the entry with tag 1 is selected and the bar's background
// is RGB(251, 252, 235). Make it with KXView::create<GameListBottomBar>(frame).
class GameListBottomBar : public KXView {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 49;
    static inline const QColor kSelectedColor = QColor(11, 198, 121);
    static inline const QColor kNormalColor = QColor(140, 140, 140);
    static inline const QColor kBarColor = QColor(251, 252, 235);

    explicit GameListBottomBar(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    QList<kit::ImageView*> imageViews;
    std::function<void(int tag)> touchBlock;

    void selectImageView(int tag);
    // An entry's control was touched.
    void touch(kit::View* sender);
    // The colour an icon is tinted with now.
    QColor tintOf(const kit::ImageView* imageView) const { return m_tints.value(imageView); }
    // The entries' controls, in tag order.
    const QList<QPointer<kit::Button>>& entries() const { return m_entries; }

    void setupContent() override;
    void layoutSubviews() override;

protected:
    kit::View* loadContentNib() override;

private:
    QList<QPointer<kit::Button>> m_entries;
    QList<QPointer<kit::Label>> m_titles;
    QPointer<kit::View> m_line;
    QHash<const kit::ImageView*, QImage> m_icons;
    QHash<const kit::ImageView*, QColor> m_tints;
};
