#pragma once
#include "kit/Button.h"
#include "kit/Label.h"
#include "App/VQViewController.h"
#include "kit/WebView.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QString>
#include <functional>


// Shows one web page: one of the system's information pages chosen by `type` (help, agreement, level
// rules, key rules, income help, about, a game's help) or any page by its address (`html`, the banners).
// The pages lie on the resource host of the session (res_url); the agreement page on a fixed host of the
// settings ("web.agreementHost"). A game's help page can show a bottom bar "立即体验！" that closes the
// page and then runs blockGeneralWebBtnClick (the lobby enters the room).
//
// Pages open only from the session's resource host (res_url, over http or https), the agreement host and
// the further page hosts of the settings ("web.pageHosts"): see pageOrigins().
//
// The caller sets the properties and pushes the screen; the page loads once, before the first appearance.
// A page that cannot load says so in place of the page; a tap on the notice asks again, and a failure that
// may pass (no answer, or the host cannot serve now) is asked again by itself every kReloadMs until the page
// comes.
class GeneralWebViewController : public VQViewController, public kit::WebViewDelegate {
    Q_OBJECT
    Q_PROPERTY(int type MEMBER type)
    Q_PROPERTY(QString titleName MEMBER titleName)
    Q_PROPERTY(QString html MEMBER html)
    Q_PROPERTY(QString Advertisement MEMBER Advertisement)
    Q_PROPERTY(QString gameIdStr MEMBER gameIdStr)
    Q_PROPERTY(bool openForGame MEMBER openForGame)
    Q_PROPERTY(bool jumpFromLogin MEMBER jumpFromLogin)
public:
    // Page types (GeneralWebPageType).
    enum GeneralWebPageType {
        GeneralWebPageHelp = 10,
        GeneralWebPageAgreement = 11,
        GeneralWebPageLevel = 12,
        GeneralWebPageAdvertisement = 13,
        GeneralWebPageKey = 14,
        GeneralWebPageIncome = 15,
        GeneralWebPageAbout = 16,
        GeneralWebPageGameHelp = 17,
    };
    Q_ENUM(GeneralWebPageType)

    static inline const QString kLoadingText = QStringLiteral("正在加载");
    static inline const QString kFailedTitle = QStringLiteral("页面加载失败");
    static inline const QString kFailedRetrying = QStringLiteral("网络不给力, 稍后自动重新加载, 点击立即重试");
    static inline const QString kFailedTapToRetry = QStringLiteral("点击重试");
    static inline const QString kReloadingText = QStringLiteral("正在重新加载...");
    static constexpr qint64 kReloadMs = 3000;
    static inline const QString kEnterTitle = QStringLiteral("立即体验！");
    static inline const QString kAgreementHostSetting = QStringLiteral("web.agreementHost");
    static inline const QString kPageHostsSetting = QStringLiteral("web.pageHosts");

    // Where the web views of the application may open pages: the session's res_url when it is an http(s)
    // address, the agreement host and the page hosts of the settings.
    static QList<QUrl> pageOrigins();

    explicit GeneralWebViewController(QObject* parent = nullptr);
    ~GeneralWebViewController() override;

    int type = 0;
    QString titleName;
    QString html;
    QString Advertisement;
    QString gameIdStr;
    bool openForGame = false;
    bool jumpFromLogin = false;
    std::function<void()> blockGeneralWebBtnClick;

    kit::WebView* webView() const { return m_webView; }
    // The game bar and its button (while shown).
    kit::View* gameBar() const { return m_gameBar; }
    kit::Button* enterButton() const { return m_enterButton; }
    // The address the page was loaded from (empty when it had none).
    QString pageAddress() const { return m_pageAddress; }
    // The notice of a page that could not load (while shown), and its two lines.
    kit::View* failureNotice() const { return m_failureNotice; }
    QString failureText() const;
    // Asks for the page again at once (the notice's tap).
    void reload();

    // The title and address of a page type 10..17 for the session; an empty address when it has none.
    struct Page {
        QString title;
        QString address;
    };
    Page directPage() const;

    // Types 10..17: the table's page and title; other types: titleName and html.
    void load_direct();
    void load_from_key();
    // The game bar's button: closes the page, then blockGeneralWebBtnClick.
    void enter();

    bool prefersStatusBarHidden() const override { return m_statusBarHidden; }

    // kit::WebViewDelegate
    void webViewDidStartLoad(kit::WebView* webView) override;
    void webViewDidFinishLoad(kit::WebView* webView) override;
    void didFailLoadWithError(kit::WebView* webView, const QString& error) override;

protected:
    void init_ui() override;
    void init_when_view_will_appear() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void loadAddress(const QString& address);
    void addGameBar();
    void hideHud();
    void showFailure(bool temporary);
    void hideFailure();

    QPointer<kit::WebView> m_webView;
    QPointer<kit::View> m_gameBar;
    QPointer<kit::Button> m_enterButton;
    QString m_pageAddress;
    QPointer<kit::View> m_failureNotice;
    QPointer<kit::Label> m_failureTitle;
    QPointer<kit::Label> m_failureMessage;
    int m_reloadCall = 0;
    bool m_statusBarHidden = false;
};
