// The payment providers' notices and the withdrawals, sent to the devserver from outside over HTTP as the
// providers and a user's client send them: what the server credits and what it refuses.
#include "Http/ApiCall.h"
#include "common/PrivateSettings.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/WalletDesk.h"
#include "devserver/http/World.h"
#include "sdk/AlipayApp.h"
#include "sdk/WeChatApp.h"

#include "kit/Settings.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>

namespace PaymentNoticesTestCases {

using httptest::callApi;

namespace PaymentNoticesTestDetail {

// The second package of the world's configuration: 300 coins for 30 yuan.
constexpr qint64 kCoins = 300;

// Each test starts its own HttpServer with one paying user and a session for him, and gold() reads
// that user's balance. TearDown drops the settings overrides, so the next test's SetUp lays them
// over the shared settings afresh.
class PaymentNoticesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The notices below are signed with keys and ids read from these overridden settings, so a
        // failure here would leave every signature check without its keys.
        ASSERT_TRUE(testsupport::overridePrivateSettings()) << "scripts/make-private-settings made no settings";
        ASSERT_TRUE(server.start());
        devserver::World::User& user = server.world()->addUser(QStringLiteral("13712340000"), QStringLiteral("付款人"), 1000);
        // The id and session token are kept so that gold(), the charges and the order questions
        // all act as this one user.
        userId = user.id;
        token = server.world()->openSession(user.id);
    }
    void TearDown() override { kit::Settings::shared().clearOverrides(); }

    // Reads through the same shared settings the overrides went into, so a test signs with exactly
    // the key or id the server was given.
    static QString setting(const char* path) { return kit::Settings::shared().string(QLatin1String(path)); }
    // Reads the balance straight from the world rather than through the API, so a credit can be
    // checked as soon as the notice's reply has come back.
    qint64 gold() { return server.world()->user(userId)->gold; }

    QJsonObject api(const QString& method, const QVariantMap& params)
    {
        // Returns the whole reply, with its code and its value, so callers can check refusals such
        // as 404 or 409 as well as successes.
        return callApi(server.apiBaseUrl(), method, params, true).json();
    }

    // The user's word on one of his orders ("order_status"): the reply's code and value.
    std::pair<int, QJsonObject> orderState(const QString& userToken, const QString& orderId)
    {
        // Both another user's order and an unknown order come back as code 404, which the Alipay
        // test checks with its second user.
        const QJsonObject reply = api("order_status", {{"user_token", userToken}, {"order_id", orderId}});
        return {reply.value("code").toInt(), reply.value("value").toObject()};
    }

    // A provider's notice: plain form fields POSTed to the method; the body the server answers.
    QByteArray notify(const QString& method, const QVariantMap& fields)
    {
        // QVariantMap iterates in key order, so the body lists fields alphabetically with key and
        // value percent-encoded; for example {"b":"2","a":"x y"} becomes "a=x%20y&b=2".
        QByteArray body;
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
            body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(it.key()) + '='
                + QUrl::toPercentEncoding(it.value().toString());
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(server.apiBaseUrl() + method));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        // The body is posted raw as a form, not through callApi, in the way a provider posts its
        // notice.
        QNetworkReply* reply = network.post(request, body);
        testsupport::waitUntil([reply] { return reply->isFinished(); }, 10000);
        // Trimmed so that a trailing newline in the server's plain-text answer does not break the
        // comparison with "success" or "fail".
        const QByteArray answer = reply->readAll().trimmed();
        // Deleted here, before the local QNetworkAccessManager that owns the request goes out of
        // scope.
        delete reply;
        return answer;
    }

    devserver::HttpServer server;
    QString userId;
    QString token;
};

// Alipay's notice as the stand-in sends it for an order, signed with the given key (Alipay's own unless
// a case says otherwise).
QVariantMap alipayNotice(const QString& order, const QString& fee, const QByteArray& key)
{
    // Every field except "sign" goes into the signature, sign_type included, because the map is
    // signed before "sign" is inserted.
    QVariantMap notice{{"notify_type", "trade_status_sync"}, {"out_trade_no", order}, {"total_fee", fee},
                       {"seller_id", kit::Settings::shared().string("pay.alipay.seller")},
                       {"trade_status", "TRADE_SUCCESS"}, {"sign_type", "RSA"}};
    // A field changed after this line, as in the tampered case, leaves a signature that no longer
    // matches the notice.
    notice.insert("sign", sdk::AlipayApp::noticeSignature(notice, key));
    return notice;
}

