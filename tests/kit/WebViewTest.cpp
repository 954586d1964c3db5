#include "KitFixture.h"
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
#include <QUrl>

namespace {

using namespace kit;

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
        write(QStringLiteral("a.html"),
              "<html><head><title>第一页</title></head><body><p><a href=\"b.html\">下一页</a></p>"
              "<p><a href=\"#far\">到下面</a></p>"
              + QByteArray("<p>行</p>").repeated(120) + "<p><a name=\"far\"></a>下面</p></body></html>");
        write(QStringLiteral("b.html"), "<html><head><title>第二页</title></head><body><p>第二页</p></body></html>");
        web = new WebView(QRectF(0, 0, 375, 600), root);
        web->setDelegate(&recorder);
    }
    void write(const QString& name, const QByteArray& html)
    {
        QFile file(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html);
    }
    QUrl page(const QString& name) const { return QUrl::fromLocalFile(QDir(dir.path()).filePath(name)); }
    bool loaded(int events)
    {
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
        return {};
    }

    QTemporaryDir dir;
    WebView* web = nullptr;
    Recorder recorder;
};

TEST_F(WebViewTest, PageLoadsWithItsTitleAndLinksOpenInTheView)
{
    web->loadRequest(page(QStringLiteral("a.html")));
    EXPECT_TRUE(recorder.events.isEmpty());
    ASSERT_TRUE(loaded(2));
    EXPECT_EQ(recorder.events, QStringList({"start", "finish"}));
    EXPECT_EQ(web->pageTitle(), "第一页");
    EXPECT_TRUE(web->hasLoadedPage());
    EXPECT_GT(web->scrollView()->contentSize().height(), 600);

    // A link to a place in the page scrolls there; a link to another page opens it here.
    web->scrollView()->setContentOffset(QPointF(0, 0));
    window.tap(web->convertPoint(linkPoint(QStringLiteral("#far")), nullptr));
    EXPECT_GT(web->scrollView()->contentOffset().y(), 300);
    EXPECT_EQ(web->pageTitle(), "第一页");
    web->scrollView()->setContentOffset(QPointF(0, 0));
    window.tap(web->convertPoint(linkPoint(QStringLiteral("b.html")), nullptr));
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
    for (const QString& address : {QStringLiteral("http://127.0.0.1:1/none.html"), QStringLiteral("ftp://host/x.html"),
                                   page(QStringLiteral("missing.html")).toString()}) {
        SCOPED_TRACE(address.toStdString());
        recorder.events.clear();
        web->loadRequest(QUrl(address));
        ASSERT_TRUE(loaded(2));
        EXPECT_EQ(recorder.events, QStringList({"start", "fail"}));
    }
    EXPECT_FALSE(web->hasLoadedPage());
    EXPECT_TRUE(web->pageTitle().isEmpty());
}

} // namespace
