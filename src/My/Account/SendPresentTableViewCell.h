#pragma once
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/TableViewCell.h"

#include <QPointer>

class PresentModel;

// A gift record row: for an anchor "%@赠送了%@" (the sender, the gift) and "%@魅力", for a viewer "送给%@%@"
// (the receiver, the gift) and "%@金币"; the nickname in the main colour, the time as "yyyy年MM月dd日 HH:mm",
// the member's round avatar and the gift's picture.
class SendPresentTableViewCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("SendPresentTableViewCell");

    explicit SendPresentTableViewCell(const QString& reuseIdentifier = kIdentifier);

    void set_date(const PresentModel* record);

    kit::ImageView* user_headerImg() const { return m_avatar; }
    kit::ImageView* presentImg() const { return m_gift; }
    kit::Label* forWholabel() const { return m_title; }
    kit::Label* giftNamelabel() const { return m_points; }
    kit::Label* timeLabel() const { return m_time; }

    void layoutSubviews() override;

private:
    QPointer<kit::ImageView> m_avatar;
    QPointer<kit::ImageView> m_gift;
    QPointer<kit::Label> m_title;
    QPointer<kit::Label> m_points;
    QPointer<kit::Label> m_time;
};