TEST_F(PaymentNoticesTest, AnAlipayNoticeCreditsOnlyWhenAlipaySignedItForTheOrdersAmountAndOnlyOnce)
{
    // Item 2 is the package behind kCoins and the "30.00" fee that the valid notice below carries.
    const QJsonObject charge = api("do_charge", {{"user_token", token}, {"pay_type", "alipay"}, {"item_id", 2}});
    ASSERT_EQ(charge.value("code").toInt(), 200);
    const QString order = charge.value("value").toObject().value("order_id").toString();
    // Only a signature made with this provider key may credit; the merchant's own key is one of
    // the refused cases.
    const QByteArray providerKey = setting("pay.alipay.providerPrivateKey").toLatin1();
    const qint64 start = gold();

    QVariantMap unsigned_ = alipayNotice(order, "30.00", providerKey);
    unsigned_.remove("sign");
    // The tampered notice keeps its original signature, so only the changed amount differs from
    // what was signed.
    QVariantMap tampered = alipayNotice(order, "30.00", providerKey);
    tampered["total_fee"] = "0.01";
    QVariantMap wrongStatus = alipayNotice(order, "30.00", providerKey);
    wrongStatus["trade_status"] = "WAIT_BUYER_PAY";
    // Signed again after the status changed, so the signature is valid and only the unpaid status
    // can cause the refusal.
    wrongStatus["sign"] = sdk::AlipayApp::noticeSignature(wrongStatus, providerKey);
    const struct {
        const char* what;
        QVariantMap notice;
    } refused[] = {
        {"unsigned", unsigned_},
        {"signed by the merchant's key, not Alipay's",
         alipayNotice(order, "30.00", setting("pay.alipay.merchantPrivateKey").toLatin1())},
        {"amount changed after signing", tampered},
        {"signed for another amount", alipayNotice(order, "0.01", providerKey)},
        {"signed for an unknown order", alipayNotice("Z0000000000", "30.00", providerKey)},
        {"not paid", wrongStatus},
    };
    // Each refused notice must get "fail" and leave the balance at start; since none of them
    // credits, their order does not matter.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(notify("notify_alipay", c.notice), "fail");
        EXPECT_EQ(gold(), start);
    }
    // Its buyer asks about the order: not paid yet. Another user's ask, or an ask for an order that does not
    // exist, finds nothing.
    EXPECT_EQ(orderState(token, order), std::make_pair(200, QJsonObject{{"order_id", order}, {"paid", 0},
                                                                         {"member_gold", QString::number(start)}}));
    // A second user with his own session, so that asking about an order that is not his can be
    // checked.
    const devserver::World::User& other = server.world()->addUser(QStringLiteral("13712340009"), QStringLiteral("旁人"), 5);
    EXPECT_EQ(orderState(server.world()->openSession(other.id), order).first, 404);
    EXPECT_EQ(orderState(token, QStringLiteral("Z0000000000")).first, 404);

    const QVariantMap paid = alipayNotice(order, "30.00", providerKey);
    EXPECT_EQ(notify("notify_alipay", paid), "success");
    // Exactly one package is credited: start + 300.
    EXPECT_EQ(gold(), start + kCoins);
    EXPECT_EQ(orderState(token, order).second.value("paid").toInt(), 1);
    EXPECT_EQ(orderState(token, order).second.value("member_gold").toString(), QString::number(start + kCoins));
    // Sent again (a provider repeats a notice until it hears "success"): answered, not credited again.
    EXPECT_EQ(notify("notify_alipay", paid), "success");
    EXPECT_EQ(gold(), start + kCoins);
    // One Pay record after two accepted notices shows that the repeated notice was answered but
    // not booked a second time.
    EXPECT_EQ(server.world()->wallet()->recordsOf(devserver::WalletDesk::List::Pay, userId).size(), 1);
}

