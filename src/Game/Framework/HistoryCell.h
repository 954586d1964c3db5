#pragma once
#include "kit/ImageView.h"
#include "kit/TableViewCell.h"

#include <QList>
#include <QPointer>

// One row of the history: the logos of one past round, a mark for the newest round and separator lines,
// all filled and shown by the pop-up.
class HistoryCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("historyCell");
    static constexpr qreal kHeight = 60;
    // The lowest a row may be: its logos with a little room above and below.
    static constexpr qreal kLogoSize = 40;
    static constexpr qreal kMinHeight = kLogoSize + 8;
    static constexpr int kLogoCount = 3;

    explicit HistoryCell(const QString& reuseIdentifier = kReuseIdentifier);

    const QList<kit::ImageView*>& resultImageViews() const { return m_resultImageViews; }
    kit::ImageView* newestIcon() const { return m_newestIcon; }
    const QList<kit::View*>& lines() const { return m_lines; }

    void layoutSubviews() override;

private:
    QList<kit::ImageView*> m_resultImageViews;
    QPointer<kit::ImageView> m_newestIcon;
    QList<kit::View*> m_lines;
};
