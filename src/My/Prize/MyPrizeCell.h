/*
 * Declares the prize-list row cell, with its fixed row height, which the list uses when it maps
 * the item class, and accessors to its icon, name and time views.
 */
#pragma once
#include "kit/TableViewManager.h"

namespace kit {
class ImageView;
class Label;
}

// The row of an exchanged prize: its picture, name and time.
class MyPrizeCell : public kit::TableViewItemCell {
    Q_OBJECT
public:
    static constexpr qreal kHeight = 70;

    explicit MyPrizeCell(const QString& reuseIdentifier = QString());

    kit::ImageView* iconImageView() const { return m_iconImageView; }
    kit::Label* nameLabel() const { return m_nameLabel; }
    kit::Label* timeLabel() const { return m_timeLabel; }

    void cellWillAppear() override;
    void layoutSubviews() override;

private:
    kit::ImageView* m_iconImageView = nullptr;
    kit::Label* m_nameLabel = nullptr;
    kit::Label* m_timeLabel = nullptr;
};
