// Profile editing against the devserver: nickname, gender, birthday and city pickers, signature adoption,
// the phone row and the avatar upload.
#include "My/WalletFixture.h"

#include "App/DataCenter.h"
#include "Login/Model/BasicInfo.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/MyStoryboard.h"
#include "My/PersonalInfo/CityPickerView.h"
#include "My/PersonalInfo/DatePickerView.h"
#include "My/PersonalInfo/PersonalInfoViewCtl.h"
#include "My/PersonalInfo/SignatureSettingScene.h"
#include "devserver/http/ObjectStore.h"

#include "kit/ActionSheet.h"
#include "kit/AlertView.h"
#include "kit/Clock.h"
#include "kit/ImagePickerController.h"
#include "kit/Label.h"
#include "kit/MaskView.h"
#include "kit/NavigationController.h"
#include "kit/PickerView.h"
#include "kit/Settings.h"
#include "kit/TableView.h"
#include "kit/TableViewCell.h"
#include "kit/TextField.h"

namespace ProfileTestCases {

using wallettest::WalletFixture;

class ProfileTest : public WalletFixture {
protected:
    void SetUp() override
    {
        WalletFixture::SetUp();
        signInNew(QStringLiteral("小明"));
        m_profile = qobject_cast<PersonalInfoViewCtl*>(MyStoryboard::instantiate(QStringLiteral("PersonalInfoViewCtl")));
        open(m_profile, true);
    }

    static UserInfo* record() { return DataCenter::sharedInstance()->loginModel()->userInfo(); }
    QString rowValue(int row) const
    {
        kit::TableViewCell* cell = m_profile->table_view()->cellForRow(kit::IndexPath{1, row});
        return cell ? cell->detailTextLabel()->text() : QString();
    }
    void enterNickname(const QString& text)
    {
        m_profile->editNickname();
        kit::AlertView* alert = kit::AlertView::visibleAlert();
        ASSERT_NE(alert, nullptr);
        alert->textFieldAtIndex(0)->setText(text);
        alert->tapButton(1);
        kit::Clock::shared().advance(1);
    }

    PersonalInfoViewCtl* m_profile = nullptr;
};

// The screen keeps the server's bound, in the same units (an emoji counts two), and names it; a name in
// which nothing shows is no name.
TEST_F(ProfileTest, NicknameRules)
{
    struct Case {
        QString text;
        QString banner;   // empty: sent
    };
    const QList<Case> cases{
        {"", "昵称不能为空"},
        {"一二三四五六七八九十一", "昵称过长，最多10个字"},
        {"😀😀😀😀😀a", "昵称过长，最多10个字"},
        {"   ", "昵称不能为空"},
        {"\u3000\t", "昵称不能为空"},
        {"\u200b\u3164", "昵称不能为空"},
        {" 小 明 ", ""},
        {"😀😀😀😀😀", ""},
        {"\U0001FA77", ""},
        {"一二三四五六七八九十", ""},
    };
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        enterNickname(c.text);
        if (c.banner.isEmpty()) {
            ASSERT_TRUE(waitForCalls("update_profile", ++sent));
            EXPECT_EQ(lastParams("update_profile").value("nickname").toString(), c.text);
            ASSERT_TRUE(waitFor([&] { return bannerTitles().contains("修改成功|"); }));
        } else {
            EXPECT_TRUE(waitFor([&] { return bannerTitles().contains(c.banner + "|"); }));
        }
        settle(6000);
        sent = callCount("update_profile");
    }
    EXPECT_EQ(me().nickname, "一二三四五六七八九十");
    // The same nickname again sends nothing.
    enterNickname("一二三四五六七八九十");
    settle(500);
    EXPECT_EQ(callCount("update_profile"), sent);
}

