// What users may write into their records, tried over HTTP: the profile's and the Alipay account's texts
// have caps that fit the screens, a gender is one of its values, a nickname that shows nothing is refused
// as blank, no text holds a control character or half of a surrogate pair, every way in (a social login
// too) keeps a nickname within its cap, phone numbers are eleven ASCII digits wherever they are bound, and
// an amount is exact to the fen whether it is sent as text or as a number.
#include "WorldServerTest.h"
#include "Http/AESEncode.h"
#include "Http/KXEncode.h"
#include "common/TestSupport.h"
#include "devserver/http/MyTabDesk.h"
#include "devserver/http/ProfileFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>

namespace ProfileInputTestCases {

namespace ProfileInputTestDetail {

class ProfileInputTest : public devservertest::WorldServerTest {
protected:
    void SetUp() override
    {
        WorldServerTest::SetUp();
        viewerToken = token(kViewer);
    }
    // The viewer's texts as his own "user_info" tells them.
    QJsonObject texts()
    {
        const QJsonObject me = api("user_info", {{"user_token", viewerToken}}, false).value("value").toObject();
        const QJsonObject basic = me.value("basic_info").toObject();
        return {{"nickname", basic.value("nickname")}, {"gender", basic.value("gender")},
                {"birth", me.value("member_birth")}, {"sign", me.value("member_sign")},
                {"city", me.value("member_city")}, {"alipay_name", me.value("alipay_name")},
                {"alipay_user", me.value("alipay_user")}};
    }
    QJsonObject call(const QString& method, QVariantMap params)
    {
        params.insert("user_token", viewerToken);
        return api(method, params);
    }

