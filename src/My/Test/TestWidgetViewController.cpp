/*
 * Widget test menu. viewDidLoad adds the rows, then a blue 200 by 160 box parked above the top
 * edge for the show and dismiss rows to move. A row either pushes a registered test screen by name
 * or builds a view over the menu on each tap. Two rows have follow-up steps: the blur loader is
 * driven by a timer, and the sign-in popup passes today's fields from its reward callback to
 * playSignInReward. registerScreens must run before the push rows are used.
 */
#include "My/Test/TestWidgetViewController.h"

#include "App/DataCenter.h"
#include "App/LoadingBackgroundImageView.h"
#include "App/SplashView.h"
#include "App/ViewAnimator.h"
#include "App/Views/GradientView.h"
#include "App/Views/UserView.h"
#include "Home/SignInAnimateView.h"
#include "Home/SignInView.h"
#include "Live/ScreenShotView.h"
#include "Login/Model/LoginModel.h"
#include "My/PersonalInfo/SignatureSettingScene.h"
#include "My/Test/DevSettings.h"
#include "My/Test/TestButtonViewController.h"
#include "My/Test/TestExercisePopViewController.h"
#include "My/Test/TestShareViewController.h"
#include "My/Test/TextScreenShotViewController.h"
#include "My/Test/TextShareFlowViewController.h"
#include "Utils/Glow.h"

#include "kit/Animation.h"
#include "kit/Clock.h"
#include "kit/LayoutRegistry.h"
#include "kit/Window.h"

#include <QUrl>

TestWidgetViewController::TestWidgetViewController(QObject* parent) : TestMenuViewController(parent) {}

void TestWidgetViewController::registerScreens()
{
    kit::LayoutRegistry::registerClass<TestWidgetViewController>();
    kit::LayoutRegistry::registerClass<TestButtonViewController>();
    kit::LayoutRegistry::registerClass<TestShareViewController>();
    kit::LayoutRegistry::registerClass<TextScreenShotViewController>();
    kit::LayoutRegistry::registerClass<TextShareFlowViewController>();
    kit::LayoutRegistry::registerClass<TestExercisePopViewController>();
}

void TestWidgetViewController::viewDidLoad()
{
    TestMenuViewController::viewDidLoad();
    setTopItemTitle(kTitle);
    addSection();
    addRows();
    // The box's left edge sits at the middle of the width and its top at -200, so with its height
    // of 160 its bottom is at -40 and the whole box stays above the view until a row moves it.
    const qreal w = view()->frame().width();
    m_blueBox = new kit::View(QRectF(w / 2, -200, 200, 160), view());
    m_blueBox->setBackgroundColor(Qt::blue);
}

void TestWidgetViewController::viewWillDisappear(bool animated)
{
    TestMenuViewController::viewWillDisappear(animated);
    // Walks a copy of the subview list taken first, so the removals during the loop do not change
    // the list being walked.
    const QList<kit::View*> subviews = view()->subviews();
    for (kit::View* subview : subviews)
        subview->removeFromSuperviewAndDelete();
}

