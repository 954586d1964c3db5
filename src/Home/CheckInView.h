#pragma once
#include "App/KXView.h"

#include <QPointer>
#include <functional>

namespace kit {
class Button;
class ImageView;
class Label;
}

// The older check-in pop-up: a panel with a heading, a bag of gold (`imgGold`) and a check-in button. A tap
// on the button runs `action` with the button and the pop-up.
class CheckInView : public KXView {
    Q_OBJECT
public:
    static inline const QString kHeading = QStringLiteral("每日签到");
    static inline const QString kButtonTitle = QStringLiteral("签到");

    explicit CheckInView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    kit::ImageView* imgGold = nullptr;
    kit::Button* button = nullptr;
    std::function<void(kit::Button* sender, CheckInView* view)> action;

    void btnAction(kit::Button* sender);

protected:
    kit::View* loadContentNib() override;
    void layoutSubviews() override;

private:
    QPointer<kit::Label> m_heading;
};
