// The payment applications' notices to the merchant's server outlive the run that made them.
#include "common/StaticHttpServer.h"
#include "common/TestSupport.h"
#include "sdk/PaymentApp.h"

#include "kit/Settings.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace PaymentAppNoticesTestCases {

// A payment application whose notices the test sends.
class Provider : public sdk::PaymentApp {
public:
    explicit Provider(const QString& noticesPath) : sdk::PaymentApp(QStringLiteral("pay.test.outcome"))
    {
        setNoticesPath(noticesPath);
    }
    using sdk::PaymentApp::notifyMerchant;
};

class PaymentAppNoticesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path() const { return m_dir.filePath(QStringLiteral("notices.json")); }
    // The notices kept in the file.
    QJsonArray kept() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).array() : QJsonArray();
    }
    // A loopback port where nothing listens: the server is away.
    QTemporaryDir m_dir;
    const QVariantMap m_fields{{QStringLiteral("out_trade_no"), QStringLiteral("Z1")},
                               {QStringLiteral("total_fee"), QStringLiteral("30.00")}};
};

// The server is away: the notice is kept from its first sending (readable by the user alone). The run ends;
// the next one sends it again to where the server is now, the same path, and keeps it no more once answered.
TEST_F(PaymentAppNoticesTest, ANoticeNotAnsweredIsSentAgainByTheNextRunWhereTheServerIsNow)
{
    const QString notify = QStringLiteral("/ClientApi/notify_alipay");
    {
        Provider first(path());
        std::optional<sdk::PaymentApp::NoticeAnswer> answer;
        first.notifyMerchant(QUrl(testsupport::closedBase() + notify), m_fields,
                             [&](sdk::PaymentApp::NoticeAnswer a) { answer = a; });
        ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }, 30000));
        EXPECT_EQ(*answer, sdk::PaymentApp::NoticeAnswer::Unanswered);
        EXPECT_EQ(kept().size(), 1);
        EXPECT_EQ(QFile::permissions(path()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    }
    testsupport::StaticHttpServer server;
    server.bodies.insert(notify, {"text/plain", "success"});
    Provider next(path());
    next.resumeNotices(QUrl(server.base() + QStringLiteral("/ClientApi/")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return kept().isEmpty(); }, 30000));
    EXPECT_EQ(server.asked, QStringList{notify});
}

// A notice the server refuses is its word: not kept. One kept longer than the providers try is given up.
TEST_F(PaymentAppNoticesTest, ARefusedNoticeIsNotKeptAndAnOldOneIsGivenUp)
{
    testsupport::StaticHttpServer server;
    Provider provider(path());
    std::optional<sdk::PaymentApp::NoticeAnswer> answer;
    provider.notifyMerchant(server.url(QStringLiteral("/ClientApi/notify_wxpay")), m_fields,
                            [&](sdk::PaymentApp::NoticeAnswer a) { answer = a; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }, 30000));
    EXPECT_EQ(*answer, sdk::PaymentApp::NoticeAnswer::Refused);
    EXPECT_TRUE(kept().isEmpty());

    const qint64 old = QDateTime::currentMSecsSinceEpoch() - sdk::PaymentApp::kNoticeLifetimeMs - 60000;
    const QJsonArray stale{QJsonObject{{"id", "old"}, {"url", server.base() + "/ClientApi/notify_wxpay"},
                                       {"body", QString::fromLatin1(QByteArray("a=1").toBase64())},
                                       {"first_sent_ms", double(old)}}};
    ASSERT_TRUE(testsupport::writeFile(path(), QJsonDocument(stale).toJson()));
    Provider next(path());
    next.resumeNotices(QUrl(server.base()));
    EXPECT_TRUE(kept().isEmpty());
}

} // namespace PaymentAppNoticesTestCases
