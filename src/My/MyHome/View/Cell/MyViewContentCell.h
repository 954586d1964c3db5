#pragma once
#include "kit/IndexPath.h"
#include "kit/TableViewCell.h"

#include <QStringList>
#include <functional>

namespace kit {
class ImageView;
class Label;
}

// A menu row of the my page: icon and title; the messages row shows a red dot while notices are unread,
// the version row the version or, when a newer client exists, "更新" that opens the update page.
class MyViewContentCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kUpdateTitle = QStringLiteral("更新");
    static constexpr qreal kBadgeSide = 10;

    Q_INVOKABLE explicit MyViewContentCell(const QString& reuseIdentifier = QString());

    kit::ImageView* image_icon() const { return m_icon; }
    kit::Label* label_title() const { return m_title; }
    kit::Label* label_detail() const { return m_detail; }
    kit::IndexPath indexPath() const { return m_indexPath; }
    std::function<void(const QString&)> clickUpdate;

    // row: the title and the icon's picture name.
    void reloadData(const QStringList& row, const kit::IndexPath& indexPath);
    // A tap on the detail label.
    void detailTapped();

    void layoutSubviews() override;

private:
    bool isAnchor() const;
    bool isMessagesRow() const;
    bool isVersionRow() const;

    kit::ImageView* m_icon = nullptr;
    kit::Label* m_title = nullptr;
    kit::Label* m_detail = nullptr;
    kit::IndexPath m_indexPath {-1, -1};
    bool m_showsUpdate = false;
};
