#pragma once
#include "My/ChongZhi/PendingRecharges.h"
#include "kit/Label.h"
#include "kit/TableViewCell.h"

#include <QPointer>

class ChongZhiModel;

// A money record row: an anchor's withdrawal ("支付宝提现", the amount, the time, the status by
// WithdrawStatus) or a viewer's recharge ("%@金币", the time, "¥%@" centred in a 60 x 23 box, no status; a
// recharge still being processed says so below its amount).
class GetMoneyTableViewCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("GetMoneyTableViewCell");

    explicit GetMoneyTableViewCell(const QString& reuseIdentifier = kIdentifier);

    void set_date(const ChongZhiModel* record);
    // A viewer's recharge the server has not credited yet: as a recharge row, with "处理中" below its amount.
    void set_pending(const PendingRecharges::Item& item);
    // The status text of a withdrawal: 0 "申请中", 1 "提现成功", 2 "提现拒绝", 3 "待打款"; none for others.
    static QString withdrawStatusText(const QString& status);

    kit::Label* titleLabel() const { return m_title; }
    kit::Label* timeLabel() const { return m_time; }
    kit::Label* moneyNumLabel() const { return m_money; }
    kit::Label* typeLabel() const { return m_type; }

    void layoutSubviews() override;

private:
    QPointer<kit::Label> m_title;
    QPointer<kit::Label> m_time;
    QPointer<kit::Label> m_money;
    QPointer<kit::Label> m_type;
    bool m_anchor = true;
    bool m_pending = false;
};
