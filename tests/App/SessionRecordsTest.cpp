/*
 * Maps login replies into LoginModel and UserInfo records and checks what the records keep. Each
 * case builds a session from literal JSON through sessionFrom, which uses kit::ModelMapping, and
 * then reads the mapped fields back. The cases cover mapping, empty defaults, a balance that does
 * not fit in 32 bits, and observers on DataCenter's key path "loginModel.userInfo.member_gold" as
 * the session and its user record are replaced. The last case runs a session through
 * encodeWithCoder and initWithCoder.
 */
#include "App/DataCenter.h"
#include "Login/Model/LoginModel.h"

#include "kit/KeyPathObserver.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

namespace SessionRecordsTestDetail {

// Invalid JSON parses to an empty object, so it maps to a session with nothing set. Without a
// parent the caller owns the result: the tests wrap it in unique_ptr or hand it to DataCenter.
LoginModel* sessionFrom(const char* json, QObject* parent = nullptr)
{
    return kit::ModelMapping::create<LoginModel>(QJsonDocument::fromJson(QByteArray(json)).object(), parent);
}

TEST(SessionRecords, MapsTheLoginReply)
{
    std::unique_ptr<LoginModel> s(sessionFrom(R"({
      "id": 731, "token": "tok", "sfs_url": "127.0.0.1", "sfs_port": 9933, "res_url": "http://res/",
      "is_update": 1, "ios_review": "0", "login_bonus": "2", "unknown_key": "ignored",
      "user_info": {"member_id": 731, "member_type": "1", "member_gold": 0, "is_operator": true,
                    "member_isnew": 0, "member_sign": "",
                    "basic_info": {"nickname": "Lin", "avstar": "a/1.png", "gender": 1}}
    })"));
    // Numbers in the reply become strings: "id" 731 reads as "731" and "sfs_port" 9933 as "9933".
    // The string "2" becomes the integer login_bonus 2, and is_update 1 becomes true.
    EXPECT_EQ(s->ID, "731");
    EXPECT_EQ(s->sfs_port, "9933");
    EXPECT_TRUE(s->is_update);
    EXPECT_EQ(s->ios_review, "0");
    EXPECT_EQ(s->login_bonus, 2);
    ASSERT_NE(s->userInfo(), nullptr);
    const UserInfo* user = s->userInfo();
    EXPECT_EQ(user->member_id(), "731");
    EXPECT_EQ(user->member_gold(), "0");
    EXPECT_TRUE(user->is_operator());
    EXPECT_FALSE(user->member_isnew());
    // Fields not given are empty: the screens' "未知" is never the record's.
    EXPECT_EQ(user->member_sign(), "");
    // Neither member_city nor member_birth is in the reply, so both stay empty.
    EXPECT_EQ(user->member_city(), "");
    EXPECT_EQ(user->member_birth(), "");
    // The nested basic_info object is mapped into a record of its own, with gender 1 read back as
    // "1".
    ASSERT_NE(user->basic_info(), nullptr);
    EXPECT_EQ(user->basic_info()->nickname(), "Lin");
    EXPECT_EQ(user->basic_info()->gender(), "1");
}

TEST(SessionRecords, UserInfoDefaultsAndMissingUserRecord)
{
    UserInfo fresh;
    // A UserInfo built without a reply has empty strings, even member_gold, which is empty and not
    // "0".
    for (const QString& field : {fresh.member_birth(), fresh.member_city(), fresh.member_sign(), fresh.member_gold()})
        EXPECT_TRUE(field.isEmpty()) << field.toStdString();

    // A reply without "user_info" leaves userInfo null rather than holding an empty record.
    std::unique_ptr<LoginModel> s(sessionFrom(R"({"id": "5", "token": "t"})"));
    EXPECT_EQ(s->userInfo(), nullptr);
}

TEST(SessionRecords, BalanceIs64Bit)
{
    // 5000000000 is above the largest 32-bit int (2147483647). The amount is stored as a decimal
    // string and read back whole, and adding 4000000000 gives exactly 9000000000.
    UserInfo user;
    user.setGoldAmount(5000000000LL);
    EXPECT_EQ(user.member_gold(), "5000000000");
    EXPECT_EQ(user.goldAmount(), 5000000000LL);
    user.setGoldAmount(user.goldAmount() + 4000000000LL);
    EXPECT_EQ(user.member_gold(), "9000000000");
    user.setMember_gold("not a number");
    // A member_gold that is not a number reads as an amount of 0.
    EXPECT_EQ(user.goldAmount(), 0);
}

TEST(SessionRecords, BalanceObserversFollowEverySetAndEveryReplacement)
{
    DataCenter center;
    QObject context;
    QStringList seen;
    kit::observeKeyPath(&center, "loginModel.userInfo.member_gold", &context,
                        [&](const QVariant& v) { seen << (v.isValid() ? v.toString() : QStringLiteral("<none>")); });
    EXPECT_EQ(seen, QStringList({"<none>"}));

    center.setLoginModel(sessionFrom(R"({"id": "1", "user_info": {"member_gold": 100}})"));
    EXPECT_EQ(seen.last(), "100");

    UserInfo* user = center.loginModel()->userInfo();
    user->setMember_gold("100");  // unchanged value still tells
    user->setGoldAmount(250);
    EXPECT_EQ(seen.mid(seen.size() - 2), QStringList({"100", "250"}));

    // The personal page replaces the user record: observers move to the new one.
    auto* replacement = new UserInfo;
    replacement->setMember_gold("900");
    // Replacing the record reports the new record's value, and later sets on the replacement keep
    // reaching the same observer.
    center.loginModel()->setUserInfo(replacement);
    EXPECT_EQ(seen.last(), "900");
    replacement->setGoldAmount(901);
    EXPECT_EQ(seen.last(), "901");

    // A mapping into the session (a new reply) also replaces it.
    kit::ModelMapping::fill(center.loginModel(),
                            QJsonDocument::fromJson(R"({"user_info": {"member_gold": "42"}})").object());
    EXPECT_EQ(seen.last(), "42");

    // Clearing the session reports an invalid value again.
    center.setLoginModel(nullptr);
    EXPECT_EQ(seen.last(), "<none>");
    // Destroys any objects queued with deleteLater during the case while center and context still
    // exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(SessionRecords, KeyedCodingRoundTrip)
{
    std::unique_ptr<LoginModel> s(sessionFrom(R"({"id": "9", "token": "t", "login_bonus": 3, "is_update": true,
        "user_info": {"member_gold": "77", "member_city": "A-B", "basic_info": {"nickname": "N"}}})"));
    // The coded map uses the key "ID". initWithCoder rebuilds the nested userInfo and basic_info
    // records from it as well.
    const QVariantMap coded = s->encodeWithCoder();
    EXPECT_EQ(coded.value("ID").toString(), "9");
    std::unique_ptr<LoginModel> back(LoginModel::initWithCoder(coded));
    EXPECT_EQ(back->ID, "9");
    EXPECT_EQ(back->token, "t");
    EXPECT_EQ(back->login_bonus, 3);
    EXPECT_TRUE(back->is_update);
    ASSERT_NE(back->userInfo(), nullptr);
    EXPECT_EQ(back->userInfo()->member_gold(), "77");
    EXPECT_EQ(back->userInfo()->member_city(), "A-B");
    ASSERT_NE(back->userInfo()->basic_info(), nullptr);
    EXPECT_EQ(back->userInfo()->basic_info()->nickname(), "N");
}

} // namespace SessionRecordsTestDetail
