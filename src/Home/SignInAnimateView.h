#pragma once
#include "kit/View.h"

#include <QPointer>

class AlertContainerView;
namespace kit {
class ImageView;
class Label;
}

// The sign-in reward: a bag of gold (type nonzero) or an opening treasure box (type 0) that fades in,
// grows, jumps and bobs, a ribbon "+ N 金币", four twinkling stars; after the duration seven coins fly to
// the top right of the window, then the view leaves upwards and removes itself.
class SignInAnimateView : public kit::View {
    Q_OBJECT
public:
    static inline const QString kRibbonFormat = QStringLiteral("+ %1 金币");

    SignInAnimateView(const QRectF& frame, quint64 money, int type, kit::View* superview = nullptr);

    // Plays the whole animation over the host view and removes itself at the end.
    static SignInAnimateView* showInView(kit::View* host, quint64 money, int type, double duration);

    kit::View* contentView = nullptr;
    kit::ImageView* boxImageView = nullptr;
    kit::ImageView* bandImageView = nullptr;
    kit::Label* moneyLabel = nullptr;
    QList<kit::ImageView*> stars;
    quint64 money = 0;
    int type = 0;

private:
    void startAnimations();
    QPointer<AlertContainerView> m_container;
};
