#pragma once
#include "kit/ImageView.h"
#include "kit/View.h"

#include <QPointer>
#include <functional>

#include "Game/CardGames/BullfightBullIconView.h"
namespace kit {
class ImageView;
}

// The short intro before a showdown: the anchor's avatar (left) and the player's (right) fly in diagonally,
// the VS logo plays its frames between them, the avatars pulse once and the whole view fades away. The
// caller removes the view in the completion.
class GameVSAnimationView : public kit::View {
    Q_OBJECT
public:
    static inline const QString kBackgroundImage = QStringLiteral("game_tip_bg.png");
    static inline const QString kLogoFrame = QStringLiteral("bullfight_vs_%1.png");
    static constexpr int kLogoFrames = 26;
    static constexpr double kLogoSeconds = 2.0;
    static constexpr double kFlightDelay = 0.6;
    static constexpr double kFadeOutSeconds = 0.7;
    static constexpr double kPulseDelay = 1.0;
    static inline const QString kShowKey = QStringLiteral("show");
    static inline const QString kMoveInKey = QStringLiteral("move_in");
    static inline const QString kFadeInKey = QStringLiteral("fade_in");
    static inline const QString kPopKey = QStringLiteral("pop");
    static inline const QString kMoveOutKey = QStringLiteral("move_out");
    static inline const QString kFadeOutKey = QStringLiteral("fade_out");

    GameVSAnimationView(const QRectF& frame, const QString& leftUserImageURL, const QString& rightUserImageURL,
                        bool haveBull);

    kit::ImageView* backgroundImageView() const { return m_backgroundImageView; }
    BullfightBullIconView* leftUserView() const { return m_leftUserView; }
    BullfightBullIconView* rightUserView() const { return m_rightUserView; }
    kit::ImageView* vsLogo() const { return m_vsLogo; }
    bool haveBull() const { return m_haveBull; }

    // The signed-in user's own avatar address.
    static QString signedInAvatar();

    void showWithCompletion(std::function<void(GameVSAnimationView*)> completion);
    void showUserView(kit::View* userView, const QPointF& fromPosition, const QPointF& toPosition, double delay,
                      std::function<void()> completion);

private:
    QPointer<kit::ImageView> m_backgroundImageView;
    QPointer<BullfightBullIconView> m_leftUserView;
    QPointer<BullfightBullIconView> m_rightUserView;
    QPointer<kit::ImageView> m_vsLogo;
    bool m_haveBull = false;
};
