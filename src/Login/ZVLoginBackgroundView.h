#pragma once
#include "kit/View.h"

// The backdrop behind both login screens: a dark fill, then the application's logo and name in the upper
// part. The screens put the moving background picture right above the fill (subview index 1).
class ZVLoginBackgroundView : public kit::View {
    Q_OBJECT
public:
    Q_INVOKABLE explicit ZVLoginBackgroundView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    static inline const QString kLogoImage = QStringLiteral("login-logo");

    void layoutSubviews() override;

private:
    kit::View* m_fill = nullptr;
    kit::View* m_logo = nullptr;
};
