// The numbers a user sees move with what he does: the day's leaderboards from the day's stakes, wins and
// gifts, yesterday's income from the gifts received that day, and the gift picked is the gift sent.
#include "Http/ApiCall.h"
#include "RoundFixture.h"
#include "devserver/game/RoundEngine.h"
#include "devserver/http/HttpServer.h"
#include "devserver/http/SeedData.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace DayNumbersTestCases {

namespace DayNumbersTestDetail {

class DayNumbersTest : public roundtest::RoundFixture {
protected:
    void SetUp() override { startServer(); }
    QJsonObject api(const QString& method, const QVariantMap& params, bool post = false)
    {
        return httptest::callApi(server.http()->apiBaseUrl(), method, params, post).json();
    }
    QJsonObject board(const QString& user)
    {
        return api("leaderboard", {{"user_token", token(user)}, {"lastupdate", 0}}).value("value").toObject();
    }
};

// A picture on white, scaled to a small square, for comparing drawings of different sizes.
QImage thumb(const QString& path)
{
    const QImage picture(path);
    if (picture.isNull())
        return {};
    QImage out(24, 24, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(out.rect(), picture);
    return out;
}

qint64 distance(const QImage& a, const QImage& b)
{
    qint64 d = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            d += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    return d;
}

} // namespace DayNumbersTestDetail

using DayNumbersTestDetail::DayNumbersTest;

// The game board's amount is the day's winnings of the rounds: what the stakes won less what they cost.
TEST_F(DayNumbersTest, TheGameBoardFollowsTheDaysStakesAndWins)
{
    openRoom(QStringLiteral("10002"), 1002);
    const QJsonObject before = board(kViewer);
    EXPECT_EQ(before.value("game_amount").toInteger(), 0);
    EXPECT_EQ(before.value("game_ranking").toInt(), -1);
    const qint64 gold = world()->balance(kViewer);
    startBetting();
    ASSERT_EQ(viewer->placeBet(QStringLiteral("1#100,2#100,3#100,4#100,5#100,6#100")), "");
    server.rounds()->advance(60);
    ASSERT_TRUE(viewer->waitFor(QStringLiteral("result")));
    const qint64 net = world()->balance(kViewer) - gold;
    ASSERT_NE(net, 0);
    const QJsonObject after = board(kViewer);
    EXPECT_EQ(after.value("game_amount").toInteger(), net);
    EXPECT_EQ(after.value("game_ranking").toInt() > 0, net > 0);
}

// A gift counts on the sender's gift board of that day and in the anchor's income of that day, which is his
// "昨日收益" the day after; a new day starts both boards afresh.
TEST_F(DayNumbersTest, GiftsMoveTheGiftBoardAndTomorrowsYesterdaysIncome)
{
    const QString anchorId = QStringLiteral("10001");
    openRoom(anchorId, 1001);
    const QDate today = QDate::currentDate();
    world()->setToday(today.addDays(-1));
    const qint64 price = world()->giftPrice(2);
    sfs::Object gift;
    gift.putInt("gift_id", 2);
    gift.putInt("count", 3);
    viewer->send(QStringLiteral("sendgift"), gift);
    ASSERT_TRUE(anchor->waitFor(QStringLiteral("updategift")));
    const QJsonObject yesterday = board(kViewer);
    EXPECT_EQ(yesterday.value("gift_amount").toInteger(), 3 * price);
    EXPECT_EQ(yesterday.value("gift_ranking").toInt(), 1);
    const QJsonObject first = yesterday.value("gift_list").toArray().first().toObject();
    EXPECT_EQ(first.value("member_id").toInteger(), kViewer.toLongLong());

    const qint64 time = api("leaderboard", {{"user_token", token(kViewer)}, {"lastupdate", 0}}).value("time").toInteger();
    world()->setToday(today);
    const QJsonObject reply = api("leaderboard", {{"user_token", token(kViewer)}, {"lastupdate", time}});
    ASSERT_EQ(reply.value("code").toInt(), 200);
    EXPECT_EQ(reply.value("value").toObject().value("gift_amount").toInteger(), 0);
    EXPECT_EQ(reply.value("value").toObject().value("gift_ranking").toInt(), -1);
    const QJsonObject income = api("get_yesterday_income", {{"user_token", token(anchorId)}});
    ASSERT_EQ(income.value("code").toInt(), 200);
    EXPECT_EQ(income.value("value").toObject().value("member_gold").toString(), QString::number(3 * price));
    // The viewer received nothing.
    EXPECT_EQ(api("get_yesterday_income", {{"user_token", token(kViewer)}}).value("value").toObject()
                  .value("member_gold").toString(), "0");
}

// The picker's picture of each gift ("live_gift_<id>") shows the gift the server's list names under that
// id: of the resource host's gift pictures, the one of the same id is the closest.
TEST(GiftPictures, ThePickersPictureIsTheGiftOfThatId)
{
    const QDir bin(QCoreApplication::applicationDirPath());
    QList<QImage> host;
    for (const devserver::seed::GiftRow& g : devserver::seed::kGifts) {
        host.append(DayNumbersTestDetail::thumb(bin.filePath(QStringLiteral("res/gift/%1.png").arg(g.id))));
        ASSERT_FALSE(host.last().isNull()) << g.id;
    }
    for (qsizetype i = 0; i < host.size(); ++i) {
        const int id = devserver::seed::kGifts[i].id;
        const QImage picker = DayNumbersTestDetail::thumb(bin.filePath(QStringLiteral("assets/live_gift_%1@2x.png").arg(id)));
        ASSERT_FALSE(picker.isNull()) << id;
        qsizetype nearest = 0;
        for (qsizetype j = 1; j < host.size(); ++j)
            if (DayNumbersTestDetail::distance(picker, host[j]) < DayNumbersTestDetail::distance(picker, host[nearest]))
                nearest = j;
        EXPECT_EQ(nearest, i) << "live_gift_" << id << " looks like gift " << devserver::seed::kGifts[nearest].id;
    }
}

} // namespace DayNumbersTestCases
