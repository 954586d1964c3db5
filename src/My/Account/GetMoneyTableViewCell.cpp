/*
 * Fills and lays out one money record row in one of two shapes. set_date reads the account role on
 * every call, so a reused cell can switch between the withdrawal shape (title and time on the
 * left, amount and status on the right) and the recharge shape (amount centred at the right,
 * status hidden). set_pending gives the recharge shape plus an orange "处理中" line under the amount.
 * Both setters end with setNeedsLayout, and layoutSubviews chooses frames from the m_anchor and
 * m_pending flags they leave, so a setter must run before layout for the frames to match the text.
 */
#include "My/Account/GetMoneyTableViewCell.h"

#include "Http/ChongZhiModel.h"
#include "My/Account/AccountRole.h"
#include "Utils/AppColor.h"
#include "Utils/HMTool.h"
#include "Utils/Tools.h"

#include "kit/Font.h"
#include "kit/Label.h"

GetMoneyTableViewCell::GetMoneyTableViewCell(const QString& reuseIdentifier) : kit::TableViewCell(reuseIdentifier)
{
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    m_title = new kit::Label(QRectF(), contentView());
    m_title->setFont(kit::Font::systemFont(15));
    m_time = new kit::Label(QRectF(), contentView());
    m_time->setFont(kit::Font::systemFont(12));
    m_time->setTextColor(QColor(153, 153, 153));
    m_money = new kit::Label(QRectF(), contentView());
    m_money->setFont(kit::Font::systemFont(15));
    m_money->setTextColor(AppColor::mainOrangeColor());
    m_type = new kit::Label(QRectF(), contentView());
    m_type->setFont(kit::Font::systemFont(12));
    m_type->setTextColor(QColor(153, 153, 153));
    m_type->setTextAlignment(kit::TextAlignment::Right);
}

// The status is trimmed and read as an integer. For example, " 1 " gives "提现成功", while "7" or
// "abc" give a null QString, which callers tell apart with isNull.
QString GetMoneyTableViewCell::withdrawStatusText(const QString& status)
{
    bool ok = false;
    const int value = status.trimmed().toInt(&ok);
    if (!ok)
        return QString();
    switch (value) {
    case 0: return QStringLiteral("申请中");
    case 1: return QStringLiteral("提现成功");
    case 2: return QStringLiteral("提现拒绝");
    case 3: return QStringLiteral("待打款");
    default: return QString();
    }
}

void GetMoneyTableViewCell::set_date(const ChongZhiModel* record)
{
    if (!record)
        return;
    m_anchor = AccountRole::isAnchor();
    m_pending = false;
    // set_pending turns this label orange and centres it, so a reused cell has its grey,
    // right-aligned look put back here.
    m_type->setTextColor(QColor(153, 153, 153));
    m_type->setTextAlignment(kit::TextAlignment::Right);
    const QString time = HMTool::getDateStringWithDate(record->time, QStringLiteral("yyyy年MM月dd日 HH:mm"));
    m_time->setText(time);
    if (m_anchor) {
        m_title->setText(QStringLiteral("支付宝提现"));
        m_money->setText(Tools::yuanWithTwoDecimals(record->money));
        m_money->setTextAlignment(kit::TextAlignment::Right);
        m_type->setHidden(false);
        // A null result means the status maps to no text, and the label's text is then not set.
        const QString status = withdrawStatusText(record->status);
        if (!status.isNull())
            m_type->setText(status);
    } else {
        m_title->setText(QStringLiteral("%1金币").arg(record->point));
        m_money->setText(QStringLiteral("¥%1").arg(record->money));
        m_money->setTextAlignment(kit::TextAlignment::Center);
        // Recharge records carry no status, so the label is hidden rather than cleared.
        m_type->setHidden(true);
    }
    setNeedsLayout();
}

void GetMoneyTableViewCell::set_pending(const PendingRecharges::Item& item)
{
    m_anchor = false;
    m_pending = true;
    m_title->setText(item.title());
    // An invalid paidAt leaves the time line empty instead of showing a malformed date.
    m_time->setText(item.paidAt.isValid() ? item.paidAt.toString(QStringLiteral("yyyy年MM月dd日 HH:mm")) : QString());
    m_money->setText(QStringLiteral("¥%1").arg(item.money));
    m_money->setTextAlignment(kit::TextAlignment::Center);
    m_type->setHidden(false);
    m_type->setText(PendingRecharges::kProcessing);
    m_type->setTextColor(AppColor::mainOrangeColor());
    m_type->setTextAlignment(kit::TextAlignment::Center);
    setNeedsLayout();
}

void GetMoneyTableViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const qreal w = contentView()->width();
    const qreal h = contentView()->height();
    if (m_anchor) {
        // For example, with w = 375 the title and time span x 15 to 250, and the amount and status
        // span x 255 to 360, which leaves a 15-point right margin.
        m_title->setFrame(QRectF(15, 8, w - 140, 20));
        m_time->setFrame(QRectF(15, h - 24, w - 140, 16));
        m_money->setFrame(QRectF(w - 120, 8, 105, 20));
        m_type->setFrame(QRectF(w - 120, h - 24, 105, 16));
    } else {
        m_title->setFrame(QRectF(15, 12, w - 100, 20));
        m_time->setFrame(QRectF(15, h - 26, w - 100, 16));
        // The amount box is 60 wide and sits 5 from the right edge. A pending row lifts it to y 10
        // so that the 18-high status fits at y 35, just under the amount's end at y 33.
        m_money->setFrame(QRectF(w - 5 - 60, m_pending ? 10 : 20, 60, 23));
        // A row that is not pending keeps m_type hidden, so its frame is left as it was.
        if (m_pending)
            m_type->setFrame(QRectF(w - 5 - 60, 35, 60, 18));
    }
}
