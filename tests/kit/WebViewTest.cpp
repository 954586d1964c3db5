/*
 * Tests kit::WebView against local HTML files in a temporary folder and small HTTP servers. The
 * fixture writes two linked pages, makes a 375 by 600 view under the fixture's root, allows only
 * that folder as an origin and records the delegate's load events. Each test starts a load, waits
 * on the recorded events and isLoading, and then checks the title, scroll offset, request URL or
 * the document's image resources. The tests cover links that scroll or open pages, address
 * fragments, loads that fail, which pictures a page may fetch, and the origin rule behind
 * isAllowedPage.
 */
#include "KitFixture.h"
#include "common/StaticHttpServer.h"
#include "common/TestSupport.h"

#include "kit/ScrollView.h"
#include "kit/WebView.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QBuffer>
#include <QImage>
#include <QUrl>

namespace WebViewTestCases {

using namespace kit;

// Keeps the order of delegate calls as the strings start, finish and fail, so each test can
// compare the whole sequence.
class Recorder : public WebViewDelegate {
public:
    QStringList events;
    void webViewDidStartLoad(WebView*) override { events << QStringLiteral("start"); }
    void webViewDidFinishLoad(WebView*) override { events << QStringLiteral("finish"); }
    void didFailLoadWithError(WebView*, const QString&) override { events << QStringLiteral("fail"); }
};

// Two pages in a folder: the first links to the second and to a place far down itself.
class WebViewTest : public KitFixtureDetail::KitFixture {
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        // The 120 filler paragraphs make the page taller than the view, so the #far anchor lies
        // well below the first screen.
        write(QStringLiteral("a.html"),
              "<html><head><title>第一页</title></head><body><p><a href=\"b.html\">下一页</a></p>"
              "<p><a href=\"#far\">到下面</a></p>"
              + QByteArray("<p>行</p>").repeated(120) + "<p><a name=\"far\"></a>下面</p></body></html>");
        write(QStringLiteral("b.html"), "<html><head><title>第二页</title></head><body><p>第二页</p></body></html>");
        web = new WebView(QRectF(0, 0, 375, 600), root);
        // The trailing slash makes the origin the folder itself, so only files inside it may open.
        web->setAllowedOrigins({QUrl::fromLocalFile(dir.path() + u'/')});
        web->setDelegate(&recorder);
    }
    void write(const QString& name, const QByteArray& html)
    {
        QFile file(QDir(dir.path()).filePath(name));
        // ASSERT in a void helper stops only this helper, and the test goes on without the file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html);
    }
    QUrl page(const QString& name) const { return QUrl::fromLocalFile(QDir(dir.path()).filePath(name)); }
    bool loaded(int events)
    {
        // True once at least that many events are recorded and no load is still running; the count
        // alone could be reached while a new load is starting.
        return testsupport::waitUntil([&] { return recorder.events.size() >= events && !web->isLoading(); });
    }
    // Where the text of a link sits in the page.
    QPointF linkPoint(const QString& href) const
    {
        QTextDocument* doc = web->document();
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().anchorHref() == href)
                    return doc->documentLayout()->blockBoundingRect(block).topLeft() + QPointF(12, 8);
        // No fragment has that href, so the origin point is returned.
        return {};
    }

    QTemporaryDir dir;
    WebView* web = nullptr;
    Recorder recorder;
};

