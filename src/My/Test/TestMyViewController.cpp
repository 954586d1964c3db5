/*
 * Debug menu for the "My" API. Each row drives one scene model with test values, most of them read
 * from DevSettings. The models are reached only through accessors that pass their member to lazy.
 * The phone-code rows ask for an SMS code in an alert before calling their model. The avatar row
 * goes action sheet, then image picker, then the picker's delegate callbacks, then upload. The two
 * watching flags make sure each request's observer is attached once, however often a row is
 * tapped.
 */
#include "My/Test/TestMyViewController.h"

#include "App/DataCenter.h"
#include "App/VQAlert.h"
#include "Http/BindAliPaySceneModel.h"
#include "Http/BindPhoneSceneModel.h"
#include "Http/ChangePhoneSceneModel.h"
#include "Http/ChongZhiSceneModel.h"
#include "Http/FeedBackSceneModel.h"
#include "Http/FollowSceneModel.h"
#include "Http/GetCodeSceneModel.h"
#include "Http/LiveRecordSceneModel.h"
#include "Http/MsgSceneModel.h"
#include "Http/PersonalSenceModel.h"
#include "Http/PresentSceneModel.h"
#include "Http/TixianAliPaySceneModel.h"
#include "Http/UpLoadImageSenceModel.h"
#include "Http/UserInfoRequest.h"
#include "Http/UserSceneModel.h"
#include "Http/YesterdayIncomeSceneModel.h"
#include "Login/Model/LoginModel.h"
#include "My/Test/DevSettings.h"
#include "Utils/KXLogger.h"
#include "Utils/ProgressHUD.h"

#include "kit/ActionSheet.h"
#include "kit/AlertView.h"
#include "kit/TextField.h"

namespace TestMyViewControllerDetail {

QString mobile()
{
    // Whatever the setting holds, empty included, is sent as the phone number.
    return DevSettings::string(QStringLiteral("my.mobile"));
}

} // namespace TestMyViewControllerDetail

TestMyViewController::TestMyViewController(QObject* parent) : TestMenuViewController(parent) {}

UserSceneModel* TestMyViewController::userSceneModel()
{
    // Every accessor below has this same shape: its own member, handed to lazy.
    return lazy(m_userSceneModel);
}

PersonalSenceModel* TestMyViewController::personalSenceModel()
{
    return lazy(m_personalSenceModel);
}

GetCodeSceneModel* TestMyViewController::getCodeSceneModel()
{
    return lazy(m_getCodeSceneModel);
}

BindPhoneSceneModel* TestMyViewController::bindPhoneSceneModel()
{
    return lazy(m_bindPhoneSceneModel);
}

ChangePhoneSceneModel* TestMyViewController::changePhoneSceneModel()
{
    return lazy(m_changePhoneSceneModel);
}

FollowSceneModel* TestMyViewController::followSceneModel()
{
    return lazy(m_followSceneModel);
}

MsgSceneModel* TestMyViewController::msgSceneModel()
{
    return lazy(m_msgSceneModel);
}

LiveRecordSceneModel* TestMyViewController::liveRecordSceneModel()
{
    return lazy(m_liveRecordSceneModel);
}

ChongZhiSceneModel* TestMyViewController::chongZhiSceneModel()
{
    return lazy(m_chongZhiSceneModel);
}

PresentSceneModel* TestMyViewController::presentSceneModel()
{
    return lazy(m_presentSceneModel);
}

FeedBackSceneModel* TestMyViewController::feedBackSceneModel()
{
    return lazy(m_feedBackSceneModel);
}

TixianAliPaySceneModel* TestMyViewController::tixianAliPaySceneModel()
{
    return lazy(m_tixianAliPaySceneModel);
}

BindAliPaySceneModel* TestMyViewController::bindAliPaySceneModel()
{
    return lazy(m_bindAliPaySceneModel);
}

YesterdayIncomeSceneModel* TestMyViewController::yesterdayIncomeSceneModel()
{
    return lazy(m_yesterdayIncomeSceneModel);
}

UpLoadImageSenceModel* TestMyViewController::upLoadImageSenceModel()
{
    return lazy(m_upLoadImageSenceModel);
}

