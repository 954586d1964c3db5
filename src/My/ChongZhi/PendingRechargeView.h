#pragma once
#include "My/ChongZhi/PendingRecharges.h"

#include "kit/View.h"

#include <QList>
#include <functional>

namespace kit {
class Label;
class TableView;
}

// The top of a recharge screen while recharges of the signed-in account wait for the server
// (PendingRecharges): one row each, with the coins and the price, "处理中", and that the coins come once the
// server is reached. 0 points high while nothing waits. It follows every change; heightChanged runs when
// its height changed, for the screen to lay out again.
class PendingRechargeView : public kit::View {
    Q_OBJECT
public:
    static constexpr qreal kRowHeight = 56;

    explicit PendingRechargeView(qreal width, kit::View* superview = nullptr);

    // A view of the screen's width made the table's header, the table laid out again whenever its height
    // changes.
    static PendingRechargeView* headerOf(kit::TableView* table, qreal width);

    std::function<void()> heightChanged;

    // The rows shown, newest first, and their labels.
    int rowCount() const { return int(m_rows.size()); }
    kit::Label* titleLabel(int row) const;
    kit::Label* statusLabel(int row) const;

    void layoutSubviews() override;

private:
    struct Row {
        kit::View* view = nullptr;
        kit::Label* title = nullptr;
        kit::Label* status = nullptr;
        kit::Label* hint = nullptr;
        kit::View* line = nullptr;
    };
    void reload();

    QList<Row> m_rows;
};