// A birthday, city and signature the user never gave are none: the server leaves them out of his record, and
// changing the nickname alone stores the nickname and nothing else, for a viewer and an anchor alike. The
// rows say "未知" and the signature editor starts empty; what is shown in a field's place is never sent.
TEST_F(ProfileTest, ANicknameChangeStoresNothingTheUserDidNotWrite)
{
    for (const bool anchor : {false, true}) {
        SCOPED_TRACE(anchor ? "anchor" : "viewer");
        if (anchor) {
            signInNew(QStringLiteral("主播"), true);
            m_profile =
                qobject_cast<PersonalInfoViewCtl*>(MyStoryboard::instantiate(QStringLiteral("PersonalInfoViewCtl")));
            open(m_profile, true);
        }
        ASSERT_TRUE(me().birth.isEmpty() && me().city.isEmpty() && me().sign.isEmpty());
        EXPECT_EQ(rowValue(3), "未知");
        EXPECT_EQ(rowValue(4), "未知");

        const int sent = callCount("update_profile");
        const QString nickname = anchor ? QStringLiteral("新主播") : QStringLiteral("新名字");
        enterNickname(nickname);
        ASSERT_TRUE(waitForCalls("update_profile", sent + 1));
        ASSERT_TRUE(waitFor([&] { return bannerTitles().contains("修改成功|"); }));
        const QJsonObject params = lastParams("update_profile");
        for (const char* key : {"birth", "sign", "city"})
            EXPECT_EQ(params.value(QLatin1String(key)).toString(), "") << key;
        EXPECT_EQ(me().nickname, nickname);
        const QJsonObject stored = world()->userJson(me(), &me());
        EXPECT_EQ(stored.value("basic_info").toObject().value("nickname").toString(), nickname);
        for (const char* key : {"member_birth", "member_sign", "member_city"})
            EXPECT_FALSE(stored.contains(QLatin1String(key)))
                << key << ": " << stored.value(QLatin1String(key)).toString().toStdString();
        EXPECT_EQ(rowValue(3), "未知");
        EXPECT_EQ(rowValue(4), "未知");

        m_profile->openSignature();
        settle(1000);
        auto* editor = qobject_cast<SignatureSettingScene*>(nav()->topViewController());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->txtView()->text(), "");
        EXPECT_EQ(editor->lblNum()->text(), "0");
        EXPECT_EQ(editor->lblTips()->text(), "您最多还能输入32个字");
        nav()->popViewController(false);
        settle(1000);
        EXPECT_EQ(callCount("update_profile"), sent + 1);
    }
}

TEST_F(ProfileTest, EveryUpdateCarriesAllFieldsAndGenderIsSentUnchanged)
{
    record()->setMember_sign(QStringLiteral("签名"));
    m_profile->didSelectRow(m_profile->table_view(), kit::IndexPath{1, 2});
    EXPECT_TRUE(m_profile->is_show_picker);
    m_profile->btn_finish();
    ASSERT_TRUE(waitForCalls("update_profile"));
    QJsonObject sent = lastParams("update_profile");
    for (const char* key : {"user_token", "nickname", "gender", "image", "birth", "sign", "city"})
        EXPECT_TRUE(sent.contains(QLatin1String(key))) << key;
    EXPECT_EQ(sent.value("gender").toString(), "男");
    EXPECT_EQ(sent.value("sign").toString(), "签名");
    EXPECT_EQ(sent.value("image").toString(), "");
    m_profile->btn_finish();
    ASSERT_TRUE(waitForCalls("update_profile", 2));
    EXPECT_EQ(record()->basic_info()->gender(), "男");
}

// The gender row shows the server's code as the word, never the raw code.
TEST_F(ProfileTest, TheGenderRowShowsManOrWoman)
{
    const QList<std::pair<QString, QString>> cases{{"1", "男"}, {"2", "女"}, {"男", "男"}, {"女", "女"}, {"0", ""}, {"", ""}};
    for (const auto& [gender, shown] : cases) {
        record()->basic_info()->setGender(gender);
        m_profile->table_view()->reloadData();
        EXPECT_EQ(rowValue(2), shown) << gender.toStdString();
    }
}

