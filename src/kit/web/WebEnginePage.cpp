/*
 * Wraps an owned QWebEngineView as a WebPage, passing calls through to it and its load signals to
 * the optional loadStarted and loadFinished callbacks.
 */
#include "kit/web/WebEnginePage.h"

#include <QWebEngineView>

namespace kit {

WebEnginePage::WebEnginePage() : m_view(std::make_unique<QWebEngineView>())
{
    QObject::connect(m_view.get(), &QWebEngineView::loadStarted, m_view.get(), [this] {
        if (loadStarted)
            loadStarted();
    });
    QObject::connect(m_view.get(), &QWebEngineView::loadFinished, m_view.get(), [this](bool ok) {
        if (loadFinished)
            loadFinished(ok);
    });
}

WebEnginePage::~WebEnginePage()
{
    // Cuts every connection from the view before the view member is destroyed, so a signal sent
    // while it is torn down never reaches the lambdas that capture this.
    QObject::disconnect(m_view.get(), nullptr, nullptr, nullptr);
}

QWidget* WebEnginePage::widget()
{
    return m_view.get();
}

void WebEnginePage::load(const QUrl& url)
{
    m_view->load(url);
}

void WebEnginePage::stop()
{
    m_view->stop();
}

QString WebEnginePage::title() const
{
    return m_view->title();
}

QUrl WebEnginePage::url() const
{
    return m_view->url();
}

} // namespace kit
