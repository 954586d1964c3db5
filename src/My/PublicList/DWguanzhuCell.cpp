/*
 * Builds and lays out a follow-list row. The constructor creates the avatar, nickname, id and
 * level views inside the content view. init_cell styles them and attaches the button, setRecord
 * fills them from a FollowAndFansModel, and layoutSubviews places them against the row's current
 * size. A tap on the button goes through guanzhuBtnClick to the owner's block_guanzhu_btn_savee,
 * with the member id of whatever record the cell holds at that moment.
 */
#include "My/PublicList/DWguanzhuCell.h"

#include "App/KXMainButton.h"
#include "Http/FollowAndFansModel.h"
#include "Utils/AppColor.h"
#include "Utils/KXExtent.h"

#include "kit/Font.h"
#include "kit/ImageView.h"
#include "kit/Label.h"

DWguanzhuCell::DWguanzhuCell(const QString& reuseIdentifier) : VQTableViewCell(reuseIdentifier)
{
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    kit::View* content = contentView();
    m_headImg = new kit::ImageView(QRectF(15, 10, 45, 45), content);
    m_headImg->setContentMode(kit::ContentMode::ScaleAspectFill);
    m_nameLabel = new kit::Label(QRectF(), content);
    m_nameLabel->setFont(kit::Font::systemFont(15));
    m_nameLabel->setTextColor(AppColor::mainBlackColor());
    m_zuvinID = new kit::Label(QRectF(), content);
    m_zuvinID->setFont(kit::Font::systemFont(12));
    m_zuvinID->setTextColor(AppColor::mainLightGrayColor());
    m_levelImg = new kit::ImageView(QRectF(0, 0, 22, 12), content);
    // The button is created without a parent and joins the content view only in init_cell, so it
    // is not shown until init_cell has run.
    m_guanzhuBtn = new KXMainButton(QRectF(0, 0, 76, 30));
}

void DWguanzhuCell::init_cell()
{
    // Half of the 45-point height gives a round avatar; this relies on the constructor having set
    // the frame before this call.
    m_headImg->setCornerRadius(m_headImg->height() / 2, true);
    m_guanzhuBtn->setTitle(kButtonTitle);
    m_guanzhuBtn->setTitleColor(Qt::white);
    m_guanzhuBtn->titleLabel()->setFont(kit::Font::systemFont(13));
    m_guanzhuBtn->setBackgroundColor(AppColor::mainColor());
    m_guanzhuBtn->setCornerRadius(5, true);
    contentView()->addSubview(m_guanzhuBtn);
    // The button keeps the handler, so capturing a QPointer instead of raw this stops a tap that
    // comes after the cell is gone from reaching a deleted object.
    QPointer<DWguanzhuCell> self(this);
    m_guanzhuBtn->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->guanzhuBtnClick();
    });
}

void DWguanzhuCell::guanzhuBtnClick()
{
    // Nothing happens when no handler is set or when the record has been deleted, since m_record
    // is a QPointer and turns null.
    if (block_guanzhu_btn_savee && m_record)
        block_guanzhu_btn_savee(m_record->member_id);
}

void DWguanzhuCell::set_data(const QVariant& data)
{
    // A value that is not a FollowAndFansModel gives null, which setRecord shows as empty text.
    setRecord(qobject_cast<FollowAndFansModel*>(data.value<QObject*>()));
}

void DWguanzhuCell::setRecord(FollowAndFansModel* record)
{
    m_record = record;
    // With a null record each label and image gets an empty string.
    m_nameLabel->setText(QStringLiteral("%1").arg(record ? record->member_nick : QString()));
    // sizeToFit gives the name label its natural width, which layoutSubviews then caps.
    m_nameLabel->sizeToFit();
    m_zuvinID->setText(QStringLiteral("ID:%1").arg(record ? record->member_id : QString()));
    KXExtent::showLevelImageWithName(m_levelImg, record ? record->member_level : QString());
    KXExtent::showWebImageWithURL(m_headImg, record ? record->member_avstar : QString());
    setNeedsLayout();
}

void DWguanzhuCell::layoutSubviews()
{
    VQTableViewCell::layoutSubviews();
    const qreal w = contentView()->width(), h = contentView()->height();
    m_headImg->setFrame(QRectF(15, (h - 45) / 2, 45, 45));
    const qreal x = 72;
    m_guanzhuBtn->setFrame(QRectF(w - 15 - 76, (h - 30) / 2, 76, 30));
    // The name keeps its natural width, capped by the room left before the button. For example, w
    // 375 leaves 375 - 72 - 15 - 76 - 40 = 172, so a 200-point name is cut to 172 and the level
    // picture goes at 72 + 172 + 6 = 250.
    const qreal nameW = std::min(m_nameLabel->width(), std::max<qreal>(0, w - x - 15 - 76 - 40));
    m_nameLabel->setFrame(QRectF(x, h / 2 - 22, nameW, 20));
    m_levelImg->setFrame(QRectF(x + nameW + 6, h / 2 - 18, 22, 12));
    m_zuvinID->setFrame(QRectF(x, h / 2 + 3, std::max<qreal>(0, w - x - 100), 18));
}
