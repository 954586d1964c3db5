// What one client address may cost the table of SMS tries: once the table is half full, the phones it begins
// counting within a minute are bounded, past them its codes for phones not counted are not checked, while phones
// already counted, and every other address, go on; while the table has room nobody behind an address is held
// up, and a crowd behind one shared address, each mistyping once, never is.
#include "WorldServerTest.h"
#include "common/TestSupport.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/SmsTries.h"
#include "devserver/http/World.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QUrl>
#include <gtest/gtest.h>

namespace SmsTriesTestCases {

using testsupport::waitUntil;

class SmsTriesTest : public devservertest::WorldServerTest {
protected:
    void SetUp() override
    {
        WorldServerTest::SetUp();
        world()->smsTries().setClock([this] { return now; });
    }
    // A phone login with an SMS code from a client at `from` (a loopback address), over its own connection:
    // the envelope's code and message.
    QString loginFrom(const QString& from, const QString& phone, const QString& code)
    {
        QTcpSocket socket;
        if (!socket.bind(QHostAddress(from)))
            return QStringLiteral("no socket");
        socket.connectToHost(QStringLiteral("127.0.0.1"), server.http()->port());
        if (!socket.waitForConnected(5000))
            return QStringLiteral("not connected");
        const QString params = KXEncode::encodeParamsValue({{"type", 4}, {"mobilephone", phone}, {"sms_code", code}},
                                                           server.http()->paramKey());
        const QByteArray body = "params=" + QUrl::toPercentEncoding(params);
        socket.write("POST /ClientApi/user_login HTTP/1.1\r\nConnection: close\r\n"
                     "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QByteArray answer;
        waitUntil([&] {
            answer += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        });
        answer += socket.readAll();
        const QJsonObject envelope = QJsonDocument::fromJson(answer.mid(answer.indexOf("\r\n\r\n") + 4)).object();
        return QString::number(envelope.value("code").toInt()) + ' ' + envelope.value("message").toString();
    }
    QString wrongCode() { return world()->smsCode() == "000000" ? QStringLiteral("111111") : QStringLiteral("000000"); }

    qint64 now = 1700000000;
};

// While the table has room, an address past its part goes on (a user behind it logs in). Once the table is
// half full, an address that began counting its part of phones within a minute has its codes for other phones
// unchecked (503) until its minute is over; a phone it counts is checked as before, and another address is not
// held up.
TEST_F(SmsTriesTest, OnceTheTableIsCrowdedTheCountsOneAddressBeginsAreBoundedAndHoldUpNoOtherAddress)
{
    world()->smsTries().setMaxPhones(8);
    world()->smsTries().setMaxPhonesPerAddress(3);
    const QString flood = QStringLiteral("127.0.0.2"), other = QStringLiteral("127.0.0.3");
    const QString code = world()->smsCode(), wrong = wrongCode();
    const QString busy = QStringLiteral("503 验证码校验繁忙，请稍后再试");
    for (const char* phone : {"13700000001", "13700000002", "13700000003"})
        EXPECT_EQ(loginFrom(flood, QString::fromLatin1(phone), wrong), "400 验证码错误") << phone;
    EXPECT_EQ(loginFrom(flood, QStringLiteral("13700000004"), code).left(3), "200");

    EXPECT_EQ(loginFrom(other, QStringLiteral("13700000005"), wrong), "400 验证码错误");
    ASSERT_EQ(world()->smsTries().counted(), 4);
    for (const QString& sms : {wrong, code})
        EXPECT_EQ(loginFrom(flood, QStringLiteral("13700000006"), sms), busy);
    EXPECT_EQ(loginFrom(flood, QStringLiteral("13700000001"), wrong), "400 验证码错误");
    EXPECT_EQ(loginFrom(other, QStringLiteral("13700000007"), wrong), "400 验证码错误");
    EXPECT_EQ(loginFrom(other, QStringLiteral("13700000007"), code).left(3), "200");

    now += devserver::SmsTries::kWindowSeconds - 1;
    EXPECT_EQ(loginFrom(flood, QStringLiteral("13700000008"), code), busy);
    now += 1;
    EXPECT_EQ(loginFrom(flood, QStringLiteral("13700000008"), code).left(3), "200");
}

// With the server's own figures: a crowd behind one shared address, each user asking a code and mistyping it
// once, logs in; a flood of made-up phones from one address past its part is still checked while the table has
// room, and the crowd's address goes on meanwhile.
TEST_F(SmsTriesTest, ACrowdBehindOneAddressIsNeverHeldUpNorIsAFloodersAddressWhileTheTableHasRoom)
{
    const QString code = world()->smsCode(), wrong = wrongCode();
    auto login = [&](const QString& address, qint64 phone, const QString& sms) {
        const QJsonObject params{{"type", 4}, {"mobilephone", QString::number(phone)}, {"sms_code", sms}};
        return world()->handle({QStringLiteral("user_login"), params, {}, address}).code.toInt();
    };
    const QString shared = QStringLiteral("203.0.113.7"), flood = QStringLiteral("198.51.100.9");
    constexpr int kCrowd = 2000;
    for (int i = 0; i < kCrowd; ++i) {
        ASSERT_EQ(login(shared, 15000000000 + i, wrong), 400) << i;
        ASSERT_EQ(login(shared, 15000000000 + i, code), 200) << i;
    }

    const int part = world()->smsTries().maxPhonesPerAddress();
    for (int i = 0; i < part; ++i)
        ASSERT_EQ(login(flood, 13000000000 + i, wrong), 400) << i;
    EXPECT_EQ(login(flood, 13000000000 + part, wrong), 400);
    EXPECT_EQ(login(flood, 13000000000 + part + 1, code), 200);
    EXPECT_EQ(world()->smsTries().counted(), part + 1);
    EXPECT_EQ(login(shared, 15100000000, wrong), 400);
    EXPECT_EQ(login(shared, 15100000000, code), 200);
}

// Half the table is counted in phones whose window is open: windows that have passed but are not dropped yet
// do not bring an address's part into force early (a table of 1,000 holding 300 passed windows beside 250 open
// ones holds nobody up), the part holds from the 500th open window on, and no longer from the second the
// oldest of them passes.
TEST(SmsTriesHalfFullTest, CountsOnlyPhonesWhoseWindowIsOpen)
{
    using Check = devserver::SmsTries::Check;
    constexpr qint64 kWindow = devserver::SmsTries::kWindowSeconds;
    qint64 now = 1700000000;
    devserver::SmsTries tries(1000, 4);
    tries.setClock([&] { return now; });
    qint64 next = 13000000000;
    auto mistype = [&](int phones, const QString& address = {}) {
        for (int i = 0; i < phones; ++i)
            tries.wrong(QString::number(next++), address);
    };
    auto newPhoneFrom = [&](const QString& address) { return tries.check(QString::number(next), address); };
    const QString flood = QStringLiteral("198.51.100.9");

    mistype(300);
    now += 50;
    mistype(200);
    now += 20;      // the first 300 windows have passed; the 200 are open for 39 s more
    mistype(46);
    mistype(4, flood);
    ASSERT_EQ(tries.counted(), 550);
    EXPECT_EQ(newPhoneFrom(flood), Check::Allowed);
    mistype(249);
    EXPECT_EQ(newPhoneFrom(flood), Check::Allowed);
    mistype(1);
    EXPECT_EQ(newPhoneFrom(flood), Check::Busy);
    EXPECT_EQ(newPhoneFrom(QStringLiteral("203.0.113.7")), Check::Allowed);

    now += kWindow - 20 - 1;
    EXPECT_EQ(newPhoneFrom(flood), Check::Busy);
    now += 1;       // the 200 have passed
    EXPECT_EQ(newPhoneFrom(flood), Check::Allowed);
}

} // namespace SmsTriesTestCases
