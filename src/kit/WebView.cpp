#include "kit/WebView.h"

#include "kit/Log.h"
#include "kit/RuntimeModule.h"
#include "kit/WebPage.h"

#include <QGraphicsProxyWidget>
#include <QPointer>
#include <QWidget>
#include <unistd.h>

namespace kit {

namespace WebViewDetail {

WebPageFactory* factory()
{
    // The engine's sandbox refuses to start for the root user (containers, CI machines run as root); it
    // stays on for everybody else.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const auto entry = reinterpret_cast<WebPageFactoryEntry>(
        RuntimeModule::entry(WebView::kModuleFileName, kWebPageFactoryEntry));
    WebPageFactory* made = entry ? entry() : nullptr;
    return made && made->interfaceVersion() == WebPageFactory::kInterfaceVersion ? made : nullptr;
}

} // namespace WebViewDetail

WebView::WebView(const QRectF& frame, View* superview) : View(frame, superview)
{
    setBackgroundColor(Qt::white);
    setClipsToBounds(true);
    setForwardsMouseToItems(true);
}

WebView::~WebView()
{
    if (m_page) {
        m_page->loadStarted = nullptr;
        m_page->loadFinished = nullptr;
    }
    // The proxy goes with this item; the page owns its widget, so it is taken out of the proxy first.
    if (m_proxy)
        m_proxy->setWidget(nullptr);
    m_page.reset();
}

WebPage* WebView::page()
{
    if (m_page || m_pageTried)
        return m_page.get();
    m_pageTried = true;
    WebPageFactory* factory = WebViewDetail::factory();
    if (!factory) {
        logWarning(QStringLiteral("WebView | page | no web module: ") + RuntimeModule::errorString(kModuleFileName));
        return nullptr;
    }
    m_page.reset(factory->createPage());
    const QPointer<WebView> self(this);
    m_page->loadStarted = [self] {
        if (self)
            self->loadStarted();
    };
    m_page->loadFinished = [self](bool ok) {
        if (self)
            self->loadFinished(ok);
    };
    m_proxy = new QGraphicsProxyWidget(this);
    m_proxy->setWidget(m_page->widget());
    layoutSubviews();
    return m_page.get();
}

void WebView::loadRequest(const QUrl& url)
{
    m_requestURL = url;
    if (url.isEmpty() || !url.isValid())
        return;
    if (WebPage* p = page()) {
        p->load(url);
        return;
    }
    // Without the engine the load fails, after the caller has finished its own set-up.
    const QPointer<WebView> self(this);
    QMetaObject::invokeMethod(this, [self] {
        if (!self)
            return;
        self->loadStarted();
        self->loadFinished(false);
    }, Qt::QueuedConnection);
}

void WebView::stopLoading()
{
    if (m_page)
        m_page->stop();
}

QString WebView::pageTitle() const
{
    return m_page ? m_page->title() : QString();
}

QUrl WebView::pageURL() const
{
    return m_page ? m_page->url() : QUrl();
}

void WebView::loadStarted()
{
    m_loading = true;
    if (WebViewDelegate* d = delegate())
        d->webViewDidStartLoad(this);
}

void WebView::loadFinished(bool ok)
{
    m_loading = false;
    WebViewDelegate* d = delegate();
    if (ok) {
        ++m_loadedPages;
        if (d)
            d->webViewDidFinishLoad(this);
    } else if (d) {
        d->didFailLoadWithError(this, QStringLiteral("the page at %1 could not be loaded").arg(m_requestURL.toString()));
    }
}

void WebView::layoutSubviews()
{
    if (m_proxy) {
        m_proxy->setPos(0, 0);
        m_proxy->resize(bounds().size());
    }
}

} // namespace kit
