/*
 * Loads a page, checks its address against the allowed origins, and renders it through a
 * QTextDocument drawn by a page view inside a scroll view. Every load takes a new load id, and
 * every queued closure and reply handler compares its captured id before acting, so stopLoading, a
 * newer load or destruction quietly drops older results. A page arrives from a local file read on
 * the next event-loop turn or from a network reply. pageArrived then parses and lays it out, and
 * loadPictures fetches each image the text names, which pictureArrived adds to the document as a
 * resource. Taps on the page view resolve to links that either scroll to a fragment or start a new
 * load.
 */
#include "kit/WebView.h"

#include "kit/GestureRecognizer.h"
#include "kit/ScrollView.h"
#include "kit/NetworkAccessManager.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <utility>

namespace kit {

namespace WebViewDetail {

// The page itself: draws the document, as tall as its text.
class PageView : public View {
public:
    // Draws the document but does not own it; the WebView's unique_ptr does.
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

// The document of a page: pictures are put in by the view once fetched, so nothing is read here from disk
// or the network but the style sheets of a page that comes with the program.
class PageDocument : public QTextDocument {
public:
    std::function<bool(const QUrl&)> isLocalPage;

protected:
    // Answers only style sheets. Images added with addResource are found by the document before it
    // calls this, and anything else answers empty.
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type != QTextDocument::StyleSheetResource)
            return {};
        // Relative names resolve against the page address that pageArrived stores as DocumentUrl,
        // so a bare style.css means the file beside the page.
        const QUrl url = QUrl(metaInformation(QTextDocument::DocumentUrl)).resolved(name);
        // With no hook, or a hook answering false, nothing is read. A sheet must therefore lie
        // under an allowed local origin.
        if (!url.isLocalFile() || !isLocalPage || !isLocalPage(url))
            return {};
        QFile file(url.toLocalFile());
        return file.open(QIODevice::ReadOnly) ? QVariant(QString::fromUtf8(file.readAll())) : QVariant();
    }
};

bool isNetworkScheme(const QString& scheme)
{
    // Compares case-sensitively; callers lowercase the scheme first.
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

int portOf(const QUrl& url)
{
    // A missing port takes the scheme's default, so an https address without a port matches one
    // with port 443.
    return url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80);
}

bool sameHost(const QUrl& url, const QUrl& origin)
{
    // Requires the same http or https scheme, the same host ignoring case and the same effective
    // port.
    return url.scheme().toLower() == origin.scheme().toLower() && isNetworkScheme(url.scheme().toLower())
           && url.host().compare(origin.host(), Qt::CaseInsensitive) == 0 && portOf(url) == portOf(origin);
}

// The path lies in the folder (or is the folder's own path).
bool underPath(const QString& path, QString folder)
{
    // An empty or root folder admits any absolute path.
    if (folder.isEmpty() || folder == QLatin1String("/"))
        return path.startsWith(u'/') || path.isEmpty();
    if (path == folder)
        return true;
    // The slash is added so a folder /help admits /help/a but not /helpdesk.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return path.startsWith(folder);
}

bool underOrigin(const QUrl& url, const QUrl& origin)
{
    // Local files must both lack a host. cleanPath resolves .. segments first, so a path is judged
    // by where it really ends up.
    if (url.isLocalFile() && origin.isLocalFile())
        return url.host().isEmpty() && origin.host().isEmpty()
               && underPath(QDir::cleanPath(url.toLocalFile()), QDir::cleanPath(origin.toLocalFile()));
    // NormalizePathSegments removes . and .. from both paths before the prefix test.
    return sameHost(url, origin)
           && underPath(url.adjusted(QUrl::NormalizePathSegments).path(), origin.adjusted(QUrl::NormalizePathSegments).path());
}

QString decode(const QByteArray& html)
{
    // The encoding comes from a byte-order mark or a meta charset in the bytes; UTF-8 is used when
    // none is found.
    std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForHtml(html);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder.decode(html);
}

} // namespace WebViewDetail

WebView::WebView(const QRectF& frame, View* superview)
    : View(frame, superview), m_network(new NetworkAccessManager(this)),
      m_document(std::make_unique<WebViewDetail::PageDocument>())
{
    // The hook holds a QPointer, so a style-sheet request after the view is gone answers false.
    const QPointer<WebView> guard(this);
    static_cast<WebViewDetail::PageDocument*>(m_document.get())->isLocalPage = [guard](const QUrl& url) {
        return guard && guard->isAllowedPage(url);
    };
    setBackgroundColor(Qt::white);
    setClipsToBounds(true);
    m_document->setDocumentMargin(kMargin);
    // The scroll view fills the bounds; the page view is its content, sized by relayout to the
    // text.
    m_scrollView = new ScrollView(bounds(), this);
    m_scrollView->alwaysBounceVertical = true;
    m_pageView = new WebViewDetail::PageView(m_document.get(), m_scrollView);
    const QPointer<WebView> self(this);
    // The tap location is taken in page-view coordinates. The page view sits at (0,0) of the
    // content, so linkAt can use them as document coordinates.
    auto* tap = new TapGestureRecognizer([self](GestureRecognizer* recognizer) {
        if (self)
            self->tapped(recognizer->locationInView(self->m_pageView));
    }, m_pageView);
    m_pageView->addGestureRecognizer(tap);
    relayout();
}

