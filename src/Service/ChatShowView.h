#pragma once
#include "kit/View.h"

#include <QPointer>
#include <functional>

namespace kit {
class TableView;
}

// The chat list shown over the video: a transparent table whose cells are ChatCells, with 77 points of
// room above the first row (less in a list shorter than 120 points). A row cut by the list's top edge fades
// with the share of it that is cut off, so no sliver of a line stands at the top.
class ChatShowView : public kit::View {
    Q_OBJECT
public:
    static constexpr qreal kTopInset = 77;
    static constexpr qreal kDefaultHeight = 120;

    explicit ChatShowView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);
    ~ChatShowView() override;

    kit::TableView* tableView() const { return m_tableView; }
    // Called after the width changed (the chat lays its rows out again).
    std::function<void(qreal width)> widthChanged;

    void layoutSubviews() override;
    // Gives every row on show its alpha for where it stands (the table's delegate calls it on every scroll).
    void fadeRowsAtTheTop();

protected:
    void boundsSizeChanged(const QSizeF& oldSize) override;

private:
    QPointer<kit::TableView> m_tableView;
    bool m_heightChanged = false;
};
