#include "kit/WebView.h"

#include "kit/GestureRecognizer.h"
#include "kit/ImageCache.h"
#include "kit/ScrollView.h"
#include "kit/NetworkAccessManager.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

namespace kit {

namespace WebViewDetail {

// The page itself: draws the document, as tall as its text.
class PageView : public View {
public:
    PageView(QTextDocument* document, View* superview) : View(QRectF(), superview), m_document(document) {}

protected:
    void draw(QPainter* painter, const QRectF& rect) override
    {
        m_document->drawContents(painter, rect);
    }
    bool hasContent() const override { return true; }

private:
    QTextDocument* m_document;
};

bool isPageScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file");
}

QString decode(const QByteArray& html)
{
    std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForHtml(html);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder.decode(html);
}

} // namespace WebViewDetail

WebView::WebView(const QRectF& frame, View* superview)
    : View(frame, superview), m_network(new NetworkAccessManager(this)), m_document(std::make_unique<QTextDocument>())
{
    setBackgroundColor(Qt::white);
    setClipsToBounds(true);
    m_document->setDocumentMargin(kMargin);
    m_scrollView = new ScrollView(bounds(), this);
    m_scrollView->alwaysBounceVertical = true;
    m_pageView = new WebViewDetail::PageView(m_document.get(), m_scrollView);
    const QPointer<WebView> self(this);
    auto* tap = new TapGestureRecognizer([self](GestureRecognizer* recognizer) {
        if (self)
            self->tapped(recognizer->locationInView(self->m_pageView));
    }, m_pageView);
    m_pageView->addGestureRecognizer(tap);
    relayout();
}

WebView::~WebView()
{
    if (m_reply)
        m_reply->abort();
}

void WebView::loadRequest(const QUrl& url)
{
    m_requestURL = url;
    startLoad(url);
}

void WebView::stopLoading()
{
    ++m_loadId;
    if (m_reply)
        m_reply->abort();
    m_loading = false;
}

void WebView::startLoad(const QUrl& url)
{
    stopLoading();
    const int id = m_loadId;
    m_loading = true;
    const QPointer<WebView> self(this);
    // The delegate hears of the start once the caller has finished its own set-up.
    QMetaObject::invokeMethod(this, [self, id] {
        if (self && self->m_loadId == id)
            if (WebViewDelegate* d = self->delegate())
                d->webViewDidStartLoad(self);
    }, Qt::QueuedConnection);

    if (!url.isValid() || !WebViewDetail::isPageScheme(url)) {
        QMetaObject::invokeMethod(this, [self, id, url] {
            if (self && self->m_loadId == id)
                self->loadFailed(url, QStringLiteral("not a page address: %1").arg(url.toString()));
        }, Qt::QueuedConnection);
        return;
    }
    if (url.isLocalFile()) {
        QMetaObject::invokeMethod(this, [self, id, url] {
            if (!self || self->m_loadId != id)
                return;
            QFile file(url.toLocalFile());
            if (file.open(QIODevice::ReadOnly))
                self->pageArrived(url, file.readAll());
            else
                self->loadFailed(url, file.errorString());
        }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, id, url] {
        reply->deleteLater();
        if (m_loadId != id)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status >= 400)
            loadFailed(url, reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                                     : QStringLiteral("HTTP %1").arg(status));
        else
            pageArrived(reply->url(), reply->readAll());
    });
}

void WebView::pageArrived(const QUrl& url, const QByteArray& html)
{
    m_loading = false;
    m_pageURL = url;
    m_document->clear();
    m_document->setMetaInformation(QTextDocument::DocumentUrl, url.adjusted(QUrl::RemoveFragment).toString());
    m_document->setHtml(WebViewDetail::decode(html));
    ++m_loadedPages;
    relayout();
    m_scrollView->setContentOffset(QPointF(0, 0));
    if (!url.fragment().isEmpty())
        scrollToFragment(url.fragment());
    loadPictures();
    if (WebViewDelegate* d = delegate())
        d->webViewDidFinishLoad(this);
}

void WebView::loadFailed(const QUrl& url, const QString& error)
{
    m_loading = false;
    Q_UNUSED(url);
    if (WebViewDelegate* d = delegate())
        d->didFailLoadWithError(this, error);
}

void WebView::loadPictures()
{
    // Local pictures come with the text; network ones are fetched now and put in when they arrive.
    QSet<QString> names;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                names.insert(format.toImageFormat().name());
        }
    const int id = m_loadId;
    for (const QString& name : names) {
        const QUrl address = m_pageURL.resolved(QUrl(name));
        const QString scheme = address.scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            continue;
        const QPointer<WebView> self(this);
        ImageCache::shared().load(address, this, [self, id, name](const QImage& image) {
            if (!self || self->m_loadId != id || image.isNull())
                return;
            self->m_document->addResource(QTextDocument::ImageResource, QUrl(name), image);
            self->m_document->markContentsDirty(0, self->m_document->characterCount());
            self->relayout();
        });
    }
}

QString WebView::pageTitle() const
{
    return m_loadedPages > 0 ? m_document->metaInformation(QTextDocument::DocumentTitle) : QString();
}

QUrl WebView::linkAt(const QPointF& point) const
{
    const QString href = m_document->documentLayout()->anchorAt(point);
    return href.isEmpty() ? QUrl() : m_pageURL.resolved(QUrl(href));
}

void WebView::tapped(const QPointF& point)
{
    const QUrl target = linkAt(point);
    if (target.isEmpty() || !WebViewDetail::isPageScheme(target))
        return;
    if (target.adjusted(QUrl::RemoveFragment) == m_pageURL.adjusted(QUrl::RemoveFragment) && target.hasFragment()) {
        scrollToFragment(target.fragment());
        return;
    }
    m_requestURL = target;
    startLoad(target);
}

void WebView::scrollToFragment(const QString& fragment)
{
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(fragment)) {
                const qreal top = m_document->documentLayout()->blockBoundingRect(block).top();
                const QPointF most = m_scrollView->maximumContentOffset();
                m_scrollView->setContentOffset(QPointF(0, qBound(qreal(0), top, most.y())));
                return;
            }
}

void WebView::relayout()
{
    const qreal w = width();
    m_document->setTextWidth(w);
    const qreal h = qMax(m_document->size().height(), height());
    m_scrollView->setFrame(bounds());
    m_pageView->setFrame(QRectF(0, 0, w, h));
    m_pageView->setNeedsDisplay();
    m_scrollView->setContentSize(QSizeF(w, h));
}

void WebView::layoutSubviews()
{
    relayout();
}

} // namespace kit
