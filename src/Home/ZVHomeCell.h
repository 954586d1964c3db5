#pragma once
#include "kit/TableViewCell.h"

#include <QPointer>
#include <functional>

class KXMainButton;
class ZVLiveItem;
namespace kit {
class ImageView;
class Label;
class View;
}

// One anchor of a game's anchor list: the card with avatar, nickname, state line and follow button above
// the room's cover. Only a touch on the cover selects the row; the follow button takes its own touches; a
// touch on the avatar runs imgIconTaped; any other touch does nothing.
class ZVHomeCell : public kit::TableViewCell {
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("homeCell");
    static inline const QString kFollow = QStringLiteral("关注");
    static inline const QString kFollowed = QStringLiteral("已关注");
    static inline const QString kPlaying = QStringLiteral("正在游戏");
    static inline const QString kNotStarted = QStringLiteral("未开始游戏");
    static constexpr qreal kTopHeight = 50;

    explicit ZVHomeCell(const QString& reuseIdentifier = kIdentifier);

    // The row height for a list of that width.
    static qreal heightForWidth(qreal width) { return width / 1.4 + 60; }

    void setItem(ZVLiveItem* item);
    ZVLiveItem* item() const { return m_item; }
    // Ends the follow button's loading and draws it as followed or not.
    void refreshBtnStateWithSelect(bool followed);
    // Whether the last touch that began on the cell began on the cover.
    bool lastTouchOnCover() const { return m_touchOnCover; }

    kit::View* viewBackground = nullptr;
    kit::ImageView* imgIcon = nullptr;
    kit::Label* lblTitle = nullptr;
    kit::Label* lblDetail = nullptr;
    KXMainButton* btnFollow = nullptr;
    kit::ImageView* imgShow = nullptr;
    kit::ImageView* imgGameIcon = nullptr;

    std::function<void(ZVHomeCell*)> clickAction;
    std::function<void(ZVHomeCell*)> imgIconTaped;

    kit::View* hitTest(const QPointF& point) override;
    void layoutSubviews() override;

private:
    void followAction();

    QPointer<ZVLiveItem> m_item;
    bool m_touchOnCover = false;
};
