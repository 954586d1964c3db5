// The profile and phone scene models of the request-object path: what each one sends.
#include "RequestPathFixture.h"

#include "Http/BindPhoneSceneModel.h"
#include "Http/ChangePhoneSceneModel.h"
#include "Http/GetCodeSceneModel.h"
#include "Http/PersonalSenceModel.h"
#include "Http/UpLoadImageSenceModel.h"

#include "common/TestSupport.h"
#include "devserver/http/ObjectStore.h"

#include "kit/Settings.h"

#include <QJsonObject>
#include <memory>

namespace PhoneProfileSceneModelsTestDetail {

// Adds a helper that returns what the last request to one method sent.
class PhoneProfileSceneModelsTest : public httptest::RequestPathFixture {
protected:
    QJsonObject sent(const QString& method)
    {
        // Waits for one call more than is logged now, so each use expects exactly one new request;
        // a missing method yields an empty object, and the field checks then fail.
        EXPECT_TRUE(waitForCalls(int(server.calls().size()) + 1));
        const auto calls = server.callsTo(method);
        return calls.isEmpty() ? QJsonObject() : calls.last().params;
    }
};

TEST_F(PhoneProfileSceneModelsTest, EachModelSendsItsParameters)
{
    // A signed-in session supplies the user_token that token-carrying models send.
    signIn();
    std::unique_ptr<PersonalSenceModel> personal(KXSceneModel::SceneModel<PersonalSenceModel>());
    personal->UpdateUserInfo(QStringLiteral("名字"), QStringLiteral("男"), QString());
    QJsonObject params = sent("update_profile");
    EXPECT_EQ(params.value("nickname").toString(), "名字");
    EXPECT_EQ(params.value("user_token").toString(), token);
    // An empty third argument sends no image key.
    EXPECT_FALSE(params.contains("image"));

    std::unique_ptr<GetCodeSceneModel> code(KXSceneModel::SceneModel<GetCodeSceneModel>());
    code->setType(QStringLiteral("bind_mobilephone"), QStringLiteral("13811112222"));
    params = sent("sms_code");
    EXPECT_EQ(params.value("type").toString(), "bind_mobilephone");
    // The code request sends no user_token even with a session signed in.
    EXPECT_FALSE(params.contains("user_token"));

    std::unique_ptr<BindPhoneSceneModel> bind(KXSceneModel::SceneModel<BindPhoneSceneModel>());
    bind->setSmsCode(QStringLiteral("123456"), QStringLiteral("13811112222"));
    params = sent("bind_mobilephone");
    EXPECT_EQ(params.value("sms_code").toString(), "123456");
    EXPECT_EQ(params.value("user_token").toString(), token);

    std::unique_ptr<ChangePhoneSceneModel> change(KXSceneModel::SceneModel<ChangePhoneSceneModel>());
    // The same model is called twice, with type "0" and then "1", and each call sends one request.
    for (const char* step : {"0", "1"}) {
        change->setSmsCode(QStringLiteral("123456"), QStringLiteral("13811112222"), QString::fromLatin1(step));
        params = sent("change_mobilephone");
        EXPECT_EQ(params.value("type").toString(), QString::fromLatin1(step));
        EXPECT_EQ(params.value("mobilephone").toString(), "13811112222");
    }
}

TEST_F(PhoneProfileSceneModelsTest, TheAvatarModelUploadsWithItsToken)
{
    // The upload URL points at the devserver before the model is created.
    kit::Settings::shared().setOverride("storage.uploadUrl", QStringLiteral("http://127.0.0.1:%1/upload").arg(server.port()));
    signIn();
    std::unique_ptr<UpLoadImageSenceModel> model(KXSceneModel::SceneModel<UpLoadImageSenceModel>());
    QString key;
    // The observer captures the stored key; the wait ends once it is non-empty.
    model->imageKeyName.observe(model.get(), [&key](const QString& stored) { key = stored; });
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    model->UpLoadImageSceneForRequest(picture);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !key.isEmpty(); }));
    EXPECT_TRUE(key.startsWith("u/" + userId + "/avstar/")) << key.toStdString();
    EXPECT_TRUE(key.endsWith(".jpg"));
    // Exactly one object reached the world's store.
    EXPECT_EQ(world()->objects()->count(), 1);
}

} // namespace PhoneProfileSceneModelsTestDetail
