/*
 * Builds and fills a gift record row. set_date reads the account role on every call to choose the
 * wording. The title is HTML with the nickname coloured and the record's fields escaped, parsed
 * into attributed text. Points read "魅力" for an anchor and "金币" for a viewer, and both pictures
 * load from the record's URLs. layoutSubviews places a 44-point round avatar, sizes the title to
 * its own text, and puts the gift picture at the right edge.
 */
#include "My/Account/SendPresentTableViewCell.h"

#include "Http/PresentModel.h"
#include "My/Account/AccountRole.h"
#include "Utils/AppColor.h"
#include "Utils/HMTool.h"
#include "Utils/KXExtent.h"

#include "kit/Font.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

#include <QTextDocumentFragment>

SendPresentTableViewCell::SendPresentTableViewCell(const QString& reuseIdentifier) : kit::TableViewCell(reuseIdentifier)
{
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    m_avatar = new kit::ImageView(QRectF(), contentView());
    m_avatar->setContentMode(kit::ContentMode::ScaleAspectFill);
    // A radius of 22 is half the avatar's 44-point frame, so the avatar is drawn as a circle.
    m_avatar->setCornerRadius(22, true);
    m_gift = new kit::ImageView(QRectF(), contentView());
    m_gift->setContentMode(kit::ContentMode::ScaleAspectFit);
    m_title = new kit::Label(QRectF(), contentView());
    m_title->setFont(kit::Font::systemFont(15));
    m_points = new kit::Label(QRectF(), contentView());
    m_points->setFont(kit::Font::systemFont(13));
    m_points->setTextColor(AppColor::mainOrangeColor());
    m_time = new kit::Label(QRectF(), contentView());
    m_time->setFont(kit::Font::systemFont(12));
    m_time->setTextColor(QColor(153, 153, 153));
}

void SendPresentTableViewCell::set_date(const PresentModel* record)
{
    if (!record)
        return;
    const bool anchor = AccountRole::isAnchor();
    // Escaping keeps a nickname or gift name containing "<" or "&" from being read as markup.
    const QString nick = QStringLiteral("<span style=\"color:%1\">%2</span>")
                             .arg(AppColor::mainColor().name(), record->member_nick.toHtmlEscaped());
    const QString gift = record->name.toHtmlEscaped();
    m_title->setAttributedText(QTextDocumentFragment::fromHtml(
        anchor ? QStringLiteral("%1赠送了%2").arg(nick, gift) : QStringLiteral("送给%1%2").arg(nick, gift)));
    setNeedsLayout();
    m_points->setText((anchor ? QStringLiteral("%1魅力") : QStringLiteral("%1金币")).arg(record->points));
    m_time->setText(HMTool::getDateStringWithDate(record->time, QStringLiteral("yyyy年MM月dd日 HH:mm")));
    KXExtent::showWebImageWithURL(m_avatar, record->member_avstar);
    KXExtent::showWebImageWithURL(m_gift, record->icon);
}

void SendPresentTableViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const qreal w = contentView()->width();
    const qreal h = contentView()->height();
    m_avatar->setFrame(QRectF(12, (h - 44) / 2, 44, 44));
    // The text's own width, up to the gift picture.
    m_title->setFrame(QRectF(66, 12, qMin(m_title->sizeThatFits(QSizeF(w, 20)).width(), w - 66 - 60), 20));
    m_points->setFrame(QRectF(66, 36, 120, 18));
    // The time is right-aligned and ends at w - 60, 8 points short of the gift picture, which
    // starts at w - 52.
    m_time->setFrame(QRectF(w - 60 - 140, 36, 140, 18));
    m_time->setTextAlignment(kit::TextAlignment::Right);
    // The gift picture is centred vertically and sits 12 points from the right edge.
    m_gift->setFrame(QRectF(w - 52, (h - 40) / 2, 40, 40));
}