void TestMyViewController::viewDidLoad()
{
    using Menu = TestMyViewController;
    using TestMyViewControllerDetail::mobile;
    TestMenuViewController::viewDidLoad();
    setTitle(QStringLiteral("My 接口测试"));
    addSection();
    addRow<Menu>(QStringLiteral("个人信息测试"), [](Menu* menu) { menu->requestUserInfo(); });
    addRow<Menu>(QStringLiteral("修改个人信息测试"), [](Menu* menu) {
        // The nickname comes from DevSettings, the gender is fixed to "男", and the third argument
        // is an empty string.
        menu->personalSenceModel()->UpdateUserInfo(DevSettings::string(QStringLiteral("my.nickname")),
                                                   QStringLiteral("男"), QStringLiteral(""));
    });
    addRow<Menu>(QStringLiteral("发送解绑验证码"), [](Menu* menu) {
        // The type string tells the two code rows apart: "change_mobilephone" here,
        // "bind_mobilephone" in the next row.
        menu->getCodeSceneModel()->setType(QStringLiteral("change_mobilephone"), mobile());
    });
    addRow<Menu>(QStringLiteral("发送绑定验证码"), [](Menu* menu) {
        menu->getCodeSceneModel()->setType(QStringLiteral("bind_mobilephone"), mobile());
    });
    // Makes two rows: change type "0" is step 1 and "1" is step 2. The type is captured and passed
    // on to setSmsCode.
    for (const char* step : {"0", "1"}) {
        const QString changeType = QString::fromLatin1(step);
        const QString title = changeType == QLatin1String("0") ? QStringLiteral("修改绑定手机，步骤1")
                                                                : QStringLiteral("修改绑定手机，步骤2");
        addRow<Menu>(title, [changeType](Menu* menu) {
            // The alert answers later, so the code callback holds only a weak pointer and does
            // nothing if the menu is gone.
            QPointer<Menu> weak(menu);
            menu->askForCode([weak, changeType](const QString& code) {
                if (weak)
                    weak->changePhoneSceneModel()->setSmsCode(code, mobile(), changeType);
            });
        });
    }
    addRow<Menu>(QStringLiteral("绑定手机"), [](Menu* menu) {
        QPointer<Menu> weak(menu);
        menu->askForCode([weak](const QString& code) {
            if (weak)
                weak->bindPhoneSceneModel()->setSmsCode(code, mobile());
        });
    });
    addRow<Menu>(QStringLiteral("关注列表测试"), [](Menu* menu) { menu->followSceneModel()->setLastid(0, 0); });
    addRow<Menu>(QStringLiteral("消息列表测试"), [](Menu* menu) { menu->msgSceneModel()->setLastid(0, 0); });
    addRow<Menu>(QStringLiteral("直播纪录测试"), [](Menu* menu) { menu->liveRecordSceneModel()->setLastid(0, 0, 1); });
    addRow<Menu>(QStringLiteral("送礼纪录测试"), [](Menu* menu) { menu->presentSceneModel()->setLastid(0, 0); });
    addRow<Menu>(QStringLiteral("充值测试"), [](Menu* menu) { menu->chongZhiSceneModel()->setLastid(0, 0); });
    addRow<Menu>(QStringLiteral("反馈测试"), [](Menu* menu) {
        menu->feedBackSceneModel()->setContent(QStringLiteral("反馈测试iOS"));
    });
    // The holder's name goes as the name and the account number as the account.
    addRow<Menu>(QStringLiteral("绑定支付宝测试"), [](Menu* menu) {
        menu->bindAliPaySceneModel()->setAlipayName(DevSettings::string(QStringLiteral("my.alipayName")),
                                                    DevSettings::string(QStringLiteral("my.alipayAccount")));
    });
    addRow<Menu>(QStringLiteral("支付宝提现测试"), [](Menu* menu) {
        // The amount is sent as the string "101".
        menu->tixianAliPaySceneModel()->setMoney(QStringLiteral("101"));
    });
    addRow<Menu>(QStringLiteral("昨日收益测试"), [](Menu* menu) { menu->yesterdayIncomeSceneModel()->setParams(); });
    addRow<Menu>(QStringLiteral("上传头像测试"), [](Menu* menu) { menu->changeUserImage(); });
}