    QString viewerToken;
};

QString times(int n, const char16_t* text = u"字") { return QStringView(text).toString().repeated(n); }

// The enciphered "params" of a call whose parameters are this JSON text as it is (a client may escape
// anything, halves of surrogate pairs included).
QByteArray rawParams(const QByteArray& json)
{
    return AESEncode::encryptBytes(json.toBase64(), AESEncode::keyBytes(KXEncode::paramKey())).toBase64();
}

} // namespace ProfileInputTestDetail

using ProfileInputTestDetail::ProfileInputTest;
using ProfileInputTestDetail::rawParams;
using ProfileInputTestDetail::times;

// Every field takes what the application's screens send (a nickname of up to 10 typed, the pickers' gender,
// date and "province-city", a signature of up to 32; the same bounds as the screens', in UTF-16 units, so an
// emoji counts two) and refuses, with its reason, what no screen sends; a refused call changes nothing, not
// even its fields that were fine.
TEST_F(ProfileInputTest, TextsHaveCapsThatFitTheScreens)
{
    const struct {
        const char* method;
        QVariantMap params;
        QString refusal;   // empty: taken
    } cases[] = {
        {"update_profile", {{"nickname", times(10)}, {"gender", "男"}, {"birth", "1990-05-17"}, {"sign", times(32)},
                            {"city", "内蒙古-呼和浩特"}}, ""},
        {"update_profile", {{"gender", "2"}, {"birth", ""}, {"sign", ""}, {"city", "北京"}}, ""},
        {"update_profile", {{"gender", "女"}, {"birth", ""}}, ""},
        {"update_profile", {{"nickname", times(11)}}, "昵称过长，最多10个字"},
        {"update_profile", {{"nickname", times(5, u"😀") + "a"}}, "昵称过长，最多10个字"},
        {"update_profile", {{"nickname", times(5, u"😀")}}, ""},
        {"update_profile", {{"nickname", "   "}}, "昵称不能为空"},
        {"update_profile", {{"nickname", QString::fromUtf8("\u3000\t")}}, "昵称不能为空"},
        {"update_profile", {{"nickname", QString::fromUtf8("\u200b\u200b\u200b")}}, "昵称不能为空"},
        {"update_profile", {{"nickname", QString(2, QChar(0))}}, "昵称不能为空"},
        {"update_profile", {{"nickname", QString::fromUtf8("\u0301\u0308\u20dd")}}, "昵称不能为空"},
        {"update_profile", {{"nickname", QString::fromUtf8("\u202e\ufeff\u200d")}}, "昵称不能为空"},
        {"update_profile", {{"nickname", QString::fromUtf8("\u3164\ufe0f")}}, "昵称不能为空"},
        {"update_profile", {{"nickname", QStringLiteral("小") + QChar(0) + QStringLiteral("明")}}, "昵称含有无效字符"},
        {"update_profile", {{"nickname", QString::fromUtf8("小明\x1b[0m")}}, "昵称含有无效字符"},
        {"update_profile", {{"nickname", QString::fromUtf8("e\u0301\U0001F468\u200d\U0001F469\u200d\U0001F467")}}, ""},
        {"update_profile", {{"sign", QString::fromUtf8("第一行\n第二行")}}, ""},
        {"update_profile", {{"sign", QString::fromUtf8("你好\r")}}, "个性签名含有无效字符"},
        {"update_profile", {{"city", QString::fromUtf8("北京\n")}}, "城市名称含有无效字符"},
        {"bind_alipay", {{"alipay_name", QString::fromUtf8("\u200b")}, {"alipay_user", "ln@example.com"}}, "请填写姓名和支付宝账号"},
        {"bind_alipay", {{"alipay_name", "李娜"}, {"alipay_user", QString::fromUtf8("ln@exa\u0085mple.com")}},
         "支付宝账号含有无效字符"},
        {"reason", {{"content", QStringLiteral("好用") + QChar(0)}}, "反馈内容含有无效字符"},
        {"update_profile", {{"gender", "3"}}, "性别只能是男或女"},
        {"update_profile", {{"gender", times(100000, u"x")}}, "性别只能是男或女"},
        {"update_profile", {{"birth", "1990-02-30"}}, "生日格式不正确"},
        {"update_profile", {{"birth", "1990-5-17"}}, "生日格式不正确"},
        {"update_profile", {{"birth", times(200000, u"1")}}, "生日格式不正确"},
        {"update_profile", {{"nickname", "新名字"}, {"sign", times(33)}}, "个性签名不能超过32个字"},
        {"update_profile", {{"sign", times(31) + QStringLiteral("😀")}}, "个性签名不能超过32个字"},
        {"update_profile", {{"sign", times(100000)}}, "个性签名不能超过32个字"},
        {"update_profile", {{"city", times(21)}}, "城市名称过长"},
        {"bind_alipay", {{"alipay_name", times(30)}, {"alipay_user", times(64, u"a")}}, ""},
        {"bind_alipay", {{"alipay_name", " 李娜 "}, {"alipay_user", "ln@example.com"}}, ""},
        {"bind_alipay", {{"alipay_name", times(31)}, {"alipay_user", "ln@example.com"}}, "姓名不能超过30个字"},
        {"bind_alipay", {{"alipay_name", "李娜"}, {"alipay_user", times(65, u"a")}}, "支付宝账号不能超过64个字符"},
        {"bind_alipay", {{"alipay_name", times(50000)}, {"alipay_user", times(50000)}}, "姓名不能超过30个字"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + QJsonDocument(QJsonObject::fromVariantMap(c.params))
                                                          .toJson(QJsonDocument::Compact).left(120).toStdString());
        const QJsonObject before = texts();
        const QJsonObject reply = call(c.method, c.params);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(reply.value("code").toInt(), 200) << reply.value("message").toString().toStdString();
            for (auto it = c.params.cbegin(); it != c.params.cend(); ++it)
                EXPECT_EQ(texts().value(it.key()).toString(), it.value().toString().trimmed()) << it.key().toStdString();
        } else {
            EXPECT_EQ(reply.value("code").toInt(), 400);
            EXPECT_EQ(reply.value("message").toString(), c.refusal);
            EXPECT_EQ(texts(), before);
        }
    }
}

// "未知", which the application once sent for a birthday not given, is still taken, as no birthday: kept as
// none and left out of the user's record like any birthday not given.
TEST_F(ProfileInputTest, ABirthdayOfUnknownIsKeptAsNone)
{
    ASSERT_EQ(call("update_profile", {{"birth", "1990-05-17"}}).value("code").toInt(), 200);
    ASSERT_EQ(texts().value("birth").toString(), "1990-05-17");
    const QJsonObject reply = call("update_profile", {{"nickname", "小红"}, {"birth", "未知"}});
    EXPECT_EQ(reply.value("code").toInt(), 200) << reply.value("message").toString().toStdString();
    EXPECT_EQ(world()->user(kViewer)->birth, "");
    const QJsonObject me = api("user_info", {{"user_token", viewerToken}}, false).value("value").toObject();
    EXPECT_FALSE(me.contains("member_birth"));
    EXPECT_EQ(texts().value("nickname").toString(), "小红");
}