TEST_F(ProfileTest, ARefusedUpdateKeepsTheEditedValue)
{
    devserver::HttpServer::Script refuse;
    refuse.code = 500;
    refuse.message = QStringLiteral("服务器忙");
    http()->script("update_profile", refuse);
    enterNickname(QStringLiteral("新名字"));
    ASSERT_TRUE(waitFor([&] { return bannerTitles().contains("服务器忙|"); }));
    EXPECT_EQ(record()->basic_info()->nickname(), "新名字");
    EXPECT_EQ(rowValue(0), "新名字");
}

TEST_F(ProfileTest, PhoneAndAgeRows)
{
    struct Case {
        QString mobile, birth, phoneText, ageText;
    };
    const QList<Case> cases{
        {"123", "未知", "未绑定", "未知"},
        {"13912345678", "", "已绑定13912345678", "未知"},
    };
    for (const Case& c : cases) {
        record()->setMember_mobile(c.mobile);
        record()->setMember_birth(c.birth);
        m_profile->table_view()->reloadData();
        EXPECT_EQ(rowValue(6), c.phoneText);
        EXPECT_EQ(rowValue(3), c.ageText);
    }
    EXPECT_EQ(m_profile->table_view()->cellForRow(kit::IndexPath{1, 6})->detailTextLabel()->textColor(),
              QColor(Qt::lightGray));
}

TEST_F(ProfileTest, PickersSendOnlyAChangedValueASecondAfterTheyClose)
{
    // A stored birthday: closing without turning the wheel sends nothing.
    record()->setMember_birth(QStringLiteral("1990-05-20"));
    m_profile->openBirthdayPicker();
    auto* date = qobject_cast<DatePickerView*>(m_profile->openPicker());
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->currentDate(), "1990-05-20");
    m_profile->openMask()->close(false);
    settle(1500);
    EXPECT_EQ(callCount("update_profile"), 0);

    // A birthday not given stays so until the wheel is turned: the wheel's first date is not the user's.
    record()->setMember_birth(QString());
    m_profile->openBirthdayPicker();
    date = qobject_cast<DatePickerView*>(m_profile->openPicker());
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->ageLabel()->text(), "未知");
    m_profile->openMask()->close(false);
    EXPECT_EQ(rowValue(3), "未知");
    settle(1500);
    EXPECT_EQ(callCount("update_profile"), 0);
    EXPECT_EQ(record()->member_birth(), "");
    m_profile->openBirthdayPicker();
    date = qobject_cast<DatePickerView*>(m_profile->openPicker());
    ASSERT_NE(date, nullptr);
    date->datePickerView()->setDate(QDate(2001, 3, 1));
    date->datePickerView()->didSelectRow(date->datePickerView()->pickerView(), 3, 2);
    m_profile->openMask()->close(false);
    kit::Clock::shared().advance(900);
    EXPECT_EQ(record()->member_birth(), "");
    settle(500);
    ASSERT_TRUE(waitForCalls("update_profile"));
    EXPECT_EQ(lastParams("update_profile").value("birth").toString(), "2001-03-04");
    EXPECT_EQ(me().birth, "2001-03-04");

    // A city not given stays so when the picker closes untouched, after 取消 too: the wheel's first city is
    // not the user's.
    const int sent = callCount("update_profile");
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "取消" : "untouched");
        m_profile->openCityPicker();
        auto* untouched = qobject_cast<CityPickerView*>(m_profile->openPicker());
        ASSERT_NE(untouched, nullptr);
        settle(qint64(kit::MaskView::kFadeSeconds * 1000) + kit::View::kPromptReadingMs);
        if (cancel)
            tap(untouched->leftBtn());
        ASSERT_NE(m_profile->openMask(), nullptr);
        m_profile->openMask()->close(false);
        EXPECT_EQ(rowValue(4), "未知");
        settle(1500);
        EXPECT_EQ(callCount("update_profile"), sent);
        EXPECT_EQ(record()->member_city(), "");
    }

    // The city: the row shows the wheel's choice when the mask closes; the record follows a second later.
    record()->setMember_city(QStringLiteral("广东-深圳"));
    m_profile->openCityPicker();
    auto* city = qobject_cast<CityPickerView*>(m_profile->openPicker());
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->selectedCity(), "广东-深圳");
    city->pickerView()->selectRow(0, 0);
    city->didSelectRow(city->pickerView(), 0, 0);
    m_profile->openMask()->close(false);
    EXPECT_EQ(rowValue(4), "北京");
    settle(1500);
    ASSERT_TRUE(waitForCalls("update_profile", 2));
    EXPECT_EQ(lastParams("update_profile").value("city").toString(), "北京");

    // "确定" takes the mask away as a touch outside does, and the record takes the city.
    m_profile->openCityPicker();
    city = qobject_cast<CityPickerView*>(m_profile->openPicker());
    ASSERT_NE(city, nullptr);
    // In full view for a moment: the mask takes taps.
    settle(qint64(kit::MaskView::kFadeSeconds * 1000) + kit::View::kPromptReadingMs);
    city->pickerView()->selectRow(1, 0);
    city->didSelectRow(city->pickerView(), 1, 0);
    const QString chosen = city->selectedCity();
    EXPECT_NE(chosen, "北京");
    tap(city->rightBtn());
    settle(1500);
    EXPECT_EQ(m_profile->openMask(), nullptr);
    EXPECT_EQ(rowValue(4), chosen);
    ASSERT_TRUE(waitForCalls("update_profile", 3));
    EXPECT_EQ(lastParams("update_profile").value("city").toString(), chosen);
    EXPECT_EQ(record()->member_city(), chosen);
}

