// The birthday and city pickers, the province and city list, and the signature editor.
#include "My/PersonalInfo/CityPickerView.h"
#include "My/PersonalInfo/DatePickerView.h"
#include "My/PersonalInfo/Model/KXLocation.h"
#include "My/PersonalInfo/SignatureSettingScene.h"
#include "App/DataCenter.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"

#include "kit/BarButtonItem.h"
#include "kit/Clock.h"
#include "kit/DatePicker.h"
#include "kit/Label.h"
#include "kit/NavigationController.h"
#include "kit/PickerView.h"
#include "kit/TextView.h"
#include "kit/Window.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>

namespace PickersAndSignatureTestDetail {

// Loads the location resource first and checks it has at least 30 provinces. Then each case in
// turn goes to fromJson, which must return null. When a case carries an expected fault, the
// out-parameter text must equal it.
TEST(CityList, TheResourceIsTakenAndBrokenListsAreRefused)
{
    std::unique_ptr<KXLocation> location(KXLocation::load());
    ASSERT_NE(location, nullptr);
    EXPECT_GE(location->provinces.size(), 30);

    struct Case {
        const char* json;
        const char* fault;
    };
    // Each document is broken in exactly one way. A "-" in a province name is refused, and the
    // same dash joins province and city in the stored strings the city picker reads, such as
    // "广东-深圳". The top-level array case has no expected text, so only the null result is checked.
    const Case cases[] = {
        {R"({"provinces": []})", "no provinces"},
        {R"({"provinces": [{"province": "甲", "citys": []}]})", "province without cities: 甲"},
        {R"({"provinces": [{"province": "甲-乙", "citys": [{"city": "丙"}]}]})", "province name with \"-\": 甲-乙"},
        {R"({"provinces": [{"province": "甲", "citys": [{"city": "丙"}, {"city": "丙"}]}]})", "city name twice: 丙 (in 甲)"},
        {R"({"provinces": [{"province": "甲", "citys": [{"city": "丙"}]}, {"province": "甲", "citys": [{"city": "丁"}]}]})",
         "province name twice: 甲"},
        {R"({"provinces": [{"province": "甲", "citys": [{"city": ""}]}]})", "an empty city name (in 甲)"},
        {R"([1, 2])", nullptr},
    };
    for (const Case& c : cases) {
        QString fault;
        EXPECT_EQ(KXLocation::fromJson(QByteArray(c.json), &fault), nullptr) << c.json;
        // A null fault pointer in the case skips the text comparison; the null-result check above
        // still applies.
        if (c.fault) {
            EXPECT_EQ(fault, QString::fromUtf8(c.fault));
        }
    }
    QString fault;
    // Numeric codes are accepted and turned into strings, so the province code 11 reads back as
    // "11".
    std::unique_ptr<KXLocation> numbers(KXLocation::fromJson(
        R"({"provinces": [{"province": "甲", "code": 11, "citys": [{"city": "甲", "code": 1101}]}]})", &fault));
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->provinces[0]->code, "11");
}

TEST(CityPicker, RestoresAStoredLocationOrStaysOnItsFirstRows)
{
    // The picker is built with an empty title and an empty closure; the confirm check at the end
    // relies on there being no closure.
    std::unique_ptr<CityPickerView> picker(CityPickerView::pickerViewWithTitle(QString(), {}));
    kit::PickerView* wheel = picker->pickerView();
    struct Case {
        QString stored, selection;
    };
    // A stored value that names no known province, or names a known province with an unknown city,
    // falls back to the first rows, which give "北京". A province alone moves to its first city, so
    // "广东" gives "广东-广州".
    const QList<Case> cases{
        {"未知", "北京"},          {"火星-一区", "北京"}, {"广东-不存在", "北京"},
        {"广东-深圳", "广东-深圳"}, {"上海", "上海"},     {"广东", "广东-广州"},
    };
    for (const Case& c : cases) {
        // Before each case the wheel is put back on row 0 in both columns, and column 1 is
        // reloaded for the first province. Without this, a fallback case could inherit the
        // previous case's selection.
        wheel->selectRow(0, 0);
        wheel->reloadComponent(1);
        wheel->selectRow(0, 1);
        picker->reloadDataWithCurrentLocation(c.stored);
        EXPECT_EQ(picker->selectedCity(), c.selection) << c.stored.toStdString();
    }
    // Column 1 lists the chosen province's own cities; a new province moves it to its first city.
    picker->reloadDataWithCurrentLocation(QStringLiteral("广东-深圳"));
    EXPECT_EQ(wheel->numberOfRowsInComponent(1), picker->findProvinceWithName("广东")->citys.size());
    // The wheel is moved to the row and the picker's own selection handler is called. The handler
    // must send column 1 to the new province's first city.
    const int hebei = int(picker->dataSource().indexOf(picker->findProvinceWithName("河北")));
    wheel->selectRow(hebei, 0);
    picker->didSelectRow(wheel, hebei, 0);
    EXPECT_EQ(picker->selectedCity(), "河北-石家庄");

    // Confirm without a closure only slides the picker out.
    const QPointF before = picker->center();
    // Confirm is pressed and the kit clock is advanced 1000 ms so the slide can finish. A larger
    // centre y means the picker has moved down.
    picker->rightBtn()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    kit::Clock::shared().advance(1000);
    EXPECT_GT(picker->center().y(), before.y());
}