// A value the user already holds passes as it is: the profile screen sends every field with each change,
// and a field stored before the caps never blocks a change of another one.
TEST_F(ProfileInputTest, AFieldSentBackUnchangedIsNotRefused)
{
    world()->user(kViewer)->sign = times(40);
    world()->user(kViewer)->gender = QStringLiteral("保密");
    const QJsonObject reply = call("update_profile", {{"nickname", "小红"}, {"gender", "保密"}, {"sign", times(40)},
                                                      {"birth", ""}, {"city", ""}, {"image", ""}});
    EXPECT_EQ(reply.value("code").toInt(), 200) << reply.value("message").toString().toStdString();
    EXPECT_EQ(texts().value("nickname").toString(), "小红");
    EXPECT_EQ(call("update_profile", {{"sign", times(41)}}).value("code").toInt(), 400);
}

// A social platform's name for a new account is cut to the nickname's cap without splitting a character,
// and a blank one gives the default name: no way in makes a name the profile could not hold. An account id
// longer than any platform gives is refused.
TEST_F(ProfileInputTest, ASocialLoginKeepsTheNicknameWithinItsCap)
{
    const struct {
        const char* openid;
        QString nickname;
        QString kept;
    } cases[] = {
        {"long", times(75 * 1024 / 3), times(10)},
        {"emoji", times(9, u"a") + QString::fromUtf8("😀😀"), times(9, u"a")},
        {"blank", "  ", "新用户"},
        {"fits", "微信好友", "微信好友"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.openid);
        const QJsonObject data{{"openid", c.openid}, {"nickname", c.nickname}};
        const QJsonObject login = api("user_login", {{"type", 2},
                                                     {"data", QJsonDocument(data).toJson(QJsonDocument::Compact)}});
        ASSERT_EQ(login.value("code").toInt(), 200) << login.value("message").toString().toStdString();
        EXPECT_EQ(login.value("value").toObject().value("user_info").toObject().value("basic_info").toObject()
                      .value("nickname").toString(), c.kept);
    }
    const int cap = devserver::ProfileFields::kMaxSocialId;
    for (const int length : {cap, cap + 1}) {
        const QJsonObject data{{"openid", times(length, u"o")}, {"nickname", "长号"}};
        const QJsonObject login = api("user_login", {{"type", 1}, {"data", QJsonDocument(data).toJson(QJsonDocument::Compact)}});
        EXPECT_EQ(login.value("code").toInt(), length == cap ? 200 : 400) << length;
    }
}

// "13955556666\n" and the other numbers the phone login refuses are refused by binding and changing too, so
// no two accounts show the same number.
TEST_F(ProfileInputTest, PhoneNumbersAreBoundByTheLoginsStrictRule)
{
    const QString code = world()->smsCode();
    const QString bound = world()->user(kViewer)->phone;
    const QString bad[] = {bound + "\n", QStringLiteral("13955556666\n"), QStringLiteral(" 13955556666"),
                           QStringLiteral("１３９５５５５６６６６"), QStringLiteral("1395555666"), QStringLiteral("139555566660")};
    // A new social account has no number yet.
    const QJsonObject data{{"openid", "nophone"}, {"nickname", "无号"}};
    const QString fresh = api("user_login", {{"type", 1}, {"data", QJsonDocument(data).toJson(QJsonDocument::Compact)}})
                              .value("value").toObject().value("token").toString();
    ASSERT_FALSE(fresh.isEmpty());
    for (const QString& phone : bad) {
        SCOPED_TRACE(phone.toUtf8().toHex().toStdString());
        const QJsonObject bind = api("bind_mobilephone", {{"user_token", fresh}, {"mobilephone", phone}, {"sms_code", code}});
        EXPECT_EQ(bind.value("code").toInt(), 400);
        EXPECT_EQ(bind.value("message").toString(), "手机号格式不正确");
        const QJsonObject change = call("change_mobilephone", {{"mobilephone", phone}, {"sms_code", code}, {"type", "1"}});
        EXPECT_EQ(change.value("code").toInt(), 400);
        EXPECT_EQ(change.value("message").toString(), "手机号格式不正确");
    }
    EXPECT_EQ(world()->user(kViewer)->phone, bound);
    EXPECT_EQ(api("bind_mobilephone", {{"user_token", fresh}, {"mobilephone", "13955556666"}, {"sms_code", code}})
                  .value("code").toInt(), 200);
}