WebView::~WebView()
{
    // Aborts outstanding replies and bumps the load id, so their finished handlers ignore them.
    stopLoading();
}

bool WebView::isAllowedPage(const QUrl& url) const
{
    // An invalid address, or an empty origin list, answers false.
    if (!url.isValid())
        return false;
    for (const QUrl& origin : m_origins)
        if (WebViewDetail::underOrigin(url, origin))
            return true;
    return false;
}

bool WebView::isAllowedPicture(const QUrl& url) const
{
    // A picture needs only the scheme, host and port of an origin, not its path.
    if (!url.isValid() || !WebViewDetail::isNetworkScheme(url.scheme().toLower()))
        return false;
    for (const QUrl& origin : m_origins)
        if (WebViewDetail::sameHost(url, origin))
            return true;
    return false;
}

void WebView::loadRequest(const QUrl& url)
{
    m_requestURL = url;
    startLoad(url);
}

void WebView::stopLoading()
{
    // The id is bumped before aborting. abort() emits finished at once, and the handler then sees
    // a stale id and only schedules the reply's deletion.
    ++m_loadId;
    if (m_reply)
        m_reply->abort();
    // The list is taken out first, because each abort runs pictureArrived, which removes its reply
    // from m_pictureReplies.
    const QList<QPointer<QNetworkReply>> pictures = std::exchange(m_pictureReplies, {});
    for (const QPointer<QNetworkReply>& picture : pictures)
        if (picture)
            picture->abort();
    m_loading = false;
}

void WebView::startLoad(const QUrl& url)
{
    stopLoading();
    // The id after stopLoading's increment names this load; every closure below checks it.
    const int id = m_loadId;
    m_loading = true;
    const QPointer<WebView> self(this);
    // The delegate hears of the start once the caller has finished its own set-up.
    QMetaObject::invokeMethod(this, [self, id] {
        if (self && self->m_loadId == id)
            if (WebViewDelegate* d = self->delegate())
                d->webViewDidStartLoad(self);
    }, Qt::QueuedConnection);

    // A refused address still fails through the queue, after the queued start notice. The delegate
    // hears start, then failure, once loadRequest has returned.
    if (!isAllowedPage(url)) {
        QMetaObject::invokeMethod(this, [self, id, url] {
            if (self && self->m_loadId == id)
                self->loadFailed(url, QStringLiteral("not an allowed page address: %1").arg(url.toString()));
        }, Qt::QueuedConnection);
        return;
    }
    // A local file is read on the next event-loop turn, not inside loadRequest.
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
    // Qt follows redirects only within the same scheme, host and port. The final address is still
    // checked against the origins when the reply finishes.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, id, url] {
        reply->deleteLater();
        if (m_loadId != id)
            return;
        // Status is 0 when no HTTP answer came, for example a connection failure, which counts as
        // temporary. 503 or 429 are also temporary; 404 is not.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status >= 400) {
            // An answer of the host other than "cannot now" stays what it is; no answer may come later.
            const bool temporary = status > 0 ? status >= 500 || status == 408 || status == 429 : true;
            loadFailed(url, reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                                     : QStringLiteral("HTTP %1").arg(status),
                       temporary);
        } else if (!isAllowedPage(reply->url()))
            loadFailed(url, QStringLiteral("not an allowed page address: %1").arg(reply->url().toString()));
        else
            pageArrived(reply->url(), reply->readAll());
    });
}

void WebView::pageArrived(const QUrl& url, const QByteArray& html)
{
    m_loading = false;
    m_pageURL = url;
    m_document->clear();
    // The fragment is stripped so links and style sheets resolve against the page itself. The
    // fragment is used below for scrolling.
    m_document->setMetaInformation(QTextDocument::DocumentUrl, url.adjusted(QUrl::RemoveFragment).toString());
    // setHtml loads style sheets through loadResource, which resolves them against the DocumentUrl
    // set just above, so the order matters.
    m_document->setHtml(WebViewDetail::decode(html));
    ++m_loadedPages;
    // Layout comes before scrolling, because scrollToFragment reads block positions and the scroll
    // view's maximum offset.
    relayout();
    m_scrollView->setContentOffset(QPointF(0, 0));
    if (!url.fragment().isEmpty())
        scrollToFragment(url.fragment());
    // The delegate hears of the finished load while pictures are still on their way;
    // pendingPictures counts them.
    loadPictures();
    if (WebViewDelegate* d = delegate())
        d->webViewDidFinishLoad(this);
}