void TestWidgetViewController::addRows()
{
    using Self = TestWidgetViewController;
    // Reads the frame size when the row is tapped, so the box rows use the current size, not the
    // size at load.
    const auto size = [](Self* menu) { return menu->view()->frame().size(); };
    addPushRow(QStringLiteral("按钮测试"), QStringLiteral("TestButtonViewController"));
    addRow<Self>(QStringLiteral("头像测试"), [](Self* menu) {
        auto* avatar = new UserView(QRectF(200, 200, 80, 80));
        avatar->setImageURL(DevSettings::string(QStringLiteral("widget.avatarUrl")));
        avatar->setBorderColor(Qt::red);
        menu->view()->addSubview(avatar);
        Glow::addGlow(avatar, Qt::red, true, 0);
    });
    addRow<Self>(QStringLiteral("splash测试"), [](Self* menu) {
        menu->view()->addSubview(new SplashView(menu->view()->bounds()));
    });
    addRow<Self>(QStringLiteral("渐变背景测试"), [](Self* menu) {
        // The splash goes in first, then a dark grey gradient from 10% to 80% opaque is laid over
        // it.
        const QRectF bounds = menu->view()->bounds();
        menu->view()->addSubview(new SplashView(bounds));
        QColor start(20, 20, 20);
        start.setAlphaF(0.1);
        QColor end(20, 20, 20);
        end.setAlphaF(0.8);
        menu->view()->addSubview(new GradientView(bounds, start, end));
    });
    addRow<Self>(QStringLiteral("模糊加载测试"), [](Self* menu) { menu->showBlurLoading(); });
    addRow<Self>(QStringLiteral("view 从上出现"), [size](Self* menu) {
        const QSizeF s = size(menu);
        // For a 375 by 667 frame the box starts centred at (187.5, -100), just above the top, and
        // ends centred at (187.5, 333.5).
        menu->m_blueBox->setCenter(QPointF(s.width() / 2, -100));
        ViewAnimator::showUp(menu->m_blueBox, QPointF(s.width() / 2, s.height() / 2));
    });
    addRow<Self>(QStringLiteral("view 从上消失"), [size](Self* menu) {
        // Sends the box back to the centre (width / 2, -100), the same start point the top row
        // uses.
        ViewAnimator::dismiss(menu->m_blueBox, QPointF(size(menu).width() / 2, -100));
    });
    addRow<Self>(QStringLiteral("view 从下出现"), [size](Self* menu) {
        const QSizeF s = size(menu);
        // Starts 200 below the bottom edge; for a frame 667 high the centre begins at y 867 and
        // rises to 333.5.
        menu->m_blueBox->setCenter(QPointF(s.width() / 2, s.height() + 200));
        ViewAnimator::showUp(menu->m_blueBox, QPointF(s.width() / 2, s.height() / 2));
    });
    addPushRow(QStringLiteral("share分享"), QStringLiteral("TestShareViewController"));
    addPushRow(QStringLiteral("截屏"), QStringLiteral("TextScreenShotViewController"));
    addRow<Self>(QStringLiteral("截屏图片"), [](Self* menu) {
        kit::Window* window = menu->view()->window();
        kit::Window* key = kit::Window::keyWindow();
        // Needs the menu's window for the screen size and the key window to receive the overlay;
        // if either is missing the tap does nothing.
        if (!window || !key)
            return;
        // No picture and no delegate: its controls do nothing, it stays until the menu's window goes.
        key->addOverlay(new ScreenShotView(QRectF(QPointF(0, 0), window->screenSize())));
    });
    addPushRow(QStringLiteral("分享流程"), QStringLiteral("TextShareFlowViewController"));
    addRow<Self>(QStringLiteral("签到"), [](Self* menu) { menu->showSignIn(); });
    addRow<Self>(QStringLiteral("宝箱签到领奖动画"), [](Self* menu) {
        // Amount 99 with type 0; the coin row below differs only in type 1.
        SignInAnimateView::showInView(menu->view(), 99, 0, kRewardSeconds);
    });
    addRow<Self>(QStringLiteral("金币签到领奖动画"), [](Self* menu) {
        SignInAnimateView::showInView(menu->view(), 99, 1, kRewardSeconds);
    });
    addRow<Self>(QStringLiteral("Profile view"), [](Self*) {
        // Builds the signature screen directly with the preset text 你好啊 and pushes it, without
        // going through the class-name registry.
        auto* scene = new SignatureSettingScene;
        scene->setOriginData(QStringLiteral("你好啊"));
        navigationPush(scene);
    });
    addPushRow(QStringLiteral("练习动画VC"), QStringLiteral("TestExercisePopViewController"));
}

void TestWidgetViewController::showBlurLoading()
{
    // The loader is given kBlurSeconds, and the timer below waits the same 4 s (4000 ms) before
    // starting the blur-out.
    LoadingBackgroundImageView* loader = LoadingBackgroundImageView::imageView(
        QUrl(DevSettings::string(QStringLiteral("widget.pictureUrl"))), kBlurSeconds);
    loader->setFrame(view()->bounds());
    view()->addSubview(loader);
    // Each later step checks this weak pointer, because leaving the menu deletes every subview,
    // the loader included, and may do so before the timer or the blur ends.
    const QPointer<LoadingBackgroundImageView> guard(loader);
    kit::Clock::shared().afterDelay(loader, qint64(kBlurSeconds * 1000), [guard] {
        if (!guard)
            return;
        guard->blurOutAutomatic(0.5, 1.0, [guard] {
            if (!guard)
                return;
            auto* fade = new kit::BasicAnimation;
            fade->keyPath = QStringLiteral("opacity");
            fade->to = 0.0;
            fade->duration = 0.3;
            guard->addAnimation(fade, QStringLiteral("go"));
            guard->removeFromSuperviewAndDelete();
        });
    });
}

void TestWidgetViewController::showSignIn()
{
    const LoginModel* session = DataCenter::sharedInstance()->loginModel();
    // With no login model the popup is given an empty bonus string.
    auto* popup = new SignInView(session ? session->login_bonus_detail : QString());
    view()->addSubview(popup);
    const QPointF centre = view()->boundsCenter();
    // A 285 by 400 frame centred on the view: for a centre of (187.5, 333.5) the origin is (45,
    // 133.5).
    popup->setFrame(QRectF(centre.x() - 285.0 / 2, centre.y() - 200, 285, 400));
    const QPointer<TestWidgetViewController> self(this);
    // The callback deletes the popup itself and calls into the menu only if the menu still exists
    // when the popup is confirmed.
    popup->setGetRewardAndCloseAction([self](SignInView* sender, const QStringList& today) {
        sender->removeFromSuperviewAndDelete();
        if (self)
            self->playSignInReward(today);
    });
    ViewAnimator::showUpWithScale(popup);
}

void TestWidgetViewController::playSignInReward(const QStringList& today)
{
    // value() gives an empty string for a missing index, so a list with fewer than four fields
    // returns here. For example {"a", "50", "b", "0"} plays amount 50 with type 1, and a field 1
    // that is not a number gives amount 0.
    const QString kind = today.value(3);
    if (kind != QLatin1String("0") && kind != QLatin1String("1"))
        return;
    SignInAnimateView::showInView(view(), today.value(1).toULongLong(), kind == QLatin1String("0") ? 1 : 0, kRewardSeconds);
}
