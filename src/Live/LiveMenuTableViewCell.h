/*
 * Declares the menu row cell, which is reused under kIdentifier and shows an icon and a label.
 */
#pragma once
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/TableViewCell.h"

#include <QPointer>


// One row of the room's menu: an icon and a label.
class LiveMenuTableViewCell : public kit::TableViewCell {
    Q_OBJECT
public:
    // LiveMenuView dequeues its cells by this identifier.
    static inline const QString kIdentifier = QStringLiteral("livemenuCell");

    explicit LiveMenuTableViewCell(const QString& reuseIdentifier = kIdentifier);

    kit::ImageView* iconImageView() const { return m_iconImageView; }
    kit::Label* contentLable() const { return m_contentLable; }

    void layoutSubviews() override;

private:
    QPointer<kit::ImageView> m_iconImageView;
    QPointer<kit::Label> m_contentLable;
};
