// What users may write into their records, tried over HTTP: the profile's and the Alipay account's texts
// have caps that fit the screens, a gender is one of its values, a blank nickname is refused, every way in
// (a social login too) keeps a nickname within its cap, and phone numbers are eleven ASCII digits wherever
// they are bound.
#include "WorldServerTest.h"
#include "devserver/http/ProfileFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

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

} // namespace ProfileInputTestDetail

using ProfileInputTestDetail::ProfileInputTest;
using ProfileInputTestDetail::times;

// Every field takes what the application's screens send (a nickname of up to 10 typed, the pickers' gender,
// date and "province-city", a signature of up to 32) and refuses, with its reason, what no screen sends; a
// refused call changes nothing, not even its fields that were fine.
TEST_F(ProfileInputTest, TextsHaveCapsThatFitTheScreens)
{
    const struct {
        const char* method;
        QVariantMap params;
        QString refusal;   // empty: taken
    } cases[] = {
        {"update_profile", {{"nickname", times(20)}, {"gender", "男"}, {"birth", "1990-05-17"}, {"sign", times(32)},
                            {"city", "内蒙古-呼和浩特"}}, ""},
        {"update_profile", {{"gender", "2"}, {"birth", "未知"}, {"sign", ""}, {"city", "北京"}}, ""},
        {"update_profile", {{"gender", "女"}, {"birth", ""}}, ""},
        {"update_profile", {{"nickname", times(21)}}, "昵称过长"},
        {"update_profile", {{"nickname", "   "}}, "昵称不能为空"},
        {"update_profile", {{"nickname", QString::fromUtf8("\u3000\t")}}, "昵称不能为空"},
        {"update_profile", {{"gender", "3"}}, "性别只能是男或女"},
        {"update_profile", {{"gender", times(100000, u"x")}}, "性别只能是男或女"},
        {"update_profile", {{"birth", "1990-02-30"}}, "生日格式不正确"},
        {"update_profile", {{"birth", "1990-5-17"}}, "生日格式不正确"},
        {"update_profile", {{"birth", times(200000, u"1")}}, "生日格式不正确"},
        {"update_profile", {{"nickname", "新名字"}, {"sign", times(33)}}, "个性签名不能超过32个字"},
        {"update_profile", {{"sign", times(1000000)}}, "个性签名不能超过32个字"},
        {"update_profile", {{"city", times(21)}}, "城市名称过长"},
        {"bind_alipay", {{"alipay_name", times(30)}, {"alipay_user", times(64, u"a")}}, ""},
        {"bind_alipay", {{"alipay_name", " 李娜 "}, {"alipay_user", "ln@example.com"}}, ""},
        {"bind_alipay", {{"alipay_name", times(31)}, {"alipay_user", "ln@example.com"}}, "姓名不能超过30个字"},
        {"bind_alipay", {{"alipay_name", "李娜"}, {"alipay_user", times(65, u"a")}}, "支付宝账号不能超过64个字符"},
        {"bind_alipay", {{"alipay_name", times(500000)}, {"alipay_user", times(500000)}}, "姓名不能超过30个字"},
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
        {"long", times(75 * 1024 / 3), times(20)},
        {"emoji", times(19, u"a") + QString::fromUtf8("😀😀"), times(19, u"a")},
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
