#include "Utils/KXSocialHubHelper.h"
#include "Utils/ShareSHubResult.h"
#include "Utils/Tools.h"

#include "kit/Clock.h"
#include "kit/ImageCache.h"
#include "kit/Settings.h"
#include "sdk/LocalSocialHub.h"
#include "sdk/SocialHub.h"
#include "common/TestSupport.h"
#include "common/StandIn.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <optional>

namespace SocialShareTestCases {

// A shown banner's title and type; the presenter's other arguments are dropped.
struct Banner {
    QString title;
    int type;
};

// A picture host on loopback: answers with a PNG, or holds the connection open without a word.
class PictureHost : public QTcpServer {
public:
    // When false, requests are read and left unanswered, so the client waits until its own
    // time-out.
    bool answer = true;
    PictureHost()
    {
        // Any free loopback port; address() reads it back.
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Takes every pending connection each time the signal fires.
            while (QTcpSocket* socket = nextPendingConnection()) {
                // The socket is the handler's context, so the handler is disconnected when the
                // socket is destroyed.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // The request is read and thrown away, so every path gets the same picture.
                    socket->readAll();
                    if (!answer)
                        return;
                    // A solid red 120×140 picture. The share thumbnail made from it is 60×70, the
                    // same size as the blank one.
                    QImage picture(120, 140, QImage::Format_ARGB32);
                    picture.fill(Qt::red);
                    QByteArray png;
                    QBuffer buffer(&png);
                    buffer.open(QIODevice::WriteOnly);
                    picture.save(&buffer, "PNG");
                    // Content-Length and Connection: close mark the end of the body, and the
                    // socket closes after the write.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: "
                                  + QByteArray::number(png.size()) + "\r\n\r\n" + png);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString address(const QString& name) const { return QStringLiteral("http://127.0.0.1:%1/%2.png").arg(serverPort()).arg(name); }
};

class SocialShare : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_hub = m_hubStandIn.emplace().get();
        // The record file goes into a temporary directory, so each test starts without one.
        kit::Settings::shared().setOverride("social.shareRecord", QDir(m_dir.path()).filePath("shares.jsonl"));
        Tools::Presenters presenters;
        // Only the banner presenter is set; the message and duration are dropped.
        presenters.banner = [this](const QString& title, const QString&, int type, double) { banners.append({title, type}); };
        Tools::setPresenters(presenters);
        kit::Clock::shared().setManual(true);
    }
    void TearDown() override
    {
        kit::Clock::shared().setManual(false);
        Tools::setPresenters({});
        kit::Settings::shared().clearOverrides();
        m_hubStandIn.reset();
    }
    // Shares and runs the clock until the outcome arrives; the outcome state, 0 when none came.
    int share(int type, const QString& image = QStringLiteral("none"))
    {
        int outcome = 0;
        KXSocialHubHelper::shareWithURL("http://dl.test/app", "来玩", "直播间", image, type,
                                         [&outcome](int state) { outcome = state; });
        // Runs scheduled work until none is left, so a share that completes through the clock
        // reports before this returns.
        kit::Clock::shared().runUntilIdle();
        return outcome;
    }
    // value() gives a default Call when no share was made, since index -1 is out of range.
    sdk::Call lastShare() const { return m_hub->callsOf("share").value(m_hub->callsOf("share").size() - 1); }

    QTemporaryDir m_dir;
    std::optional<testsupport::StandIn<sdk::SocialHub, sdk::LocalSocialHub>> m_hubStandIn;
    sdk::LocalSocialHub* m_hub = nullptr;
    QList<Banner> banners;
};

