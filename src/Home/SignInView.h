#pragma once
#include "kit/View.h"

#include <QList>
#include <QStringList>
#include <functional>

class SignViewCollectionViewCell;
namespace kit {
class Button;
class ImageView;
class Label;
}

// The daily sign-in pop-up: the heading, days 1 to 6 of the session's calendar as day cells, the seventh
// day's own picture and caption, and the confirm button. The calendar text is day entries joined by ",",
// each "day-coins-state-kind"; the last entry whose state is "2" is today's. A calendar with fewer than six
// days, or entries with missing fields, shows empty cells and parts.
class SignInView : public kit::View {
    Q_OBJECT
public:
    static constexpr qreal kWidth = 290;
    static constexpr qreal kHeight = 364;
    static constexpr int kDayCells = 6;
    static inline const QString kHeading = QStringLiteral("每日签到");
    static inline const QString kSeventhDay = QStringLiteral("第7天 神秘宝箱");
    static inline const QString kConfirm = QStringLiteral("领取");

    explicit SignInView(const QString& loginBonusDetail, kit::View* superview = nullptr);

    kit::View* numOfDayCollectionView = nullptr;
    QList<SignViewCollectionViewCell*> dayCells;
    kit::ImageView* sevenDayImageView = nullptr;
    kit::Label* sevenDayLable = nullptr;
    kit::Label* comeBackLable = nullptr;
    kit::Button* confirmButton = nullptr;

    QStringList signCellData;
    QStringList todayData;   // empty when no entry is today's

    std::function<void(SignInView* view, const QStringList& today)> getRewardAndCloseAction;
    void setGetRewardAndCloseAction(std::function<void(SignInView*, const QStringList&)> action)
    {
        getRewardAndCloseAction = std::move(action);
    }

    void canfirmButton();
};
