#pragma once
#include "Live/GiftAnimationView.h"

// The sports car: it enters off the right edge a quarter down and drives diagonally down and out to the
// left in 4 s.
class GiftAnimationCarView : public GiftAnimationView {
    Q_OBJECT
public:
    static constexpr int kFrameCount = 19;
    static constexpr int kType = 7;
    static constexpr double kDriveSeconds = 4.0;
    static inline const QString kShowKey = QStringLiteral("show");
    static inline const QString kSound = QStringLiteral("SportsCarSound.mp3");

    explicit GiftAnimationCarView(const QRectF& frame, kit::View* superview = nullptr);

    void start() override;
};
