#pragma once
#include "App/KXMainButton.h"
#include "App/KXScene.h"
#include "Live/UserLiveProtocolViewControllerDelegate.h"
#include "kit/WeakDelegate.h"
#include "kit/WebView.h"

#include <QPointer>
#include <functional>


// The live agreement an anchor accepts once, before his first live: the page "help/term.html" of the
// resource host in a web view and the agree button. Agreeing stores "HasReadUserProtocol", tells the
// delegate and didCloseBlock, and closes the page; the close button of the navigation bar closes it without
// storing anything. The lobby presents it inside a navigation screen.
class UserLiveProtocolViewController : public KXScene, public kit::WebViewDelegate {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("岚屿TV直播协议");
    static inline const QString kPagePath = QStringLiteral("help/term.html");
    static inline const QString kReadKey = QStringLiteral("HasReadUserProtocol");
    static inline const QString kAgreeTitle = QStringLiteral("同意并开始直播");
    static inline const QString kCloseTitle = QStringLiteral("关闭");
    static constexpr qreal kAgreeHeight = 44;

    Q_INVOKABLE explicit UserLiveProtocolViewController(QObject* parent = nullptr);
    ~UserLiveProtocolViewController() override;

    kit::WebView* webView() const { return m_webView; }
    KXMainButton* agreeBtn() const { return m_agreeBtn; }
    // The page's address on the resource host of the session.
    static QString pageAddress();

    UserLiveProtocolViewControllerDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(UserLiveProtocolViewControllerDelegate* delegate) { m_delegate.set(delegate); }
    std::function<void()> didCloseBlock;

    // The agree button.
    void btnAction();
    // The navigation bar's close button.
    void barButtonItemAction();

    // kit::WebViewDelegate
    void webViewDidFinishLoad(kit::WebView* webView) override;
    void didFailLoadWithError(kit::WebView* webView, const QString& error) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QPointer<kit::WebView> m_webView;
    QPointer<KXMainButton> m_agreeBtn;
    kit::WeakDelegate<UserLiveProtocolViewControllerDelegate> m_delegate;
};
