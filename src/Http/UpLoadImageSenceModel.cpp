/*
 * Uploads one image in two steps. UpLoadImageSceneForRequest stores the image and starts the token
 * request, and the state observer set up on load calls upload() once that request succeeds with a
 * non-empty output. upload() encodes the stored image as JPEG and reads qiniu_token from the
 * reply. It then passes data, key and token to the uploader made on first use, whose completion
 * sets imageKeyName.
 */
#include "Http/UpLoadImageSenceModel.h"

#include "Http/Core.h"
#include "Http/DWQNUpLoad.h"
#include "sdk/ObjectUploader.h"

#include "Utils/ProgressHUD.h"

#include <QDateTime>

void UpLoadImageSenceModel::loadSceneModel()
{
    LoggedRequestSceneModel::loadSceneModel();
    upLoadImageRequest = makeRequest<UpLoadImageRequest>(QStringLiteral("获取七牛token失败"));
    upLoadImageRequest->state.observe(this, [this](const QString&) {
        // Every state change arrives here; a failure or an empty output starts no upload and
        // leaves imageKeyName as it was.
        if (upLoadImageRequest->succeed() && upLoadImageRequest->output && !upLoadImageRequest->output->isEmpty())
            upload();
    });
}

sdk::ObjectUploader* UpLoadImageSenceModel::upLoadManager()
{
    if (!m_upLoadManager)
        m_upLoadManager = new sdk::ObjectUploader(this);
    return m_upLoadManager;
}

void UpLoadImageSenceModel::UpLoadImageSceneForRequest(const QImage& image)
{
    DWQNUpLoad::sharedDWQNUpLoad()->setImg(image);
    imageForUpload = image;
    upLoadImageRequest->startRequest();
}

void UpLoadImageSenceModel::upload()
{
    const QByteArray jpeg = Core::jpegData(imageForUpload);
    qiniu_token = upLoadImageRequest->getContent().toObject().value(QStringLiteral("qiniu_token")).toString();
    const QString key = DWQNUpLoad::keyWithFormat(QStringLiteral("avstar/%1%2.jpg"), QString(),
                                                  double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    QPointer<UpLoadImageSenceModel> self(this);
    upLoadManager()->putData(
        jpeg, key, qiniu_token,
        [](const QString&, double fraction) {
            ProgressHUD::showProgress(fraction, DWQNUpLoad::kProgressFormat.arg(int(fraction * 100)));
        },
        [self](const sdk::ObjectUploader::Response& response) {
            // A status other than 200 clears imageKeyName instead of keeping the previous key.
            if (self)
                self->imageKeyName = response.statusCode == 200 ? response.key : QString();
        });
}
