/*
 * Shows one web page in a kit::WebView. Types 10 to 17 take their title and address from
 * directPage; any other type uses titleName and html. Before the first appearance,
 * init_when_view_will_appear routes to load_direct or load_from_key; both end in loadAddress,
 * which limits the web view to pageOrigins and sends the request. The delegate callbacks show a
 * HUD while a page loads and a failure notice after a failed load. A temporary failure schedules
 * reload on the shared clock, and m_reloadCall holds that call so a success, a tap or a new
 * failure cancels it. On game pages a bottom bar's button pops the screen and then runs
 * blockGeneralWebBtnClick.
 */
#include "My/GeneralWebViewController.h"

#include "App/DataCenter.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Utils/AppColor.h"
#include "kit/Button.h"
#include "kit/Clock.h"
#include "kit/Font.h"
#include "kit/GestureRecognizer.h"
#include "kit/Hud.h"
#include "kit/Label.h"
#include "kit/ModelMapping.h"
#include "kit/NavigationController.h"
#include "kit/Settings.h"
#include "kit/Window.h"

#include <QUrl>

GeneralWebViewController::GeneralWebViewController(QObject* parent) : VQViewController(parent)
{
    // The page starts below the navigation bar.
    edgesForExtendedLayout = kit::RectEdgeNone;
}

GeneralWebViewController::~GeneralWebViewController() = default;