TEST_F(ProfileTest, TheSignatureEditorsTextIsAdoptedOnReturn)
{
    record()->setMember_sign(QStringLiteral("旧签名"));
    struct Case {
        QString saved;   // null: left without saving
        bool sent;
    };
    const QList<Case> cases{{QString(), false}, {QStringLiteral(""), false}, {QStringLiteral("新签名"), true}};
    int sent = 0;
    for (const Case& c : cases) {
        m_profile->openSignature();
        auto* editor = qobject_cast<SignatureSettingScene*>(nav()->topViewController());
        ASSERT_NE(editor, nullptr);
        if (c.saved.isNull()) {
            nav()->popViewController(false);
        } else {
            editor->txtView()->setText(c.saved);
            editor->txtView()->didChange(editor->txtView());
            editor->save();
        }
        settle(1000);
        if (c.sent) {
            ASSERT_TRUE(waitForCalls("update_profile", ++sent));
        }
        EXPECT_EQ(callCount("update_profile"), sent);
    }
    EXPECT_EQ(record()->member_sign(), "新签名");
    EXPECT_EQ(me().sign, "新签名");
}

// A signature past the bound is not saved, cut or otherwise: saving says so and the editor stays until the
// text is within it. The bound is the server's, in the same units: an emoji counts two on both sides.
TEST_F(ProfileTest, ASignaturePastTheBoundIsNotSavedUntilItFits)
{
    record()->setMember_sign(QStringLiteral("旧签名"));
    m_profile->didSelectRow(m_profile->table_view(), kit::IndexPath{1, 5});
    settle(1000);
    auto* editor = qobject_cast<SignatureSettingScene*>(nav()->topViewController());
    ASSERT_NE(editor, nullptr);
    auto type = [editor](const QString& text) {
        editor->txtView()->setText(text);
        editor->txtView()->didChange(editor->txtView());
    };
    const QString emoji = QStringLiteral("😀");
    for (const QString& text : {QString(33, u'长'), QString(31, u'长') + emoji}) {
        type(text);
        EXPECT_EQ(editor->lblTips()->text(), "您输入的文字长度已经超过上限");
        editor->barButtonItem()->trigger();
        settle(1000);
        ASSERT_EQ(nav()->topViewController(), editor);
        EXPECT_TRUE(bannerTitles().contains("个性签名不能超过32个字|"));
    }
    EXPECT_EQ(record()->member_sign_bak(), "");

    const QString fits = QString(30, u'短') + emoji;
    type(fits);
    editor->barButtonItem()->trigger();
    ASSERT_TRUE(waitForCalls("update_profile"));
    ASSERT_TRUE(waitFor([&] { return bannerTitles().contains("修改成功|"); }));
    EXPECT_EQ(nav()->topViewController(), m_profile);
    EXPECT_EQ(lastParams("update_profile").value("sign").toString(), fits);
    EXPECT_EQ(record()->member_sign(), fits);
    EXPECT_EQ(me().sign, fits);
}

