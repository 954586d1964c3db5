#pragma once
#include "App/KXScene.h"
// KXScene.h and KXMainButton.h return QPointer members of these types inline.
#include "App/PushToBounceWrapper.h"
#include "kit/ActivityIndicator.h"
#include "kit/ScrollView.h"
#include "kit/ImageView.h"

#include <QPointer>

class LoginSceneModel;

// Base of the two login screens: lays the login background (the backdrop view with the still background
// picture inside it) behind the content, with light status bar text.
class LoginBaseViewController : public KXScene {
    Q_OBJECT
public:
    static inline const QString kBackgroundImage = QStringLiteral("login-background");
    static inline const QString kBackgroundViewName = QStringLiteral("ZVLoginBackgroundView");
    static constexpr qreal kBackgroundAnimationSeconds = 25;

    explicit LoginBaseViewController(QObject* parent = nullptr);
    ~LoginBaseViewController() override;

    kit::ImageView* imageView() const { return m_imageView; }
    kit::View* backgroundView() const { return m_backgroundView; }

    kit::StatusBarStyle preferredStatusBarStyle() const override { return kit::StatusBarStyle::LightContent; }

    // The screen's login requests, made on first use.
    LoginSceneModel* loginSceneModel();

protected:
    void viewDidLoad() override;
    // On a successful login: hides the progress and makes the game list the window's root screen.
    void observeLoginSucceed();
    void viewDidLayoutSubviews() override;

private:
    QPointer<kit::ImageView> m_imageView;
    QPointer<kit::View> m_backgroundView;
    LoginSceneModel* m_loginSceneModel = nullptr;
};