TEST_F(PaymentNoticesTest, AWeChatNoticeCreditsOnlyWhenSignedWithTheApiKeyAndOnlyOnce)
{
    // A WeChat order is known by its prepay_id, so the notices and the order question below use it
    // in place of an order id.
    const QJsonObject prepay = api("wx_get_package", {{"user_token", token}, {"item_id", 2}});
    ASSERT_EQ(prepay.value("code").toInt(), 200);
    const QString prepayId = prepay.value("value").toObject().value("prepay_id").toString();
    const QString apiKey = setting("pay.wechat.apiKey");
    // Builds the base fields, lets changes add or overwrite entries, and signs the result with the
    // given key. total_fee is absent unless changes supplies it, which is why the "signed without
    // the amount" case fails.
    auto notice = [&](const QVariantMap& changes, const QString& key) {
        QVariantMap fields{{"appid", setting("services.wechatAppId")}, {"mch_id", setting("pay.wechat.partnerId")},
                           {"nonce_str", "5f2a"}, {"prepay_id", prepayId}, {"return_code", "SUCCESS"},
                           {"result_code", "SUCCESS"}};
        for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
            fields.insert(it.key(), it.value());
        fields.insert("sign", sdk::WeChatApp::signatureOfFields(fields, key));
        return fields;
    };
    const qint64 start = gold();
    QVariantMap unsigned_ = notice({}, apiKey);
    unsigned_.remove("sign");
    QVariantMap tampered = notice({}, apiKey);
    // Changed after signing, so the signature no longer covers this prepay id.
    tampered["prepay_id"] = "wx0000";
    const struct {
        const char* what;
        QVariantMap notice;
    } refused[] = {
        {"unsigned", unsigned_},
        {"signed with another key", notice({}, QStringLiteral("0123456789abcdef0123456789abcdef"))},
        {"prepay id changed after signing", tampered},
        {"signed for another amount", notice({{"total_fee", "1"}}, apiKey)},
        {"signed without the amount", notice({}, apiKey)},
        {"signed for another merchant", notice({{"mch_id", "1999999999"}}, apiKey)},
        {"not paid", notice({{"result_code", "FAIL"}}, apiKey)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(notify("notify_wxpay", c.notice), "fail");
        EXPECT_EQ(gold(), start);
    }
    // 3000 matches the 30-yuan package at 100 units per yuan, as the credit of kCoins below
    // confirms; the refused "1" is one hundredth of a yuan.
    const QVariantMap paid = notice({{"total_fee", "3000"}}, apiKey);
    // Still unpaid after every refusal above.
    EXPECT_EQ(orderState(token, prepayId).second.value("paid").toInt(), 0);
    EXPECT_EQ(notify("notify_wxpay", paid), "success");
    // Asked by its prepay id, as the paying application knows it.
    EXPECT_EQ(orderState(token, prepayId).second.value("paid").toInt(), 1);
    // A repeat of an accepted notice is answered "success", but the balance shows that it was
    // credited only once.
    EXPECT_EQ(notify("notify_wxpay", paid), "success");
    EXPECT_EQ(gold(), start + kCoins);
}

// The same withdrawal sent twice while the first is being handled is refused; another amount is not.
TEST_F(PaymentNoticesTest, AWithdrawalSentTwiceIsTakenOnce)
{
    // Set up to withdraw with Alipay details and 30000 cents, that is 300 yuan.
    devserver::World::User& anchor = server.world()->addUser(QStringLiteral("13712340001"), QStringLiteral("主播"), 0, true);
    anchor.alipayName = QStringLiteral("王小明");
    anchor.alipayUser = QStringLiteral("wang@example.com");
    anchor.rmbCents = 300 * 100;
    const QString anchorToken = server.world()->openSession(anchor.id);
    // "money" is in yuan: 100 here takes 10000 cents.
    const QVariantMap request{{"user_token", anchorToken}, {"money", "100"}};
    EXPECT_EQ(api("apply_cash", request).value("code").toInt(), 200);
    // The identical second request gets 409, and the balance drops by only one withdrawal, from
    // 30000 to 20000 cents, with a single Cash record.
    EXPECT_EQ(api("apply_cash", request).value("code").toInt(), 409);
    EXPECT_EQ(server.world()->user(anchor.id)->rmbCents, 200 * 100);
    EXPECT_EQ(server.world()->wallet()->recordsOf(devserver::WalletDesk::List::Cash, anchor.id).size(), 1);
    // A different amount is accepted: 20000 − 15000 leaves 5000 cents, which is 50 × 100.
    EXPECT_EQ(api("apply_cash", {{"user_token", anchorToken}, {"money", "150"}}).value("code").toInt(), 200);
    EXPECT_EQ(server.world()->user(anchor.id)->rmbCents, 50 * 100);
}

} // namespace PaymentNoticesTestDetail

} // namespace PaymentNoticesTestCases
