#pragma once
#include "kit/TableViewCell.h"

namespace kit {
class Label;
}

// A system notice: a dot in the main colour, the title (wrapped) and its time.
class MsgTableViewCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("MsgTableViewCell");
    static constexpr qreal kTitleFontSize = 15;

    explicit MsgTableViewCell(const QString& reuseIdentifier = kIdentifier);

    kit::View* log() const { return m_log; }
    kit::Label* titleLabel() const { return m_titleLabel; }
    kit::Label* timeLabel() const { return m_timeLabel; }

    // title, and time (seconds since 1970) shown as "yyyy-MM-dd HH:mm" in local time.
    void setNotice(const QString& title, const QString& time);
    // Row height of a notice title in a table of that width: h = the wrapped title's height rounded up,
    // plus 20; h + 51 when h is above 21, else 57.
    static qreal heightForTitle(const QString& title, qreal tableWidth);

    void layoutSubviews() override;

private:
    kit::View* m_log = nullptr;
    kit::Label* m_titleLabel = nullptr;
    kit::Label* m_timeLabel = nullptr;
};
