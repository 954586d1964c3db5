#pragma once
#include "My/Test/TestMenuViewController.h"

#include "Http/KXSceneModel.h"

#include "kit/ImagePickerController.h"

#include <QPointer>

class BindAliPaySceneModel;
class BindPhoneSceneModel;
class ChangePhoneSceneModel;
class ChongZhiSceneModel;
class FeedBackSceneModel;
class FollowSceneModel;
class GetCodeSceneModel;
class LiveRecordSceneModel;
class MsgSceneModel;
class PersonalSenceModel;
class PresentSceneModel;
class TixianAliPaySceneModel;
class UpLoadImageSenceModel;
class UserSceneModel;
class YesterdayIncomeSceneModel;

namespace kit {
class ActionSheet;
}

// "My 接口测试": the account requests of the my tab by hand, with the developer settings' test values
// ("my.mobile", "my.nickname", "my.alipayAccount", "my.alipayName"). Each scene model is made at its first
// use and kept for the screen's life.
class TestMyViewController : public TestMenuViewController, public kit::ImagePickerControllerDelegate {
    Q_OBJECT
public:
    static inline const QString kCodeTitle = QStringLiteral("请输入验证码");
    static inline const QString kCancel = QStringLiteral("取消");
    static inline const QString kDone = QStringLiteral("完成");
    static inline const QString kUserInfoFailed = QStringLiteral("获取用户信息失败");
    static inline const QString kUploadedFormat = QStringLiteral("图片上传成功返回地址：%1");

    Q_INVOKABLE explicit TestMyViewController(QObject* parent = nullptr);

    UserSceneModel* userSceneModel();
    PersonalSenceModel* personalSenceModel();
    GetCodeSceneModel* getCodeSceneModel();
    BindPhoneSceneModel* bindPhoneSceneModel();
    ChangePhoneSceneModel* changePhoneSceneModel();
    FollowSceneModel* followSceneModel();
    MsgSceneModel* msgSceneModel();
    LiveRecordSceneModel* liveRecordSceneModel();
    ChongZhiSceneModel* chongZhiSceneModel();
    PresentSceneModel* presentSceneModel();
    FeedBackSceneModel* feedBackSceneModel();
    TixianAliPaySceneModel* tixianAliPaySceneModel();
    BindAliPaySceneModel* bindAliPaySceneModel();
    YesterdayIncomeSceneModel* yesterdayIncomeSceneModel();
    UpLoadImageSenceModel* upLoadImageSenceModel();

    // Asks for the signed-in user's record (the user model hands it to the session); a failure is logged.
    void requestUserInfo();
    // The code prompt: "完成" runs done with the typed text (empty included); "取消" does nothing.
    void askForCode(std::function<void(const QString& code)> done);
    // The avatar: an action sheet offering the picture sources there are, then the picker, then the upload.
    kit::ActionSheet* changeUserImage();

    void imagePickerDidFinishPicking(kit::ImagePickerController* picker, const QImage& original,
                                     const QImage& edited) override;
    void imagePickerDidCancel(kit::ImagePickerController* picker) override;

protected:
    void viewDidLoad() override;

private:
    template <class T>
    T* lazy(QPointer<T>& slot)
    {
        if (!slot)
            slot = KXSceneModel::SceneModel<T>(this);
        return slot;
    }

    QPointer<UserSceneModel> m_userSceneModel;
    QPointer<PersonalSenceModel> m_personalSenceModel;
    QPointer<GetCodeSceneModel> m_getCodeSceneModel;
    QPointer<BindPhoneSceneModel> m_bindPhoneSceneModel;
    QPointer<ChangePhoneSceneModel> m_changePhoneSceneModel;
    QPointer<FollowSceneModel> m_followSceneModel;
    QPointer<MsgSceneModel> m_msgSceneModel;
    QPointer<LiveRecordSceneModel> m_liveRecordSceneModel;
    QPointer<ChongZhiSceneModel> m_chongZhiSceneModel;
    QPointer<PresentSceneModel> m_presentSceneModel;
    QPointer<FeedBackSceneModel> m_feedBackSceneModel;
    QPointer<TixianAliPaySceneModel> m_tixianAliPaySceneModel;
    QPointer<BindAliPaySceneModel> m_bindAliPaySceneModel;
    QPointer<YesterdayIncomeSceneModel> m_yesterdayIncomeSceneModel;
    QPointer<UpLoadImageSenceModel> m_upLoadImageSenceModel;
    bool m_watchingUpload = false;
    bool m_watchingUserInfo = false;
};
