/*
 * Lays out a fixed-height title above a wrapping tag label, both inset 15 points. set_data fills
 * the label and asks for layout. heightForWidth predicts the row's height, and layoutSubviews
 * places both labels from the content view's width.
 */
#include "My/PersonalInfo/PersonalInfoViewCell2.h"

#include "kit/Font.h"
#include "kit/Label.h"

namespace PersonalInfoViewCell2Detail {
constexpr qreal kInset = 15;
constexpr qreal kTitleHeight = 20;
} // namespace PersonalInfoViewCell2Detail

PersonalInfoViewCell2::PersonalInfoViewCell2(const QString& reuseIdentifier) : VQTableViewCell(reuseIdentifier)
{
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    setAccessoryType(kit::TableViewCellAccessoryType::DisclosureIndicator);
    m_title = new kit::Label(QRectF(), contentView());
    m_title->setFont(kit::Font::systemFont(16));
    m_title->setTextColor(Qt::black);
    m_body = new kit::Label(QRectF(), contentView());
    m_body->setFont(kit::Font::systemFont(16));
    m_body->setTextColor(Qt::gray);
    m_body->setNumberOfLines(0);
}

void PersonalInfoViewCell2::set_data(const QVariant& data)
{
    tags = data.toStringList();
    // For the list {"a", "b"} the body reads "a、b". An empty list or a non-list value gives empty
    // text.
    m_body->setText(tags.join(QStringLiteral("、")));
    setNeedsLayout();
}

qreal PersonalInfoViewCell2::heightForWidth(qreal width) const
{
    namespace D = PersonalInfoViewCell2Detail;
    // The 1e6 height leaves the label unbounded. At width 375 the body is measured 325 wide, so
    // the row is 50 plus the body's height.
    const qreal body = m_body->sizeThatFits(QSizeF(width - 2 * D::kInset - 20, 1e6)).height();
    return D::kInset + D::kTitleHeight + body + D::kInset;
}

void PersonalInfoViewCell2::layoutSubviews()
{
    VQTableViewCell::layoutSubviews();
    namespace D = PersonalInfoViewCell2Detail;
    const qreal w = contentView()->width() - 2 * D::kInset;
    m_title->setFrame(QRectF(D::kInset, D::kInset, w, D::kTitleHeight));
    const qreal body = m_body->sizeThatFits(QSizeF(w, 1e6)).height();
    m_body->setFrame(QRectF(D::kInset, D::kInset + D::kTitleHeight, w, body));
}
