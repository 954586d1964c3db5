#pragma once
#include "kit/View.h"

#include <QJsonObject>
#include <QPointer>

class SiginSceneModel;
namespace kit {
class Button;
class ImageView;
class Label;
}

// The oldest daily check-in panel: a heading, the first day's picture (`oneImage`) beside a gift
// (`giftImage`), the reward badge (`addZuanShiView` with `zuanshiNumLabel`, hidden until signed) and the
// button (`signin_btn`, whose own action `clcikBtn` does nothing).
//
// requestSignIn() asks the server ("/recheck" with the session token). A successful reply shows a fresh
// signed copy of the panel (the layout "signinView") in the middle of a half-transparent black layer over the
// application window, for kShowMs or until the layer is tapped, after which the layer fades out in 0.3 s and
// goes; the date goes under "siginTime" in the user defaults; and this panel turns signed: the button takes
// the picture "signin_select_btnBg" and is disabled, the badge reads "金币+<points>", `oneImage` shows
// "signIn_oneImage". A refused or failed request changes nothing.
class DWsigninView : public kit::View {
    Q_OBJECT
public:
    static inline const QString kLayoutName = QStringLiteral("signinView");
    static inline const QString kHeading = QStringLiteral("每日签到");
    static inline const QString kButtonTitle = QStringLiteral("签到");
    static inline const QString kPointsFormat = QStringLiteral("金币+%1");
    static inline const QString kSignTimeKey = QStringLiteral("siginTime");
    static inline const QString kSignedButtonImage = QStringLiteral("signin_select_btnBg");
    static inline const QString kSignedDayImage = QStringLiteral("signIn_oneImage");
    static constexpr qint64 kShowMs = 1000;
    static constexpr double kFadeSeconds = 0.3;
    static constexpr qreal kWidth = 260;
    static constexpr qreal kHeight = 240;

    Q_INVOKABLE explicit DWsigninView(const QRectF& frame = QRectF(0, 0, kWidth, kHeight), kit::View* superview = nullptr);

    kit::ImageView* oneImage = nullptr;
    kit::ImageView* giftImage = nullptr;
    kit::View* addZuanShiView = nullptr;
    kit::Button* signin_btn = nullptr;
    kit::Label* zuanshiNumLabel = nullptr;

    void requestSignIn();
    SiginSceneModel* sceneModel() const { return m_sceneModel; }
    // The reply of a successful check: the signed copy over the window, the date, the signed look.
    void signedIn(const QJsonObject& reply);
    // Puts a signed copy of the panel in the middle of a dimming layer over the key window; the layer goes
    // after kShowMs or at a tap. The layer, or nullptr without a window.
    kit::View* showSignIn(const QJsonObject& reply);
    // Fades the layer that holds the copy out and removes it.
    static void tapAction(kit::View* layer);
    void clcikBtn() {}

    void layoutSubviews() override;

private:
    // The signed look: the button's picture, disabled; the badge visible with the points.
    void showSigned(const QJsonValue& points);

    QPointer<kit::Label> m_heading;
    SiginSceneModel* m_sceneModel = nullptr;
};
