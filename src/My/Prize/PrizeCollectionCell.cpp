/*
 * Renders one prize tile of the grid and passes on a tap of its key button. The constructor builds
 * the icon, the stock label and the button once. refreshData takes a PrizeModel, keeps it in a
 * guarded pointer and styles the tile as in stock or sold out. layoutSubviews stacks the icon, the
 * stock label and the button from the bottom up.
 */
#include "My/Prize/PrizeCollectionCell.h"

#include "Http/PrizeModel.h"
#include "Utils/AppColor.h"
#include "Utils/KXExtent.h"

#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

namespace PrizeCollectionCellDetail {

QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}

constexpr qreal kButtonHeight = 30;

} // namespace PrizeCollectionCellDetail

PrizeCollectionCell::PrizeCollectionCell(const QString& reuseIdentifier) : kit::CollectionViewCell(reuseIdentifier)
{
    setBackgroundColor(Qt::white);
    setCornerRadius(5, true);
    kit::View* content = contentView();
    m_iconImageView = new kit::ImageView(QRectF(), content);
    m_iconImageView->setContentMode(kit::ContentMode::ScaleAspectFit);
    m_countLabel = new kit::Label(QRectF(), content);
    m_countLabel->setFont(kit::Font::systemFont(12));
    m_countLabel->setTextColor(AppColor::mainLightGrayColor());
    m_countLabel->setTextAlignment(kit::TextAlignment::Center);
    m_keyBtn = new kit::Button(QRectF(), content);
    m_keyBtn->titleLabel()->setFont(kit::Font::boldSystemFont(14));
    m_keyBtn->setImageEdgeInsets(kit::EdgeInsets(0, 0, 0, 5));
    // The tap is passed on only with a live model, stock above zero and a handler set, so a
    // sold-out tile's button does nothing though it stays on screen.
    m_keyBtn->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button*) {
        if (m_model && m_model->count > 0 && exchangeEvent)
            exchangeEvent(m_model);
    });
}

void PrizeCollectionCell::refreshData(PrizeModel* model)
{
    using PrizeCollectionCellDetail::rgb;
    m_model = model;
    // A null model counts as zero stock: empty count text, no image address and the sold-out
    // style.
    const qint64 count = model ? model->count : 0;
    m_countLabel->setText(count > 0 ? QStringLiteral("剩余%1个").arg(count) : QString());
    KXExtent::showWebImageWithURL(m_iconImageView, model ? model->icon : QString());
    if (count > 0) {
        // model is not null here, because a count above zero can only come from a model.
        m_keyBtn->setTitle(QStringLiteral("%1钥匙").arg(model->price));
        m_keyBtn->setTitleColor(Qt::white);
        m_keyBtn->setImage(kit::ImageCache::imageNamed(QStringLiteral("prize_key_icon")));
        m_keyBtn->setBackgroundColor(rgb(0.54, 0.77, 0.62));
    } else {
        m_keyBtn->setTitle(kSoldOut);
        m_keyBtn->setTitleColor(rgb(0.88, 0.92, 0.93));
        // The image is cleared so that a reused tile that was in stock drops its key icon.
        m_keyBtn->setImage(QImage());
        m_keyBtn->setBackgroundColor(rgb(0.64, 0.69, 0.70));
    }
}

void PrizeCollectionCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    using PrizeCollectionCellDetail::kButtonHeight;
    const qreal w = width(), h = height();
    // Example for a tile 160 high: the button is at y 130 and 30 high, the stock label at y 110
    // and 18 high, and the icon runs from y 8 with a height of 100 and 10-point side margins.
    m_keyBtn->setFrame(QRectF(0, h - kButtonHeight, w, kButtonHeight));
    m_countLabel->setFrame(QRectF(0, h - kButtonHeight - 20, w, 18));
    m_iconImageView->setFrame(QRectF(10, 8, w - 20, std::max<qreal>(0, h - kButtonHeight - 30)));
}
