#include "Login/LoginBaseViewController.h"

#include "Utils/AppColor.h"
#include "App/SceneMap.h"
#include "Http/LoginSceneModel.h"
#include "Login/ZVLoginBackgroundView.h"
#include "Utils/Tools.h"

#include "kit/Hud.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Window.h"

LoginBaseViewController::LoginBaseViewController(QObject* parent)
    : KXScene(parent)
{
}

LoginBaseViewController::~LoginBaseViewController() = default;

void LoginBaseViewController::viewDidLoad()
{
    KXScene::viewDidLoad();
    // The pictures of a launch's first real frame (the login screen's) are read on worker threads, from their
    // decoded copies of an earlier launch, while the screen is built, at the screen's pixel ratio
    // (kit::ImageCache::preloadNamed): a frame copies them as they are, where scaling them in the frame would
    // spread each over threads of its own (started for the purpose at the first frames).
    kit::ImageCache::preloadNamed({kBackgroundImage, ZVLoginBackgroundView::kLogoImage}, kit::Window::shownPixelRatio());
    // The fill under everything, in the background picture's dominant tone.
    view()->setBackgroundColor(AppColor::loginBackgroundColor());

    m_backgroundView = qobject_cast<kit::View*>(Tools::loadFirstNibWithName(kBackgroundViewName));
    if (!m_backgroundView)
        m_backgroundView = new ZVLoginBackgroundView;
    m_backgroundView->setFrame(view()->bounds());
    m_backgroundView->setUserInteractionEnabled(false);
    view()->insertSubview(m_backgroundView, 0);

    // A single still picture: the animation has no sequence to play. At launch the first frame shows the
    // launch picture over this screen, so the picture is shown after that frame.
    m_imageView = new kit::ImageView(QRectF());
    m_imageView->setImageNamedLater(kBackgroundImage);
    m_imageView->setFrame(m_backgroundView->bounds());
    m_imageView->setAnimationDuration(kBackgroundAnimationSeconds);
    m_backgroundView->insertSubview(m_imageView, 1);
    m_imageView->startAnimating();
}

void LoginBaseViewController::viewDidLayoutSubviews()
{
    KXScene::viewDidLayoutSubviews();
    if (m_backgroundView) {
        m_backgroundView->setFrame(view()->bounds());
        if (m_imageView)
            m_imageView->setFrame(m_backgroundView->bounds());
    }
}

LoginSceneModel* LoginBaseViewController::loginSceneModel()
{
    if (!m_loginSceneModel)
        m_loginSceneModel = KXSceneModel::SceneModel<LoginSceneModel>(this);
    return m_loginSceneModel;
}

void LoginBaseViewController::observeLoginSucceed()
{
    QPointer<LoginBaseViewController> self(this);
    loginSceneModel()->loginSucceed.observe(this, [self](bool succeed) {
        if (!succeed || !self)
            return;
        kit::Hud::hideFor(self->view());
        if (kit::Window* window = self->view()->window() ? self->view()->window() : kit::Window::keyWindow())
            window->setRootViewController(SceneMap::gameListTabBarScene());
    });
}
