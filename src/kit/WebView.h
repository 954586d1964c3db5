#pragma once
#include "kit/View.h"
#include "kit/WeakDelegate.h"

#include <QUrl>
#include <memory>

class QGraphicsProxyWidget;

namespace kit {

class WebPage;
class WebView;

// Callbacks of a web view; every one is optional.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual void webViewDidStartLoad(WebView* webView) {}
    virtual void webViewDidFinishLoad(WebView* webView) {}
    virtual void didFailLoadWithError(WebView* webView, const QString& error) {}
};

// Shows web pages (the resource host's help and agreement pages, banners) inside the window. The pages are
// rendered by the web engine, which lives in a module of its own (libzuvin_web.so beside the executable)
// opened with the first page, so the launch loads none of it. Without the module nothing is shown and
// every load fails. Links inside a page navigate within the view.
class WebView : public View {
    Q_OBJECT
public:
    static inline const QString kModuleFileName = QStringLiteral("libzuvin_web.so");

    explicit WebView(const QRectF& frame = QRectF(), View* superview = nullptr);
    ~WebView() override;

    WebViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(WebViewDelegate* delegate) { m_delegate.set(delegate); }

    // Loads the address (http, https or a local file); an empty or invalid address loads nothing.
    void loadRequest(const QUrl& url);
    void stopLoading();
    // The address last asked for.
    QUrl requestURL() const { return m_requestURL; }
    // The page's title and address as shown now; empty before a page has loaded.
    QString pageTitle() const;
    QUrl pageURL() const;
    bool isLoading() const { return m_loading; }
    // A page finished loading since the view was made.
    bool hasLoadedPage() const { return m_loadedPages > 0; }

    void layoutSubviews() override;

private:
    WebPage* page();
    void loadStarted();
    void loadFinished(bool ok);

    WeakDelegate<WebViewDelegate> m_delegate;
    std::unique_ptr<WebPage> m_page;
    bool m_pageTried = false;
    QGraphicsProxyWidget* m_proxy = nullptr;
    QUrl m_requestURL;
    bool m_loading = false;
    int m_loadedPages = 0;
};

} // namespace kit