// The outcome of a share by platform, installed applications and the configured outcome: the banner it shows.
TEST_F(SocialShare, OutcomesShowTheirBanners)
{
    const QString ok = KXSocialHubHelper::kShareSucceeded;
    const QString noQQ = KXSocialHubHelper::kQQNotInstalled;
    const QString noWeChat = KXSocialHubHelper::kWeChatNotInstalled;
    const struct {
        int type;
        QStringList installed;
        const char* outcome;
        int state;
        QString banner;
        int bannerType;
    } cases[] = {
        {22, {"wechat"}, "success", 1, ok, Tools::Success},
        {23, {"wechat", "qq"}, "success", 1, ok, Tools::Success},
        {24, {"qq"}, "success", 1, ok, Tools::Success},
        {1, {"weibo"}, "success", 1, ok, Tools::Success},
        {6, {"wechat"}, "success", 2, noQQ, Tools::Warning},
        {24, {}, "success", 2, noQQ, Tools::Warning},
        {23, {"qq", "weibo"}, "success", 2, noWeChat, Tools::Warning},
        {22, {}, "success", 2, noWeChat, Tools::Warning},
        {1, {"qq", "wechat"}, "success", 2, QString(), 0},   // Weibo missing: no banner
        {24, {"qq"}, "fail", 2, QString(), 0},                // installed but failed: no banner
        {22, {"wechat"}, "cancel", 3, QString(), 0},
        {0, {"qq", "wechat", "weibo"}, "success", 2, QString(), 0},
    };
    // State 1 pairs with success, 3 with cancel, and 2 with a failure, a missing application or
    // type 0. Only the missing-application cases of types 6, 22, 23 and 24 show a warning; type 1
    // fails without one.
    for (const auto& c : cases) {
        kit::Settings::shared().setOverride("social.installed", c.installed);
        for (const char* family : {"qq", "wechat", "weibo"})
            kit::Settings::shared().setOverride(QStringLiteral("social.shareOutcome.") + family, c.outcome);
        // Cleared per case, so each check sees only that share's banners.
        banners.clear();
        EXPECT_EQ(share(c.type), c.state) << c.type << " " << c.outcome;
        if (c.banner.isEmpty()) {
            EXPECT_TRUE(banners.isEmpty()) << c.type;
        } else {
            ASSERT_EQ(banners.size(), 1) << c.type;
            EXPECT_EQ(banners[0].title, c.banner) << c.type;
            EXPECT_EQ(banners[0].type, c.bannerType) << c.type;
        }
    }
}

// What reaches the platform: Weibo's text ends with the link; a second share to a platform first cancels the
// authorisation the first one left; every share is in the record file.
TEST_F(SocialShare, ContentAuthorisationAndRecord)
{
    // Every family is installed, so each share below succeeds.
    kit::Settings::shared().setOverride("social.installed", QStringList {"qq", "wechat", "weibo"});
    ASSERT_EQ(share(1), 1);
    // Arguments 1 to 3 are link, text and title; for type 1 the link is appended to the text.
    EXPECT_EQ(lastShare().args.mid(1, 3), (QVariantList {"http://dl.test/app", "来玩http://dl.test/app", "直播间"}));
    ASSERT_EQ(share(22), 1);
    EXPECT_EQ(lastShare().args.mid(1, 3), (QVariantList {"http://dl.test/app", "来玩", "直播间"}));
    // The first share to 22 has no earlier authorisation to cancel.
    EXPECT_TRUE(m_hub->callsOf("cancelAuthorized").isEmpty());
    ASSERT_EQ(share(22), 1);
    // The second share to 22 calls cancelAuthorized for that platform just before share.
    EXPECT_EQ(m_hub->methods().mid(m_hub->methods().size() - 2), (QStringList {"cancelAuthorized", "share"}));
    EXPECT_EQ(m_hub->callsOf("cancelAuthorized").at(0).args, QVariantList {22});

    QFile record(sdk::LocalSocialHub::shareRecordPath());
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    // One JSON line per share, three in all, oldest first.
    const QList<QByteArray> lines = record.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(first.value("platform").toInt(), 1);
    EXPECT_EQ(first.value("title").toString(), "直播间");
    EXPECT_EQ(first.value("outcome").toInt(), 1);
    // Only the owner may read and write the record.
    EXPECT_EQ(testsupport::permissions(record.fileName()), 0600u);
}