// Half of a surrogate pair alone, which only a client writing its own JSON escapes can send, is refused in
// each text that is kept.
TEST_F(ProfileInputTest, HalvesOfSurrogatePairsAreRefused)
{
    QNetworkAccessManager nam;
    const auto send = [&](const QByteArray& method, const QByteArray& fields) {
        const QByteArray json = "{\"user_token\":\"" + viewerToken.toLatin1() + "\"," + fields + "}";
        QNetworkRequest request(QUrl(server.http()->apiBaseUrl() + QString::fromLatin1(method)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        QNetworkReply* reply = nam.post(request, "params=" + QUrl::toPercentEncoding(QString::fromLatin1(rawParams(json))));
        testsupport::waitUntil([reply] { return reply->isFinished(); }, 10000);
        const QJsonObject out = QJsonDocument::fromJson(reply->readAll()).object();
        delete reply;
        return out;
    };
    const struct {
        const char* method;
        const char* fields;
        const char* refusal;
    } cases[] = {
        {"update_profile", R"("sign":"a\ud800b")", "个性签名含有无效字符"},
        {"update_profile", R"("nickname":"\udc00")", "昵称含有无效字符"},
        {"update_profile", R"("city":"\ud83d")", "城市名称含有无效字符"},
        {"bind_alipay", R"("alipay_name":"\udfff","alipay_user":"ln@example.com")", "姓名含有无效字符"},
        {"reason", R"("content":"\ud800\ud800")", "反馈内容含有无效字符"},
    };
    // The way in works: a whole pair is kept.
    ASSERT_EQ(send("update_profile", R"("sign":"\ud83d\ude00")").value("code").toInt(), 200);
    EXPECT_EQ(texts().value("sign").toString(), QString::fromUtf8("\U0001F600"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        const QJsonObject before = texts();
        const QJsonObject reply = send(c.method, c.fields);
        EXPECT_EQ(reply.value("code").toInt(), 400);
        EXPECT_EQ(reply.value("message").toString(), QString::fromUtf8(c.refusal));
        EXPECT_EQ(texts(), before);
    }
    EXPECT_TRUE(world()->myTab()->feedback().isEmpty());
}

// An amount reads the same sent as text or as a JSON number: exact to the fen, or refused with nothing
// taken; never cut or rounded to what was not asked for.
TEST_F(ProfileInputTest, AnAmountIsExactToTheFenAsTextOrNumber)
{
    devserver::World::User* anchor = world()->user(kAnchor);
    ASSERT_EQ(anchor->rmbCents, 1200 * 100);
    const QString anchorToken = token(kAnchor);
    ASSERT_EQ(api("bind_alipay", {{"user_token", anchorToken}, {"alipay_name", "李娜"}, {"alipay_user", "ln@example.com"}})
                  .value("code").toInt(), 200);
    const struct {
        QVariant money;
        qint64 taken;   // fen; -1: refused
    } cases[] = {
        {160.75, 16075}, {QStringLiteral("160.74"), 16074}, {100, 10000}, {100.1, 10010}, {QStringLiteral("100.2"), 10020},
        {160.755, -1}, {QStringLiteral("160.755"), -1}, {100.30000000000001, -1}, {-100.5, -1}, {QStringLiteral("-100"), -1},
        {1e300, -1}, {QStringLiteral("1.6075e2"), -1}, {QStringLiteral("NaN"), -1}, {1e-7, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.money.toString().toStdString() + (c.money.typeId() == QMetaType::QString ? " as text" : " as a number"));
        const qint64 before = world()->user(kAnchor)->rmbCents;
        const QJsonObject reply = api("apply_cash", {{"user_token", anchorToken}, {"money", c.money}});
        EXPECT_EQ(reply.value("code").toInt(), c.taken < 0 ? 400 : 200) << reply.value("message").toString().toStdString();
        EXPECT_EQ(world()->user(kAnchor)->rmbCents, before - qMax<qint64>(c.taken, 0));
    }
}

} // namespace ProfileInputTestCases