void TestMyViewController::requestUserInfo()
{
    const LoginModel* session = DataCenter::sharedInstance()->loginModel();
    // With no session or no user info, the request goes out with an empty user id.
    const QString userId = session && session->userInfo() ? session->userInfo()->member_id() : QString();
    UserSceneModel* model = userSceneModel();
    model->requestUserInfoWithUserId(userId);
    // The observer is attached on the first call only. Without this flag, every tap would add
    // another observer, and one failure would be logged once per tap.
    if (m_watchingUserInfo)
        return;
    m_watchingUserInfo = true;
    UserInfoRequest* request = model->userInfoRequest;
    // Runs on every state change but logs only when the request has failed.
    request->state.observe(this, [request](const QString&) {
        if (request->failed())
            KXLogger::error(kUserInfoFailed);
    });
}

void TestMyViewController::askForCode(std::function<void(const QString& code)> done)
{
    // Cancel is button 0 and Done is button 1. The code is the text of the alert's first text
    // field.
    VQAlert::current()->showAlertWithTitle(
        kCodeTitle, QString(), QStringList{kCancel, kDone}, kit::AlertView::Style::PlainTextInput,
        [done = std::move(done)](kit::AlertView* alert, int index) {
            // Cancel, any other index, or an empty callback leaves without calling anything.
            if (index != 1 || !done)
                return;
            const kit::TextField* field = alert ? alert->textFieldAtIndex(0) : nullptr;
            // With no alert or no field, the callback still runs, with an empty code.
            done(field ? field->text() : QString());
        });
}

kit::ActionSheet* TestMyViewController::changeUserImage()
{
    using Source = kit::ImagePickerController::SourceType;
    auto* sheet = new kit::ActionSheet(QString(), kCancel);
    // Each index stays -1 when its source is unavailable, and no button is added for that source.
    int library = -1;
    int camera = -1;
    if (kit::ImagePickerController::isSourceTypeAvailable(Source::PhotoLibrary))
        library = sheet->addButton(QStringLiteral("照片库"));
    if (kit::ImagePickerController::isSourceTypeAvailable(Source::Camera))
        camera = sheet->addButton(QStringLiteral("拍照"));
    sheet->setStyle(kit::ActionSheet::Style::BlackTranslucent);
    QPointer<TestMyViewController> self(this);
    sheet->onButtonClicked = [self, library, camera](kit::ActionSheet*, int index) {
        // Returns if the menu is gone or the tap is not on one of the two source buttons, such as
        // cancel.
        if (!self || (index != library && index != camera))
            return;
        auto* picker = new kit::ImagePickerController();
        // Any index that is not the library one here is the camera's.
        picker->sourceType = index == library ? Source::PhotoLibrary : Source::Camera;
        picker->allowsEditing = true;
        picker->cancelButtonTitle = kCancel;
        // Makes this menu the delegate, so the finish and cancel callbacks below receive the
        // result.
        picker->setDelegate(self);
        self->presentViewController(picker, true);
    };
    sheet->showInView(view());
    return sheet;
}

void TestMyViewController::imagePickerDidFinishPicking(kit::ImagePickerController*, const QImage&,
                                                       const QImage& edited)
{
    // Dismisses without animation and then uploads the edited image; the original image is not
    // used.
    dismissViewController(false);
    UpLoadImageSenceModel* model = upLoadImageSenceModel();
    model->UpLoadImageSceneForRequest(edited);
    // Same once-only observer pattern as requestUserInfo.
    if (m_watchingUpload)
        return;
    m_watchingUpload = true;
    // An empty key is ignored. A non-empty one is logged through the error channel and the
    // progress HUD is dismissed.
    model->imageKeyName.observe(this, [](const QString& key) {
        if (key.isEmpty())
            return;
        KXLogger::error(kUploadedFormat.arg(key));
        ProgressHUD::dismiss();
    });
}

void TestMyViewController::imagePickerDidCancel(kit::ImagePickerController*)
{
    dismissViewController(true);
}