// Order: res_url first, and only if it is an http or https address with a host; then the agreement
// host, then the configured page hosts. The settings' entries need only be valid and carry a
// scheme.
QList<QUrl> GeneralWebViewController::pageOrigins()
{
    QList<QUrl> origins;
    const LoginModel* session = DataCenter::sharedInstance()->loginModel();
    const QUrl res(session ? session->res_url : QString(), QUrl::StrictMode);
    const QString scheme = res.scheme().toLower();
    // The resource host comes with the login reply: a network address only.
    if (res.isValid() && !res.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        origins.append(res);
    QStringList configured = kit::Settings::shared().value(kPageHostsSetting).toStringList();
    // The agreement host is put in front of the configured hosts; if that setting is empty, its
    // QUrl has no scheme and it is skipped.
    configured.prepend(kit::Settings::shared().string(kAgreementHostSetting));
    for (const QString& host : std::as_const(configured)) {
        const QUrl origin(host, QUrl::StrictMode);
        if (origin.isValid() && !origin.scheme().isEmpty())
            origins.append(origin);
    }
    return origins;
}

void GeneralWebViewController::init_ui()
{
    view()->setBackgroundColor(Qt::white);
    m_webView = new kit::WebView(view()->bounds(), view());
    m_webView->setDelegate(this);
}

void GeneralWebViewController::viewDidLayoutSubviews()
{
    VQViewController::viewDidLayoutSubviews();
    if (m_webView)
        m_webView->setFrame(view()->bounds());
    if (m_failureNotice)
        m_failureNotice->setFrame(view()->bounds());
}

GeneralWebViewController::Page GeneralWebViewController::directPage() const
{
    DataCenter* data = DataCenter::sharedInstance();
    const LoginModel* session = data->loginModel();
    const QString res = session ? session->res_url : QString();
    // Joined by plain concatenation: a res_url ending in a slash plus "help/aboutus.html" forms
    // the page address. Without a session res is empty, and the bare path is later rejected by
    // loadAddress because it has no scheme.
    const auto onRes = [&res](const QString& path) { return QStringLiteral("%1%2").arg(res, path); };
    switch (type) {
    case GeneralWebPageHelp: {
        const UserInfo* user = session ? session->userInfo() : nullptr;
        // No user reads as member type 0, the member page; type 1 gets the zhubo page; any other
        // type gets an empty address, and the page stays blank.
        const qint64 memberType = user ? kit::ModelMapping::leadingInteger(user->member_type()) : 0;
        if (memberType == 0)
            return {QStringLiteral("帮助"), onRes(QStringLiteral("help/member.html"))};
        if (memberType == 1)
            return {QStringLiteral("帮助"), onRes(QStringLiteral("help/zhubo.html"))};
        return {QStringLiteral("帮助"), QString()};
    }
    case GeneralWebPageAgreement:
        return {QStringLiteral("协议和政策"),
                kit::Settings::shared().string(kAgreementHostSetting) + QStringLiteral("help/agreement.html")};
    case GeneralWebPageLevel:
        return {QStringLiteral("等级评定标准"), onRes(QStringLiteral("help/mylevel.html"))};
    case GeneralWebPageAdvertisement:
        return {titleName, Advertisement};
    case GeneralWebPageKey:
        return {QStringLiteral("钥匙说明"), onRes(QStringLiteral("help/member.html#content_2"))};
    case GeneralWebPageIncome:
        return {QStringLiteral("收益帮助说明"), onRes(QStringLiteral("help/zhubo.html#content_3"))};
    case GeneralWebPageAbout:
        return {QStringLiteral("关于我们"), onRes(QStringLiteral("help/aboutus.html"))};
    case GeneralWebPageGameHelp: {
        // The role part starts with a slash, so the path is "gamehelp/" + gameIdStr +
        // "/anchor/help.html" for a host, or "/user/help.html" for anyone else.
        const QString role = data->isHost() ? QStringLiteral("/anchor/help.html") : QStringLiteral("/user/help.html");
        return {QStringLiteral("游戏帮助说明"), onRes(QStringLiteral("gamehelp/%1%2").arg(gameIdStr, role))};
    }
    default:
        return {titleName, html};
    }
}

void GeneralWebViewController::init_when_view_will_appear()
{
    // An unsigned range test: type 17 gives 7 <= 7 and loads directly, while type 9 wraps to a
    // huge value and goes to load_from_key, as does the default type 0.
    if (unsigned(type - GeneralWebPageHelp) <= unsigned(GeneralWebPageGameHelp - GeneralWebPageHelp))
        load_direct();
    else
        load_from_key();
}

void GeneralWebViewController::load_direct()
{
    const Page page = directPage();
    setTitle(page.title);
    loadAddress(page.address);
}

void GeneralWebViewController::load_from_key()
{
    setTitle(titleName);
    loadAddress(html);
}

void GeneralWebViewController::loadAddress(const QString& address)
{
    // Kept even when the address is then rejected, so pageAddress reports what was asked for.
    m_pageAddress = address;
    const QUrl url(address, QUrl::StrictMode);
    // A missing address or one that is no address loads nothing: the page stays empty.
    if (address.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return;
    // view() is called for its effect of loading the view, on which m_webView depends.
    view();
    // Origins are computed on every load from the current session, and they are set before the
    // request so the first page is already checked against them.
    m_webView->setAllowedOrigins(pageOrigins());
    m_webView->loadRequest(url);
}

void GeneralWebViewController::viewWillAppear(bool animated)
{
    VQViewController::viewWillAppear(animated);
    if (kit::NavigationController* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
    // Called on each appearance; after the first, addGameBar only keeps the status bar hidden.
    if (openForGame)
        addGameBar();
}

void GeneralWebViewController::viewWillDisappear(bool animated)
{
    VQViewController::viewWillDisappear(animated);
    // Only screens opened with jumpFromLogin hide the navigation bar again when they go.
    if (jumpFromLogin)
        if (kit::NavigationController* nav = navigationController())
            nav->setNavigationBarHidden(true, animated);
}

void GeneralWebViewController::viewDidDisappear(bool animated)
{
    VQViewController::viewDidDisappear(animated);
    hideHud();
}

void GeneralWebViewController::addGameBar()
{
    // Set before the early return, so the status bar stays hidden on every appearance.
    m_statusBarHidden = true;
    // Once: returning to the screen keeps the bar it has.
    if (m_gameBar)
        return;
    kit::Window* window = view()->window() ? view()->window() : kit::Window::keyWindow();
    const QSizeF screen = window ? window->screenSize() : view()->bounds().size();
    const qreal w = screen.width();
    const qreal h = screen.height();
    // Placed on the screen: the bar's rectangle is in window coordinates.
    m_gameBar = new kit::View(view()->convertRectFrom(QRectF(0, h * 518 / 568, w, h * 55 / 568), nullptr), view());
    m_gameBar->setBackgroundColor(QColor(0, 0, 0, qRound(0.7 * 255)));
    const qreal buttonWidth = w * 140 / 320;
    m_enterButton = new kit::Button(QRectF((w - buttonWidth) / 2, m_gameBar->height() * 10 / 50, buttonWidth,
                                           h * 35 / 568),
                                    m_gameBar);
    m_enterButton->setTitle(kEnterTitle);
    m_enterButton->setTitleColor(Qt::white);
    m_enterButton->setBackgroundColor(AppColor::mainColor());
    m_enterButton->setBorder(QColor::fromRgbF(0.985f, 0.961f, 1.0f), 1);
    m_enterButton->setCornerRadius(10, true);
    m_enterButton->titleLabel()->setFont(kit::Font::systemFont(20));
    const QPointer<GeneralWebViewController> self(this);
    m_enterButton->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->enter();
    });
}

void GeneralWebViewController::enter()
{
    // Copied before the pop, so the closure is still held if popping releases this controller.
    const auto block = blockGeneralWebBtnClick;
    if (kit::NavigationController* nav = navigationController())
        nav->popViewController(true);
    if (block)
        block();
}

void GeneralWebViewController::webViewDidStartLoad(kit::WebView*)
{
    // Asked again after a failure, the notice stays, saying so, until the page comes.
    if (m_failureNotice)
        m_failureMessage->setText(kReloadingText);
    else
        kit::Hud::show(view(), kLoadingText);
}

void GeneralWebViewController::webViewDidFinishLoad(kit::WebView*)
{
    hideHud();
    hideFailure();
}

void GeneralWebViewController::didFailLoadWithError(kit::WebView* webView, const QString&)
{
    hideHud();
    // A null web view counts as a lasting failure, so nothing retries by itself.
    showFailure(webView && webView->failureIsTemporary());
}

void GeneralWebViewController::showFailure(bool temporary)
{
    // Built once and then reused; a repeat failure only changes the message. The title sits just
    // above 40% of the view's height and the message starts there.
    if (!m_failureNotice) {
        m_failureNotice = new kit::View(view()->bounds(), view());
        m_failureNotice->setBackgroundColor(Qt::white);
        const qreal w = view()->bounds().width();
        const qreal middle = view()->bounds().height() * 0.4;
        m_failureTitle = new kit::Label(QRectF(20, middle - 30, w - 40, 24), m_failureNotice);
        m_failureTitle->setFont(kit::Font::systemFont(17));
        m_failureTitle->setTextColor(QColor(0x33, 0x33, 0x33));
        m_failureTitle->setTextAlignment(kit::TextAlignment::Center);
        m_failureTitle->setText(kFailedTitle);
        m_failureMessage = new kit::Label(QRectF(20, middle, w - 40, 40), m_failureNotice);
        m_failureMessage->setFont(kit::Font::systemFont(13));
        m_failureMessage->setTextColor(QColor(0x99, 0x99, 0x99));
        m_failureMessage->setTextAlignment(kit::TextAlignment::Center);
        m_failureMessage->setNumberOfLines(2);
        const QPointer<GeneralWebViewController> self(this);
        m_failureNotice->addGestureRecognizer(new kit::TapGestureRecognizer([self](kit::GestureRecognizer*) {
            if (self)
                self->reload();
        }, m_failureNotice));
        // Below the game bar, which stays usable.
        if (m_gameBar)
            view()->bringSubviewToFront(m_gameBar);
    }
    m_failureMessage->setText(temporary ? kFailedRetrying : kFailedTapToRetry);
    kit::Clock& clock = kit::Clock::shared();
    // Any scheduled reload is dropped first, so a lasting failure leaves no timer and a temporary
    // one leaves exactly one.
    clock.cancel(std::exchange(m_reloadCall, 0));
    if (!temporary)
        return;
    const QPointer<GeneralWebViewController> self(this);
    m_reloadCall = clock.afterDelay(this, kReloadMs, [self] {
        if (!self)
            return;
        // Cleared because the call has fired, so no later cancel targets a spent id.
        self->m_reloadCall = 0;
        self->reload();
    });
}

void GeneralWebViewController::hideFailure()
{
    kit::Clock::shared().cancel(std::exchange(m_reloadCall, 0));
    if (m_failureNotice)
        m_failureNotice->removeFromSuperviewAndDelete();
}

QString GeneralWebViewController::failureText() const
{
    if (!m_failureTitle || !m_failureMessage)
        return QString();
    // Title and message on two lines; empty while no notice exists.
    return m_failureTitle->text() + u'\n' + m_failureMessage->text();
}

void GeneralWebViewController::reload()
{
    kit::Clock::shared().cancel(std::exchange(m_reloadCall, 0));
    // Skipped while a load is running, or when no request was ever made, such as after loadAddress
    // rejected the address.
    if (m_webView && !m_webView->isLoading() && !m_webView->requestURL().isEmpty())
        m_webView->loadRequest(m_webView->requestURL());
}

void GeneralWebViewController::hideHud()
{
    // Guarded because view() would load a view that was never shown.
    if (isViewLoaded())
        kit::Hud::hideFor(view());
}