TEST_F(WebViewTest, PageLoadsWithItsTitleAndLinksOpenInTheView)
{
    web->loadRequest(page(QStringLiteral("a.html")));
    // Loading runs later from the event loop, so no delegate call is expected before loadRequest
    // returns.
    EXPECT_TRUE(recorder.events.isEmpty());
    ASSERT_TRUE(loaded(2));
    EXPECT_EQ(recorder.events, QStringList({"start", "finish"}));
    EXPECT_EQ(web->pageTitle(), "第一页");
    EXPECT_TRUE(web->hasLoadedPage());
    // The content is taller than the 600 point frame, which is what lets the #far link scroll.
    EXPECT_GT(web->scrollView()->contentSize().height(), 600);

    // A link to a place in the page scrolls there; a link to another page opens it here.
    web->scrollView()->setContentOffset(QPointF(0, 0));
    // convertPoint with nullptr turns the view's point into window coordinates, which is what tap
    // takes.
    window.tap(web->convertPoint(linkPoint(QStringLiteral("#far")), nullptr));
    EXPECT_GT(web->scrollView()->contentOffset().y(), 300);
    EXPECT_EQ(web->pageTitle(), "第一页");
    web->scrollView()->setContentOffset(QPointF(0, 0));
    window.tap(web->convertPoint(linkPoint(QStringLiteral("b.html")), nullptr));
    // Four events in all: the start and finish of the first page followed by those of b.html.
    ASSERT_TRUE(loaded(4));
    EXPECT_EQ(web->pageTitle(), "第二页");
    EXPECT_EQ(web->requestURL(), page(QStringLiteral("b.html")));
}

TEST_F(WebViewTest, FragmentOfTheAddressScrollsToItsPlace)
{
    QUrl far = page(QStringLiteral("a.html"));
    far.setFragment(QStringLiteral("far"));
    web->loadRequest(far);
    ASSERT_TRUE(loaded(2));
    EXPECT_GT(web->scrollView()->contentOffset().y(), 300);
}

