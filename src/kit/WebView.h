#pragma once
#include "kit/ScrollView.h"
#include "kit/View.h"
#include "kit/WeakDelegate.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTextDocument;

namespace kit {

class WebView;

// Callbacks of a web view; every one is optional.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual void webViewDidStartLoad(WebView* webView) {}
    virtual void webViewDidFinishLoad(WebView* webView) {}
    virtual void didFailLoadWithError(WebView* webView, const QString& error) {}
};

// Shows the HTML pages of the resource host (help, agreement and rules pages, banners) as rich text in a
// vertical scroll view: the text, its styles (the rich-text subset of CSS), tables, lists and pictures
// (fetched after the text; a missing one shows nothing). Links tapped inside a page open their page in the
// same view, and an address with a fragment scrolls to the element of that name. Scripts do not run.
//
// Only pages under the allowed origins open, whether asked for or linked (setAllowedOrigins): http(s)
// origins, or a local folder for pages that come with the program (whose style sheets are read from it).
// A page from the network never opens a local file. Pictures come over http(s) from the allowed origins'
// hosts, of an image type and at most kMaxPictureBytes; never from a local file, whatever the page.
//
// Each load tells the delegate when it starts and when it has finished or failed, after loadRequest()
// has returned.
class WebView : public View {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 30000;
    static constexpr qreal kMargin = 8;
    static constexpr qint64 kMaxPictureBytes = 8 * 1024 * 1024;

    explicit WebView(const QRectF& frame = QRectF(), View* superview = nullptr);
    ~WebView() override;

    WebViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(WebViewDelegate* delegate) { m_delegate.set(delegate); }

    // Where pages may come from: an address opens when it has the scheme, host and port of one of these and
    // its path starts with the origin's path. None set: nothing opens.
    void setAllowedOrigins(const QList<QUrl>& origins) { m_origins = origins; }
    const QList<QUrl>& allowedOrigins() const { return m_origins; }
    bool isAllowedPage(const QUrl& url) const;
    // A picture's address that may be fetched for the page.
    bool isAllowedPicture(const QUrl& url) const;

    // Loads the page at the address; an address outside the allowed origins fails. A load still running is
    // dropped.
    void loadRequest(const QUrl& url);
    void stopLoading();
    // The address last asked for (by the caller or by a tapped link).
    QUrl requestURL() const { return m_requestURL; }
    // The shown page's title (its <title>) and address; empty before a page has loaded.
    QString pageTitle() const;
    QUrl pageURL() const { return m_pageURL; }
    bool isLoading() const { return m_loading; }
    // The last load failed in a way that may pass when asked again: the host did not answer or could not be
    // reached, or answered that it cannot serve now (5xx, 408, 429). Not for a page outside the allowed
    // origins, a missing local file or a page the host says is not there.
    bool failureIsTemporary() const { return m_failureIsTemporary; }
    // Pictures of the shown page still being fetched.
    int pendingPictures() const { return int(m_pictureReplies.size()); }
    // A page finished loading since the view was made.
    bool hasLoadedPage() const { return m_loadedPages > 0; }

    QTextDocument* document() const { return m_document.get(); }
    ScrollView* scrollView() const { return m_scrollView; }
    // The link under a point of the page (content coordinates of the scroll view), resolved against the
    // page's address; empty when there is none.
    QUrl linkAt(const QPointF& point) const;

    void layoutSubviews() override;

private:
    void startLoad(const QUrl& url);
    void pageArrived(const QUrl& url, const QByteArray& html);
    void loadFailed(const QUrl& url, const QString& error, bool temporary = false);
    void loadPictures();
    void pictureArrived(int loadId, const QString& name, QNetworkReply* reply);
    void relayout();
    void scrollToFragment(const QString& fragment);
    void tapped(const QPointF& point);

    WeakDelegate<WebViewDelegate> m_delegate;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QList<QPointer<QNetworkReply>> m_pictureReplies;
    QPointer<ScrollView> m_scrollView;
    QPointer<View> m_pageView;
    std::unique_ptr<QTextDocument> m_document;
    QList<QUrl> m_origins;
    QUrl m_requestURL;
    QUrl m_pageURL;
    bool m_loading = false;
    bool m_failureIsTemporary = false;
    int m_loadedPages = 0;
    int m_loadId = 0;
};

} // namespace kit