TEST_F(ProfileTest, TheAvatarIsUploadedThenSent)
{
    // With no picture to choose from, the sheet says why and where pictures go.
    kit::Settings::shared().setOverride("device.photoLibrary", m_dir.path());
    m_profile->changeUserImage();
    kit::ActionSheet* sheet = kit::ActionSheet::visibleSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->numberOfButtons(), 1);
    EXPECT_EQ(sheet->title(), PersonalInfoViewCtl::kNoPictures.arg(QDir::toNativeSeparators(m_dir.path())));
    EXPECT_FALSE(sheet->titleLabel()->isHidden());
    sheet->tapButton(sheet->cancelButtonIndex());
    settle(1000);
    EXPECT_EQ(m_profile->presentedViewController(), nullptr);

    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(m_dir.filePath("photo.png")));

    m_profile->changeUserImage();
    sheet = kit::ActionSheet::visibleSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->numberOfButtons(), 2);   // "照片库" and "取消": this machine has no camera
    EXPECT_TRUE(sheet->title().isEmpty());
    EXPECT_EQ(sheet->buttonTitle(1), "照片库");
    sheet->tapButton(1);
    settle(1000);
    auto* picker = qobject_cast<kit::ImagePickerController*>(m_profile->presentedViewController());
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->imagePaths().size(), 1);
    picker->pickImageAt(0);
    ASSERT_TRUE(waitForCalls("update_profile"));
    const QString key = lastParams("update_profile").value("image").toString();
    // The storage keeps the picture under the user's own prefix and the profile names that key.
    EXPECT_TRUE(key.startsWith("u/" + me().id + "/avstar/" + QDate::currentDate().toString("yyyyMMdd") + "/"))
        << key.toStdString();
    ASSERT_TRUE(world()->objects()->get(key));
    // The edited picture is the centred square.
    EXPECT_EQ(QImage::fromData(world()->objects()->get(key)->bytes).size(), QSize(80, 80));
    ASSERT_TRUE(waitFor([&] { return bannerTitles().contains("修改成功|"); }));
    EXPECT_EQ(record()->basic_info()->avstar(), key);
    EXPECT_EQ(me().avatar, key);
}

TEST_F(ProfileTest, ARefusedUploadSendsNoUpdate)
{
    devserver::HttpServer::Script forged;
    forged.value = QJsonObject{{"qiniu_token", "up-forged"}};
    http()->script("qiniu_token", forged);
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    m_profile->upload_avstar_with_image(picture);
    ASSERT_TRUE(waitFor([&] { return bannerTitles().contains("头像上传失败，请重试|"); }));
    settle(500);
    EXPECT_EQ(callCount("update_profile"), 0);
    EXPECT_FALSE(bannerTitles().contains("修改成功|"));
    EXPECT_EQ(world()->objects()->count(), 0);
}

} // namespace ProfileTestCases
