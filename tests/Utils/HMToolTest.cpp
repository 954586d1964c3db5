/*
 * Unit tests for the HMTool helpers, each driven through a table or a few direct calls. They cover
 * the server address from settings, the network class from a forced Reachability status, variant
 * emptiness, mobile and email checks, MD5, character widths, duration and date texts, image
 * address templates, thumbnails, device lookups, UUIDs and a one-button alert. Tests that change
 * shared settings or reachability undo it at their end.
 */
#include "Utils/HMTool.h"

#include "common/TestSupport.h"
#include "kit/AlertView.h"
#include "kit/Reachability.h"
#include "kit/Settings.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <gtest/gtest.h>

namespace HMToolTestCases {

TEST(HMTool, ServerSwitchBuildsTheBaseAddressFromSettings)
{
    kit::Settings& settings = kit::Settings::shared();
    settings.setOverride("http.productionHost", "api.example.test");
    settings.setOverride("http.testHost", "10.0.0.5:8080");
    HMTool::switchServerForMy(true);
    EXPECT_EQ(HMTool::getServerURL(), "http://api.example.test/ClientApi/");
    HMTool::switchServerForMy(false);
    EXPECT_EQ(HMTool::getServerURL(), "http://10.0.0.5:8080/ClientApi/");
    // Cleared in the test body, not a fixture; a failed EXPECT above does not return, so this line
    // still runs.
    settings.clearOverrides();
}

TEST(HMTool, DefaultSettingsNameBothServers)
{
    // The shipped file (the test binary's settings lead every address to a closed port).
    QFile shipped(testsupport::sourcePath("config/default.json"));
    // Read straight from the source tree, so the check is on the shipped file and not on what the
    // test build loads.
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QJsonObject http = QJsonDocument::fromJson(shipped.readAll()).object().value("http").toObject();
    EXPECT_FALSE(http.value("productionHost").toString().isEmpty());
    EXPECT_TRUE(http.value("testHost").toString().endsWith(":8080"));
}

TEST(HMTool, NetworkClassFollowsReachability)
{
    kit::Reachability& reachability = kit::Reachability::shared();
    const struct {
        kit::Reachability::Status status;
        int netClass;
        bool hasNetwork;
    } cases[] = {
        {kit::Reachability::NotReachable, 0, false},
        {kit::Reachability::ReachableViaWiFi, 1, true},
        {kit::Reachability::ReachableViaWWAN, 4, true},
        {kit::Reachability::Unknown, -1, false},
    };
    for (const auto& c : cases) {
        // Each forced status maps to a class: not reachable 0, Wi-Fi 1, mobile data 4, unknown -1.
        // Only Wi-Fi and mobile data count as having a network.
        reachability.forceStatus(c.status);
        EXPECT_EQ(HMTool::getCurrentNetWork(), c.netClass) << int(c.status);
        EXPECT_EQ(HMTool::isHasNetWork(), c.hasNetwork) << int(c.status);
    }
    reachability.clearForcedStatus();
}

TEST(HMTool, Emptiness)
{
    const struct {
        QVariant value;
        bool empty;
    } cases[] = {
        {QVariant(), true},
        {QVariant::fromValue(nullptr), true},
        {QJsonValue(QJsonValue::Null).toVariant(), true},
        {"", true},
        {" \t\n ", true},
        {"(null)", true},
        {"(null)(null)", true},
        {"<null>", true},
        {" (null)", false}, // the null words count only as the whole text
        {"0", false},
        {0, false},
        {3.5, false},
        {"abc", false},
        {QVariantList{}, false},
        {QVariantMap{}, false},
    };
    // Whitespace-only text is empty, yet a null word after a space is not, so the two checks see
    // different forms of the text. A run of null words such as "(null)(null)" still counts as
    // empty.
    for (const auto& c : cases)
        EXPECT_EQ(HMTool::isEmpty(c.value), c.empty) << c.value.toString().toStdString();
}

TEST(HMTool, MobileAndEmailFormats)
{
    const struct {
        const char* text;
        bool mobile;
    } mobiles[] = {
        {"13812345678", true},  {"15012345678", true},  {"17012345678", true}, {"18912345678", true},
        {"14712345678", false}, {"19912345678", false}, {"1381234567", false}, {"138123456789", false},
        {"", false},            {" 13812345678", false}, {"1381234567a", false},
    };
    // Only 11-digit numbers starting 13, 15, 17 or 18 pass. The 14 and 19 prefixes fail, as do 10
    // or 12 digits, a leading space and a letter.
    for (const auto& c : mobiles)
        EXPECT_EQ(HMTool::validateMobile(QString::fromUtf8(c.text)), c.mobile) << c.text;

    const struct {
        const char* text;
        bool email;
    } emails[] = {
        {"a.b_c%d+e-f@mail.example.com", true},
        {"user＠example.cn", true}, // full-width at sign
        {"user@example.c", false},
        {"user@example.info", true},
        {"user@example.museum", false},
        {"user@@example.com", false},
        {"用户@example.com", false},
        {"user@example.com ", false},
    };
    // The domain suffix passes at 2 to 4 letters (".info") and fails at 1 or 6. A full-width at
    // sign is accepted, while a doubled at sign, a non-ASCII local part and a trailing space are
    // not.
    for (const auto& c : emails)
        EXPECT_EQ(HMTool::isValidateEmail(QString::fromUtf8(c.text)), c.email) << c.text;
}

TEST(HMTool, Md5OfUtf8Bytes)
{
    // Digests come back as lower-case hex, and the third line pins that text is hashed as its
    // UTF-8 bytes.
    EXPECT_EQ(HMTool::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(HMTool::md5("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(HMTool::md5(QString::fromUtf8("中文")), "a7bac2239fcdcb3a067903d8077c4a07");
}

TEST(HMTool, CharacterLengths)
{
    // In the width count each of the two CJK characters counts 2 and each ASCII letter 1, giving
    // 6. The other count gives 4, one per character.
    EXPECT_EQ(HMTool::calculateCharacterLength(QString::fromUtf8("中文ab")), 6);
    EXPECT_EQ(HMTool::calculateCharacterLengthForAres(QString::fromUtf8("中文ab")), 4);
    EXPECT_EQ(HMTool::calculateCharacterLength(QString::fromUtf8("😀")), 4); // two code units, each wide
}

TEST(HMTool, DurationTexts)
{
    const struct {
        QVariant seconds;
        const char* text;
    } cases[] = {
        {0, "00分钟"},          {45, "1分钟"},          {59, "1分钟"},           {60, "01分钟"},
        {125, "02分钟"},        {3599, "59分钟"},       {3600, "01小时00分钟"}, {3630, "01小时1分钟"},
        {3660, "01小时01分钟"}, {"7265", "02小时01分钟"}, {"90abc", "01分钟"},   {"abc", "00分钟"},
    };
    // Whole minutes print as two digits with leftover seconds dropped (125 s gives 02). When the
    // minute count is 0 with seconds left, an unpadded 1 prints instead, as for 45 s or 3630 s
    // (one hour and 30 s). Text is read by its leading digits, so "90abc" is 90 s and "abc" is 0.
    for (const auto& c : cases)
        EXPECT_EQ(HMTool::TimeformatFromSeconds(c.seconds), QString::fromUtf8(c.text)) << c.seconds.toString().toStdString();
}

TEST(HMTool, DateTextsInLocalTime)
{
    const qint64 when = 1714564805; // a Wednesday in May 2024
    // The expected texts come from QDateTime in local time, so the cases hold in any time zone.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(when);
    const struct {
        QVariant seconds;
        const char* pattern;
        QString expected;
    } cases[] = {
        {when, "yyyy-MM-dd HH:mm", local.toString("yyyy-MM-dd HH:mm")},
        {QString::number(when), "yyyy年MM月dd日 HH:mm", local.toString(QString::fromUtf8("yyyy年MM月dd日 HH:mm"))},
        {double(when) + 0.9, "HH:mm:ss", local.toString("HH:mm:ss")},
    };
    // The seconds arrive as a number, numeric text or a fraction. The extra 0.9 s must not change
    // the seconds shown, so fractions are cut off, not rounded.
    for (const auto& c : cases)
        EXPECT_EQ(HMTool::getDateStringWithDate(c.seconds, QString::fromUtf8(c.pattern)), c.expected) << c.pattern;

    // getTimeString takes milliseconds; 999 ms past the same second gives the same yyyyMMdd day.
    EXPECT_EQ(HMTool::getTimeString(double(when) * 1000 + 999), local.toString("yyyyMMdd"));
    // Date, time and three-digit milliseconds, with the milliseconds joined by a colon.
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3}$")
                    .match(HMTool::getCurrentTimeWithMillisecond())
                    .hasMatch());
}

TEST(HMTool, ImageAddressTemplate)
{
    // Each placeholder becomes the width or height doubled and rounded: 50 gives 100 and 60 gives
    // 120. Every $w$ is replaced, and the @ in front of the template disappears.
    EXPECT_EQ(HMTool::operationImgURL("http://img.test/a@$w$x$h$.jpg?w=$w$", QSizeF(50, 60)),
              "http://img.test/a100x120.jpg?w=100");
    // 10.3 doubled is 20.6, which rounds to 21.
    EXPECT_EQ(HMTool::operationImgURL("$w$", QSizeF(10.3, 0)), "21");
}

TEST(HMTool, ThumbnailFitsThePictureAndCentresIt)
{
    QImage wide(200, 100, QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::red);
    // 200×100 fitted into 40×40 scales by 0.2 to 40×20, centred at rows 10 to 30 with transparent
    // bands above and below.
    const QImage square = HMTool::thumbnailWithImageWithoutScale(wide, QSizeF(40, 40));
    ASSERT_EQ(square.size(), QSize(40, 40));
    EXPECT_EQ(square.pixelColor(20, 5).alpha(), 0);   // above the picture
    EXPECT_EQ(square.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_EQ(square.pixelColor(20, 35).alpha(), 0);  // below it

    // Into 100×20 the scale is again 0.2, giving 40×20 centred at columns 30 to 70.
    const QImage tall = HMTool::thumbnailWithImageWithoutScale(wide, QSizeF(100, 20));
    EXPECT_EQ(tall.pixelColor(5, 10).alpha(), 0);     // left of the picture (it is 40 wide)
    EXPECT_EQ(tall.pixelColor(50, 10), QColor(Qt::red));
    // A null image gives a null result rather than a blank canvas.
    EXPECT_TRUE(HMTool::thumbnailWithImageWithoutScale(QImage(), QSizeF(10, 10)).isNull());
}

TEST(HMTool, DeviceModels)
{
    const struct {
        const char* identifier;
        const char* name;
        const char* screenClass;
    } cases[] = {
        {"iPhone3,1", "iPhone 4", "iP4"},
        {"iPhone4,2", "iPhone 5 (CDMA)", "iP5"},
        {"iPhone6,1", "iPhone 5s", "iP5"},
        {"iPhone7,1", "iPhone 6 plus", "iP6+"},
        {"iPhone7,2", "iPhone7,2", "iP6"},
        {"iPad3,4", "iPad 4 (WiFi)", ""},
        {"x86_64", "Simulator", "iP5"},
        {"armv9", "armv9", ""},
    };
    // Known identifiers map to model names, and unknown ones are echoed back (iPhone7,2, armv9).
    // The screen class is empty for the iPad entry and for unknown identifiers, and the simulator
    // counts as the iP5 class.
    for (const auto& c : cases) {
        EXPECT_EQ(HMTool::platformString(c.identifier), c.name) << c.identifier;
        EXPECT_EQ(HMTool::getCurrentDeviceMachine(c.identifier), c.screenClass) << c.identifier;
    }
    // Takes no identifier and must give some text on the machine running the test.
    EXPECT_FALSE(HMTool::getDeviceVersion().isEmpty());
}

TEST(HMTool, UuidTextsAreFreshWithHyphens)
{
    // The two calls must differ, and the text is upper-case hex in 8-4-4-4-12 groups.
    const QString a = HMTool::getUUID(), b = HMTool::getUUID();
    EXPECT_NE(a, b);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").match(a).hasMatch());
}

TEST(HMTool, AlertShowsTheMessageWithOneButton)
{
    HMTool::showAlert(QString::fromUtf8("网络错误"));
    kit::AlertView* alert = kit::AlertView::visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->title().isEmpty());
    EXPECT_EQ(alert->message(), QString::fromUtf8("网络错误"));
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitle(0), QString::fromUtf8("确定"));
    // Dismissed without animation, so visibleAlert finds nothing left over in later tests.
    alert->dismissWithClickedButtonIndex(0, false);
}

} // namespace HMToolTestCases
