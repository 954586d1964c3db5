#pragma once
#include "kit/View.h"

#include <QPointer>
#include <QStringList>

class AlertContainerView;
namespace kit {
class ImageView;
class Label;
}

// One day of the sign-in calendar (80 x 90 points): "第N天", the picture and "xCOINS". A received day
// shows dimmed with a tick; today's picture turns.
class SignViewCollectionViewCell : public kit::View {
    Q_OBJECT
public:
    static constexpr qreal kWidth = 80;
    static constexpr qreal kHeight = 90;
    static inline const QString kTurnKey = QStringLiteral("gotGoldmageAnimation");
    static inline const QString kReceived = QStringLiteral("1");
    static inline const QString kToday = QStringLiteral("2");

    explicit SignViewCollectionViewCell(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    // Fills the day from its fields (day, coins, state, reward kind); missing fields leave their parts empty.
    void getDataWithArray(const QStringList& fields);

    kit::Label* dayLable = nullptr;
    kit::Label* goldCountLable = nullptr;
    kit::ImageView* backgroundImageView = nullptr;
    kit::ImageView* haveGotGoldImageView = nullptr;
    // The dimming container over a received day (none otherwise).
    AlertContainerView* receivedMask() const { return m_mask; }

private:
    QPointer<AlertContainerView> m_mask;
};
