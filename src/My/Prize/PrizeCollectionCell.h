#pragma once
#include "kit/CollectionView.h"

#include <QPointer>
#include <functional>

#include "Http/PrizeModel.h"
namespace kit {
class Button;
class ImageView;
class Label;
}

// One prize of the grid: its picture, what is left in stock, and the key button with the price (or
// "已售罄" when none is left).
class PrizeCollectionCell : public kit::CollectionViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("PrizeCollectionCell");
    static inline const QString kSoldOut = QStringLiteral("已售罄");

    explicit PrizeCollectionCell(const QString& reuseIdentifier = kIdentifier);

    kit::ImageView* iconImageView() const { return m_iconImageView; }
    kit::Label* countLabel() const { return m_countLabel; }
    kit::Button* keyBtn() const { return m_keyBtn; }

    PrizeModel* model() const { return m_model; }
    void refreshData(PrizeModel* model);
    // Run with the tile's prize by the key button, while something is left.
    std::function<void(PrizeModel* model)> exchangeEvent;

    void layoutSubviews() override;

private:
    kit::ImageView* m_iconImageView = nullptr;
    kit::Label* m_countLabel = nullptr;
    kit::Button* m_keyBtn = nullptr;
    QPointer<PrizeModel> m_model;
};
