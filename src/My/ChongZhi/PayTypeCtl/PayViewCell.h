#pragma once
#include "App/Table/VQTableViewCell.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

#include <QPointer>

// A payment method row: its icon, title and description, on a clear background.
class PayViewCell : public VQTableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("PayViewCell");

    explicit PayViewCell(const QString& reuseIdentifier = kIdentifier);

    // {"title", "desc", "icon" (a picture name)}.
    void set_data(const QVariant& data) override;

    kit::ImageView* image_icon() const { return m_icon; }
    kit::Label* label_title() const { return m_title; }
    kit::Label* label_desc() const { return m_desc; }

    void layoutSubviews() override;

private:
    QPointer<kit::ImageView> m_icon;
    QPointer<kit::Label> m_title;
    QPointer<kit::Label> m_desc;
};
