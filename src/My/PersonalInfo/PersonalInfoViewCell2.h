#pragma once
#include "App/Table/VQTableViewCell.h"
#include "kit/Label.h"

#include <QPointer>
#include <QStringList>

// A self-sizing row with a title and, below it, a list of tags joined by "、" over as many lines as they need.
class PersonalInfoViewCell2 : public VQTableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("PersonalInfoViewCell2");

    Q_INVOKABLE explicit PersonalInfoViewCell2(const QString& reuseIdentifier = kIdentifier);

    kit::Label* titleLabel() const { return m_title; }
    kit::Label* bodyLabel() const { return m_body; }
    QStringList tags;

    // A list of texts, shown joined by "、".
    void set_data(const QVariant& data) override;
    // The height the row needs at that width.
    qreal heightForWidth(qreal width) const;

    void layoutSubviews() override;

private:
    QPointer<kit::Label> m_title;
    QPointer<kit::Label> m_body;
};
