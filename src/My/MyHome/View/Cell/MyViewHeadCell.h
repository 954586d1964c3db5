#pragma once
#include "kit/TableViewCell.h"

#include <QVariant>
#include <functional>

namespace kit {
class ImageView;
class Label;
class TapGestureRecognizer;
}

// The header of the my page: round avatar (a tap runs blockMyViewHeadClick), nickname, id and, for
// viewers, the level picture.
class MyViewHeadCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static constexpr qreal kAvatarSide = 60;

    Q_INVOKABLE explicit MyViewHeadCell(const QString& reuseIdentifier = QString());

    kit::ImageView* image_view_head() const { return m_head; }
    kit::Label* label_nickname() const { return m_nickname; }
    kit::Label* label_info() const { return m_info; }
    kit::ImageView* level_image() const { return m_level; }
    kit::Label* label() const { return m_label; }
    kit::TapGestureRecognizer* tap() const { return m_tap; }
    std::function<void()> blockMyViewHeadClick;

    // Fills the header from the session's user record (the argument is not read).
    void reloadData(const QVariant& data = QVariant());
    void layoutSubviews() override;

private:
    kit::ImageView* m_head = nullptr;
    kit::Label* m_nickname = nullptr;
    kit::Label* m_info = nullptr;
    kit::ImageView* m_level = nullptr;
    kit::Label* m_label = nullptr;
    kit::TapGestureRecognizer* m_tap = nullptr;
};