TEST_F(WebViewTest, UnreachableOrForeignAddressesFail)
{
    // The closed server is added as an allowed origin so that its address fails for being
    // unreachable and not for its origin.
    web->setAllowedOrigins({QUrl::fromLocalFile(dir.path() + u'/'), QUrl(testsupport::closedBase() + u'/')});
    // A closed port, an ftp scheme, a missing file in the allowed folder and a file in the temp
    // folder outside it: each must report start then fail.
    for (const QString& address : {testsupport::closedBase() + QStringLiteral("/none.html"), QStringLiteral("ftp://host/x.html"),
                                   page(QStringLiteral("missing.html")).toString(),
                                   QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/x.html")).toString()}) {
        SCOPED_TRACE(address.toStdString());
        recorder.events.clear();
        web->loadRequest(QUrl(address));
        ASSERT_TRUE(loaded(2));
        EXPECT_EQ(recorder.events, QStringList({"start", "fail"}));
    }
    // After only failed loads, no page and no title are kept.
    EXPECT_FALSE(web->hasLoadedPage());
    EXPECT_TRUE(web->pageTitle().isEmpty());
}

// A 4 by 4 green PNG encoded in memory, used as real picture bytes for the servers and the disk.
QByteArray png()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A page from the network: its picture of an image type from its host shows; a picture of another type, one
// of another host and a local one never do (the other host is not even asked); its link to a local file
// opens nothing, even where local pages may open.
TEST_F(WebViewTest, NetworkPageGetsPicturesOfImageTypesFromItsHostsOnlyAndNoLocalFiles)
{
    testsupport::StaticHttpServer site;
    testsupport::StaticHttpServer other;
    other.bodies.insert("/pic.png", {"image/png", png()});
    write(QStringLiteral("pic.png"), png());
    // The file URL of b.html lies in an allowed local origin, so only the rule for network pages
    // can stop the link to it.
    const QString secret = page(QStringLiteral("b.html")).toString();
    const QString localPic = page(QStringLiteral("pic.png")).toString();
    site.bodies.insert("/site/page.html",
                       {"text/html; charset=utf-8",
                        ("<html><head><title>网页</title></head><body><p><a href=\"" + secret + "\">本地文件</a></p><p>"
                         "<img src=\"pic.png\"><img src=\"fake.png\"><img src=\"" + localPic + "\">"
                         "<img src=\"" + other.base() + "/pic.png\"></p></body></html>").toUtf8()});
    site.bodies.insert("/site/pic.png", {"image/png", png()});
    // Real PNG bytes under a text/plain type: a refusal here comes from the content type and not
    // from the data.
    site.bodies.insert("/site/fake.png", {"text/plain", png()});
    // The local folder stays allowed, so the test shows that a network page cannot reach local
    // files even when local pages may open.
    web->setAllowedOrigins({QUrl(site.base() + "/site/"), QUrl::fromLocalFile(dir.path() + u'/')});

    web->loadRequest(QUrl(site.base() + "/site/page.html"));
    ASSERT_TRUE(loaded(2));
    ASSERT_EQ(web->pageTitle(), "网页");
    // Waits until every picture request has settled, so a null image below means refused and not
    // still on its way.
    ASSERT_TRUE(testsupport::waitUntil([&] { return web->pendingPictures() == 0; }));
    const auto picture = [&](const QString& name) {
        // Looks a picture up by the src exactly as written in the page.
        return web->document()->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    };
    EXPECT_FALSE(picture("pic.png").isNull());
    EXPECT_TRUE(picture("fake.png").isNull());
    EXPECT_TRUE(picture(localPic).isNull());
    EXPECT_TRUE(picture(other.base() + "/pic.png").isNull());
    EXPECT_TRUE(other.asked.isEmpty());

    window.tap(web->convertPoint(linkPoint(secret), nullptr));
    // The manual clock moves 100 ms forward, which would let a load started by the tap begin; none
    // must be running afterwards.
    kit::Clock::shared().advance(100);
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(web->pageTitle(), "网页");
    EXPECT_EQ(web->requestURL(), QUrl(site.base() + "/site/page.html"));
}

// A local page's pictures are not read from disk either.
TEST_F(WebViewTest, LocalPagePicturesAreNotReadFromDisk)
{
    write(QStringLiteral("pic.png"), png());
    write(QStringLiteral("c.html"), "<html><body><p><img src=\"pic.png\"></p></body></html>");
    web->loadRequest(page(QStringLiteral("c.html")));
    ASSERT_TRUE(loaded(2));
    EXPECT_TRUE(web->document()->resource(QTextDocument::ImageResource, QUrl("pic.png")).value<QImage>().isNull());
    // Neither the relative src nor the file's absolute URL holds an image.
    EXPECT_TRUE(web->document()->resource(QTextDocument::ImageResource, page("pic.png")).value<QImage>().isNull());
}

// Which addresses lie under an origin: scheme, host, port and the origin's folder.
TEST_F(WebViewTest, PagesOpenOnlyUnderTheirOrigins)
{
    web->setAllowedOrigins({QUrl("http://res.test:8090/res/"), QUrl("https://pages.test/"),
                            QUrl::fromLocalFile(dir.path() + u'/')});
    // Host case and fragments do not matter, and https without a port equals port 443; a missing
    // or other port, another scheme or host, a dot-dot path leaving the folder, a folder that only
    // shares a prefix, and file or data addresses outside the origins are refused.
    const struct {
        QString address;
        bool opens;
    } cases[] = {
        {"http://res.test:8090/res/help/a.html", true},
        {"http://RES.test:8090/res/a.html#top", true},
        {"https://pages.test/any/page.html", true},
        {"https://pages.test:443/x.html", true},
        {"http://res.test/res/a.html", false},
        {"http://res.test:8090/other/a.html", false},
        {"http://res.test:8090/res/../other/a.html", false},
        {"http://res.test:8090/resx/a.html", false},
        {"http://pages.test/x.html", false},
        {"http://other.test:8090/res/a.html", false},
        {page("a.html").toString(), true},
        {page("../a.html").toString(), false},
        {"file:///etc/passwd", false},
        {"ftp://res.test:8090/res/a.html", false},
        {"data:text/html,<p>x</p>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(web->isAllowedPage(QUrl(c.address)), c.opens);
    }
    // With an empty origin list even the local folder is refused.
    web->setAllowedOrigins({});
    EXPECT_FALSE(web->isAllowedPage(page("a.html")));
}

} // namespace WebViewTestCases