void WebView::loadFailed(const QUrl& url, const QString& error, bool temporary)
{
    // Only records the failure kind; the page already shown, and pageURL, stay as they were.
    m_loading = false;
    m_failureIsTemporary = temporary;
    Q_UNUSED(url);
    if (WebViewDelegate* d = delegate())
        d->didFailLoadWithError(this, error);
}

void WebView::loadPictures()
{
    // Pictures of the page's allowed hosts are fetched now and put in as they arrive; nothing comes from disk.
    QSet<QString> names;
    // Walks every fragment of every block. The set means a picture used twice is fetched once.
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                names.insert(format.toImageFormat().name());
        }
    const int id = m_loadId;
    for (const QString& name : names) {
        // Names resolve against the page address. A name outside the allowed hosts is skipped, and
        // its picture stays blank.
        const QUrl address = m_pageURL.resolved(QUrl(name));
        if (!isAllowedPicture(address))
            continue;
        QNetworkRequest request(address);
        request.setTransferTimeout(kTimeoutMs);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
        QNetworkReply* reply = m_network->get(request);
        m_pictureReplies.append(reply);
        // Aborts once the received or announced size passes the limit. The abort ends in finished
        // with an error, which pictureArrived drops.
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
            if (received > kMaxPictureBytes || total > kMaxPictureBytes)
                reply->abort();
        });
        // The captured load id lets pictureArrived ignore a picture that arrives for an earlier
        // page.
        connect(reply, &QNetworkReply::finished, this, [this, id, name, reply] { pictureArrived(id, name, reply); });
    }
}

void WebView::pictureArrived(int loadId, const QString& name, QNetworkReply* reply)
{
    reply->deleteLater();
    // Removed before any check, so pendingPictures falls whether the picture is used or not.
    m_pictureReplies.removeAll(reply);
    // The final address is checked again, since a redirect may have moved it.
    if (m_loadId != loadId || reply->error() != QNetworkReply::NoError || !isAllowedPicture(reply->url()))
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString().trimmed().toLower();
    if (status < 200 || status >= 300 || !type.startsWith(QLatin1String("image/")))
        return;
    // Reads at most one byte past the limit, enough to tell an oversized body without reading it
    // all.
    const QByteArray bytes = reply->read(kMaxPictureBytes + 1);
    if (bytes.size() > kMaxPictureBytes)
        return;
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return;
    // Keyed by the name exactly as the page wrote it, which is the key the image format looks up.
    // Marking all text dirty makes the layout take the picture's size.
    m_document->addResource(QTextDocument::ImageResource, QUrl(name), image);
    m_document->markContentsDirty(0, m_document->characterCount());
    relayout();
}

QString WebView::pageTitle() const
{
    // Before the first page, the empty document's title is not reported.
    return m_loadedPages > 0 ? m_document->metaInformation(QTextDocument::DocumentTitle) : QString();
}

QUrl WebView::linkAt(const QPointF& point) const
{
    const QString href = m_document->documentLayout()->anchorAt(point);
    // anchorAt takes document coordinates; the href is resolved against the page address.
    return href.isEmpty() ? QUrl() : m_pageURL.resolved(QUrl(href));
}

void WebView::tapped(const QPointF& point)
{
    const QUrl target = linkAt(point);
    // A page from the network never opens a local file, whatever the origins.
    if (target.isEmpty() || !isAllowedPage(target) || (target.isLocalFile() && !m_pageURL.isLocalFile()))
        return;
    // A link to the shown page with a fragment only scrolls. Without a fragment, the same page
    // loads again.
    if (target.adjusted(QUrl::RemoveFragment) == m_pageURL.adjusted(QUrl::RemoveFragment) && target.hasFragment()) {
        scrollToFragment(target.fragment());
        return;
    }
    // The tapped link becomes the requested address, as if the caller had asked for it.
    m_requestURL = target;
    startLoad(target);
}

void WebView::scrollToFragment(const QString& fragment)
{
    // Anchor names are searched in text order and the first match wins. No match leaves the scroll
    // position as it is.
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(fragment)) {
                const qreal top = m_document->documentLayout()->blockBoundingRect(block).top();
                const QPointF most = m_scrollView->maximumContentOffset();
                // Clamped to 0..max, so an anchor near the end scrolls as far as the content
                // allows.
                m_scrollView->setContentOffset(QPointF(0, qBound(qreal(0), top, most.y())));
                return;
            }
}

void WebView::relayout()
{
    // Text wraps at the view's width. The page is at least as tall as the view, so a short page
    // still fills it and bounces.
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
