/*
 * Declares the anchor's summary cell and the strings that choose and restore its two layouts.
 */
#pragma once
#include "My/MyHome/View/Cell/MySummaryCell.h"

namespace kit {
class Button;
class Label;
}

// An anchor's summary (fans and charm) or, with "liveTimeStr", the anchor's live time this month and in all.
class MyViewContentCell3 : public MySummaryCell {
    Q_OBJECT
public:
    // Passed by MYViewController for summary row 2; reloadData compares its argument's text
    // against it.
    static inline const QString kLiveTime = QStringLiteral("liveTimeStr");
    // Restored by reloadData whenever the argument is anything but kLiveTime.
    static inline const QString kFansCaption = QStringLiteral("粉丝");
    static inline const QString kCharmCaption = QStringLiteral("魅力");

    Q_INVOKABLE explicit MyViewContentCell3(const QString& reuseIdentifier = QString());

    kit::Button* fansBtn() const { return m_fansBtn; }
    kit::Label* guanzhuNum() const { return m_guanzhuNum; }
    kit::Button* moenyBtn() const { return m_moenyBtn; }
    kit::Button* moneyNum() const { return m_moneyNum; }

    void reloadData(const QVariant& data = QVariant());
    void layoutSubviews() override;

private:
    kit::Button* m_fansBtn = nullptr;
    kit::Label* m_guanzhuNum = nullptr;
    kit::Button* m_moenyBtn = nullptr;
    kit::Button* m_moneyNum = nullptr;
};
