/*
 * Shows the live agreement page in a web view above a full-width agree button, with a HUD that
 * viewDidLoad puts up and either web view callback takes down. The page address is the session's
 * resource host plus a fixed path, and an address without a scheme is never loaded. Agreeing
 * records the read flag in user defaults, notifies the weak delegate and then didCloseBlock, and
 * dismisses. The close bar item only dismisses.
 */
#include "Live/UserLiveProtocolViewController.h"

#include "My/GeneralWebViewController.h"

#include "App/DataCenter.h"
#include "App/KXMainButton.h"
#include "Login/Model/LoginModel.h"
#include "kit/BarButtonItem.h"
#include "kit/Hud.h"
#include "kit/NavigationBar.h"
#include "kit/UserDefaults.h"

#include <QUrl>

UserLiveProtocolViewController::UserLiveProtocolViewController(QObject* parent) : KXScene(parent) {}

UserLiveProtocolViewController::~UserLiveProtocolViewController() = default;

QString UserLiveProtocolViewController::pageAddress()
{
    const LoginModel* session = DataCenter::sharedInstance()->loginModel();
    // With no login model the address is just the relative path, which has no scheme, so
    // viewDidLoad skips loading.
    return (session ? session->res_url : QString()) + kPagePath;
}

void UserLiveProtocolViewController::viewDidLoad()
{
    KXScene::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    kit::Hud::show(view());
    setTitle(kTitle);
    // The bar item and button closures hold a QPointer, so a tap that arrives after the controller
    // is gone does nothing.
    const QPointer<UserLiveProtocolViewController> self(this);
    navigationItem()->setLeftBarButtonItem(new kit::BarButtonItem(kCloseTitle, [self] {
        if (self)
            self->barButtonItemAction();
    }, navigationItem()));

    m_webView = new kit::WebView(QRectF(), view());
    m_webView->setDelegate(this);
    m_agreeBtn = new KXMainButton(QRectF(), view());
    m_agreeBtn->setTitle(kAgreeTitle);
    m_agreeBtn->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->btnAction();
    });
    // Called directly so the web view and the button have frames before the button's default
    // colour and corners are set up.
    viewDidLayoutSubviews();
    m_agreeBtn->setupDefaultColor();
    m_agreeBtn->setupDefaultCorner();
    // The HUD stays until the page has loaded or failed.
    if (kit::Hud* hud = kit::Hud::forView(view()))
        view()->bringSubviewToFront(hud);
    // Without a resource host there is no page: the HUD goes as for a page that failed.
    const QUrl page(pageAddress());
    if (page.scheme().isEmpty())
        kit::Hud::hideFor(view(), false);
    else {
        // Only the origins in GeneralWebViewController's page list are allowed in this web view.
        m_webView->setAllowedOrigins(GeneralWebViewController::pageOrigins());
        m_webView->loadRequest(page);
    }
}

void UserLiveProtocolViewController::viewDidLayoutSubviews()
{
    KXScene::viewDidLayoutSubviews();
    // Layout can run before viewDidLoad has made the subviews; this guard skips it until they
    // exist.
    if (!m_webView)
        return;
    const QRectF bounds = view()->bounds();
    // Example: in a 667-high view the web view is 603 high (667 − 44 − 20) and the button sits at
    // y 613 (667 − 44 − 10), 20 in from each side. That leaves a gap of 10 above the button and 10
    // below it.
    m_webView->setFrame(QRectF(0, 0, bounds.width(), bounds.height() - kAgreeHeight - 20));
    m_agreeBtn->setFrame(QRectF(20, bounds.height() - kAgreeHeight - 10, bounds.width() - 40, kAgreeHeight));
}

void UserLiveProtocolViewController::webViewDidFinishLoad(kit::WebView*)
{
    kit::Hud::hideFor(view());
}

void UserLiveProtocolViewController::didFailLoadWithError(kit::WebView*, const QString&)
{
    kit::Hud::hideFor(view());
}

void UserLiveProtocolViewController::btnAction()
{
    // The flag is written before the delegate and the block run, so anything they check already
    // sees the agreement as read.
    kit::UserDefaults::standard().setObject(true, kReadKey);
    if (UserLiveProtocolViewControllerDelegate* d = delegate())
        d->userLiveProtocolViewControllerDidClose();
    if (didCloseBlock)
        didCloseBlock();
    dismissViewController(true);
}

void UserLiveProtocolViewController::barButtonItemAction()
{
    dismissViewController(true);
}