// The picture: a reachable one is scaled to the thumbnail; one that never answers gives way to a blank
// thumbnail when the time-out passes, and the event loop ran all the while; other addresses are blank at once.
TEST_F(SocialShare, PictureIsScaledOrBlankAfterTheTimeOut)
{
    kit::Settings::shared().setOverride("social.installed", QStringList {"wechat"});
    PictureHost host;
    // Both caches are cleared, so the picture is downloaded and not served from an earlier run.
    kit::ImageCache::shared().clearMemory();
    kit::ImageCache::shared().clearDisk();
    QImage picture;
    KXSocialHubHelper::loadSharePicture(host.address("face"), [&picture](const QImage& image) { picture = image; });
    // advance(0) runs work due now without moving the manual clock, which lets the download's
    // callback through while waitUntil polls.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        kit::Clock::shared().advance(0);
        return !picture.isNull();
    }));
    // The 120×140 picture comes back as 60×70.
    EXPECT_EQ(picture.size(), QSize(60, 70));
    EXPECT_EQ(picture.pixelColor(30, 35), QColor(Qt::red));

    host.answer = false;
    int outcome = 0;
    KXSocialHubHelper::shareWithURL("http://dl.test/app", "t", "b", host.address("slow"), 22,
                                     [&outcome](int state) { outcome = state; });
    // The download is under way and nothing is shared while it runs.
    ASSERT_TRUE(testsupport::waitUntil([] { return kit::ImageCache::shared().downloadCount() == 1; }));
    // One millisecond short of the time-out: still nothing shared.
    kit::Clock::shared().advance(KXSocialHubHelper::kPictureTimeoutMs - 1);
    EXPECT_TRUE(m_hub->callsOf("share").isEmpty());
    // The last millisecond ends the wait, and runUntilIdle lets the share finish with a blank
    // thumbnail.
    kit::Clock::shared().advance(1);
    kit::Clock::shared().runUntilIdle();
    EXPECT_EQ(outcome, 1);
    ASSERT_EQ(m_hub->callsOf("share").size(), 1);
    // Argument 4 of the share call holds the thumbnail size as WxH text.
    EXPECT_EQ(lastShare().args.at(4), "60x70");
    // The abandoned download no longer counts once it has ended.
    EXPECT_TRUE(testsupport::waitUntil([] { return kit::ImageCache::shared().downloadCount() == 0; }));

    // A bare number, a file address and empty text give a transparent 60×70 thumbnail on the next
    // clock turn.
    for (const QString& address : {QString("22"), QString("file:///etc/passwd"), QString()}) {
        QImage blank;
        KXSocialHubHelper::loadSharePicture(address, [&blank](const QImage& image) { blank = image; });
        EXPECT_TRUE(blank.isNull()) << address.toStdString(); // never inside the call
        kit::Clock::shared().advance(0);
        EXPECT_EQ(blank.size(), QSize(60, 70)) << address.toStdString();
        EXPECT_EQ(blank.pixelColor(1, 1).alpha(), 0) << address.toStdString();
    }
}

// Set-up registers the three platforms in order and hands each its settings.
TEST_F(SocialShare, SetupConfiguresThePlatformsFromSettings)
{
    // The secrets are the user's private settings (none in the tracked defaults).
    kit::Settings::shared().setOverride("social.qqAppKey", "qq-key-from-settings");
    kit::Settings::shared().setOverride("social.wechatAppSecret", "wechat-secret-from-settings");
    // setup reads the keys from settings and activates platforms 1, 997 and 998 in that order.
    KXSocialHubHelper::setup();
    EXPECT_EQ(m_hub->activePlatforms(), (QList<int> {1, 997, 998}));
    for (int platform : {1, 997, 998})
        EXPECT_TRUE(m_hub->isPlatformReady(platform)) << platform;
    EXPECT_EQ(m_hub->configuration(998).value(sdk::SocialHub::kAppKey), "qq-key-from-settings");
    EXPECT_EQ(m_hub->configuration(998).value(sdk::SocialHub::kAuthType), "both");
    EXPECT_EQ(m_hub->configuration(997).value(sdk::SocialHub::kAppSecret), "wechat-secret-from-settings");
    // Platform 1's redirect address comes from the defaults, since no override sets it.
    EXPECT_FALSE(m_hub->configuration(1).value(sdk::SocialHub::kRedirectUri).toString().isEmpty());
}

// Each subscription to the login signal starts a login of its own.
TEST_F(SocialShare, LoginSignalStartsOneLoginPerSubscription)
{
    // Nothing is installed, so each login fails with state 2 and an error text.
    kit::Settings::shared().setOverride("social.installed", QStringList {});
    QList<ShareSHubResult> results;
    // The returned signal starts one login for each subscription, not one at this call.
    const kit::Signal signal = KXSocialHubHelper::login(998);
    QObject context;
    for (int i = 0; i < 2; ++i)
        signal.subscribe(&context, [&results](const QVariant& value) { results.append(value.value<ShareSHubResult>()); });
    // Draining the clock runs both logins, and each subscriber gets one result.
    kit::Clock::shared().runUntilIdle();
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].state, 2u);
    EXPECT_FALSE(results[0].error.isEmpty());
}

} // namespace SocialShareTestCases
