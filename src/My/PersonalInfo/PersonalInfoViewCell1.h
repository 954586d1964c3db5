#pragma once
#include "kit/ImageView.h"
#include "kit/TableViewCell.h"

#include <QPointer>

// The avatar row of the profile: the user's round avatar at the right (55 points, 90 points from the right
// edge of the screen), from the session's user record.
class PersonalInfoViewCell1 : public kit::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("PersonalInfoViewCell1");
    static constexpr qreal kSide = 55;

    Q_INVOKABLE explicit PersonalInfoViewCell1(const QString& reuseIdentifier = kIdentifier);

    kit::ImageView* userImage() const { return m_userImage; }
    // Loads the record's basic_info avstar (a path without "http" goes behind res_url; placeholder
    // "temp_userImg").
    void reloadData();

private:
    QPointer<kit::ImageView> m_userImage;
};