TEST(DatePicker, AgeAndSignFollowTheWheel)
{
    std::unique_ptr<DatePickerView> picker(DatePickerView::view());
    // The wheel starts on today: age 0.
    EXPECT_EQ(picker->currentDate(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(picker->ageLabel()->text(), "0岁");

    // A birthday not given (empty, or the "未知" of earlier versions) stays so until the wheel turns.
    for (const QString& unknown : {QStringLiteral("未知"), QString()}) {
        picker->reloadDateWithDate(unknown);
        EXPECT_EQ(picker->currentDate(), unknown);
        EXPECT_EQ(picker->ageLabel()->text(), "未知");
        EXPECT_EQ(picker->starLabel()->text(), "未知");
    }

    // A birthday after today is kept as the current string, but the wheel is held on today.
    const QString future = QDate::currentDate().addYears(1).toString("yyyy-MM-dd");
    picker->reloadDateWithDate(future);
    EXPECT_EQ(picker->currentDate(), future);
    EXPECT_EQ(picker->datePickerView()->date(), QDate::currentDate());

    // 2000-01-20 puts the wheel on that day, and the sign label follows the date.
    picker->reloadDateWithDate(QStringLiteral("2000-01-20"));
    EXPECT_EQ(picker->datePickerView()->date(), QDate(2000, 1, 20));
    EXPECT_EQ(picker->starLabel()->text(), "水瓶座");
    // The rows make room for the new, longer texts.
    picker->layoutIfNeeded();
    // Each label must be at least as wide as its fitting size once layout has run for the longer
    // texts.
    for (kit::Label* label : {picker->ageLabel(), picker->starLabel()})
        EXPECT_GE(label->width(), label->sizeThatFits(QSizeF()).width()) << label->text().toStdString();
    // A turn of the wheel sets the date it shows.
    picker->datePickerView()->didSelectRow(picker->datePickerView()->pickerView(), 2, 1);
    EXPECT_EQ(picker->currentDate(), "2000-03-20");
    EXPECT_EQ(picker->starLabel()->text(), "双鱼座");
}

// Each test gets a manual kit clock, a DataCenter login model holding a UserInfo parented to that
// session, and a key window of the 375x667 screen size.
class SignatureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::Clock::shared().setManual(true);
        auto* session = new LoginModel;
        session->setUserInfo(new UserInfo(session));
        DataCenter::sharedInstance()->setLoginModel(session);
        m_window = std::make_unique<kit::Window>(kit::Window::kScreen375x667);
        m_window->makeKey();
    }
    void TearDown() override
    {
        // The root controller is cleared before the window is destroyed, then the login model is
        // cleared so the next test starts with no session.
        m_window->setRootViewController(nullptr);
        m_window.reset();
        DataCenter::sharedInstance()->setLoginModel(nullptr);
    }
    // The origin text is set before the push. Each call builds a new navigation controller with a
    // plain view controller underneath, so the editor is never the root. Advancing 1 ms lets the
    // unanimated push take effect.
    SignatureSettingScene* openEditor(const QString& origin)
    {
        auto* editor = new SignatureSettingScene;
        editor->setOriginData(origin);
        m_window->setRootViewController(new kit::NavigationController(new kit::ViewController));
        auto* nav = qobject_cast<kit::NavigationController*>(m_window->rootViewController());
        nav->pushViewController(editor, false);
        kit::Clock::shared().advance(1);
        return editor;
    }
    std::unique_ptr<kit::Window> m_window;
};

TEST_F(SignatureTest, CountHintAndSave)
{
    struct Case {
        int length;
        QString tip;
        QColor colour;
    };
    // The bound is 32 characters. 10 leaves 22, 32 fits exactly, and 40 turns the tip red. The
    // save button stays disabled while the text equals the origin.
    const QList<Case> cases{{10, "您最多还能输入22个字", Qt::lightGray},
                            {32, "文字长度刚刚好，你的数学一定很好哟~", Qt::lightGray},
                            {40, "您输入的文字长度已经超过上限", Qt::red}};
    for (const Case& c : cases) {
        const QString text(c.length, u'字');
        SignatureSettingScene* editor = openEditor(text);
        EXPECT_EQ(editor->lblNum()->text(), QString::number(c.length));
        EXPECT_EQ(editor->lblTips()->text(), c.tip);
        EXPECT_EQ(editor->lblTips()->textColor(), c.colour);
        EXPECT_FALSE(editor->barButtonItem()->isEnabled());
    }
    // Forty characters typed are not saved: the editor says so and stays.
    SignatureSettingScene* editor = openEditor(QStringLiteral("旧"));
    // After setText the helper calls didChange directly; this is the change notification the
    // editor reacts to when it recounts.
    auto type = [editor](const QString& text) {
        editor->txtView()->setText(text);
        editor->txtView()->didChange(editor->txtView());
    };
    // The button is enabled as soon as the text differs from the origin, even past the bound.
    // Typing the origin text again disables it.
    type(QString(40, u'新'));
    EXPECT_TRUE(editor->barButtonItem()->isEnabled());
    type(QStringLiteral("旧"));
    EXPECT_FALSE(editor->barButtonItem()->isEnabled());
    type(QString(40, u'新'));
    // Saving 40 characters leaves member_sign_bak empty and keeps the editor on top of the stack.
    editor->save();
    EXPECT_EQ(DataCenter::sharedInstance()->loginModel()->userInfo()->member_sign_bak(), QString());
    auto* nav = qobject_cast<kit::NavigationController*>(m_window->rootViewController());
    EXPECT_EQ(nav->topViewController(), editor);
    // Thirty-two characters fit, so the same save stores them in member_sign_bak.
    type(QString(32, u'新'));
    editor->save();
    EXPECT_EQ(DataCenter::sharedInstance()->loginModel()->userInfo()->member_sign_bak(), QString(32, u'新'));
}

} // namespace PickersAndSignatureTestDetail
