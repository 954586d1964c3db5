/*
 * Uploads a picture, a video or a voice file to object storage. Each upLoad method turns img or
 * filePath into bytes and a key pattern. upload then asks this model's own "qiniu_token" request
 * for an upload token and puts the bytes with ObjectUploader. The completion gets whether the
 * bytes were stored, the key and an extra text. The token reply clears img and filePath, so a
 * caller sets them again before each upload. The file also shares a download page link and deletes
 * a locally saved video in the background.
 */
#include "Http/DWQNUpLoad.h"

#include "Http/Core.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Utils/HMTool.h"
#include "Utils/KXSocialHubHelper.h"
#include "Utils/KXLogger.h"
#include "Utils/ProgressHUD.h"
#include "Utils/SessionProvider.h"
#include "media/AudioProbe.h"
#include "sdk/ObjectUploader.h"

#include "kit/Settings.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThreadPool>
#include <cmath>

namespace DWQNUpLoadDetail {

QString userId()
{
    const LoginModel* session = SessionProvider::session();
    // With no session the id is empty, so a video key becomes "auth/video/" followed by only the
    // seconds.
    return session ? session->ID : QString();
}

double nowSeconds()
{
    // Milliseconds become fractional seconds, so 1500 ms gives 1.5.
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

} // namespace DWQNUpLoadDetail

DWQNUpLoad::DWQNUpLoad(QObject* parent) : HMFetchModel(parent) {}

DWQNUpLoad* DWQNUpLoad::sharedDWQNUpLoad()
{
    // Built on the first call and never deleted, so every caller shares one model and its fields.
    static DWQNUpLoad* const instance = new DWQNUpLoad();
    return instance;
}

QVariantMap DWQNUpLoad::requestParams() const
{
    return {{QStringLiteral("method"), QStringLiteral("qiniu_token")}, {QStringLiteral("user_token"), get_user_token()}};
}

sdk::ObjectUploader* DWQNUpLoad::upLoadManager()
{
    // Created on first use as a child of this model, so it lives as long as the model.
    if (!m_upLoadManager)
        m_upLoadManager = new sdk::ObjectUploader(this);
    return m_upLoadManager;
}

QString DWQNUpLoad::keyWithFormat(const QString& format, const QString& first, double unixSeconds)
{
    // "%.f": the nearest whole number, halves to even, as the C formatter rounds.
    const QString seconds = QString::number(std::nearbyint(unixSeconds), 'f', 0);
    // With format "avstar/%1/%2.jpg", first "ab-1" and 12.5 seconds, the key is
    // "avstar/ab-1/12.jpg". Every hyphen is then removed, giving "avstar/ab1/12.jpg".
    return format.arg(first, seconds).remove(u'-');
}

void DWQNUpLoad::upLoadImage(Completion completion)
{
    // With no picture, the method returns without calling the completion.
    if (img.isNull())
        return;
    upload(Core::jpegData(img), QStringLiteral("avstar/%1/%2.jpg"),
           QDate::currentDate().toString(QStringLiteral("yyyyMMdd")), true, QString(), std::move(completion));
}

void DWQNUpLoad::upLoadShareImage(Completion completion)
{
    if (img.isNull())
        return;
    upload(Core::jpegData(img), QStringLiteral("share/%1/%2.jpg"),
           QDate::currentDate().toString(QStringLiteral("yyyyMMdd")), false, QString(), std::move(completion));
}

void DWQNUpLoad::upLoadVedio(Completion completion)
{
    QFile file(filePath);
    // A file that can't be opened and an empty file both give no bytes, and the method returns
    // without calling the completion.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (bytes.isEmpty())
        return;
    upload(bytes, QStringLiteral("auth/video/%1%2.mp4"), DWQNUpLoadDetail::userId(), true, QString(),
           std::move(completion));
}

void DWQNUpLoad::upLoadVoice(Completion completion)
{
    if (HMTool::isEmpty(filePath))
        return;
    // The duration is sent as the extra text, cut to whole seconds: 7.9 gives "7".
    const std::optional<double> seconds = media::AudioProbe::durationSeconds(filePath);
    QFile file(filePath);
    if (!seconds || !file.open(QIODevice::ReadOnly))
        return;
    upload(file.readAll(), QStringLiteral("avstar/%1%2.mp3"), DWQNUpLoadDetail::userId(), false,
           QString::number(int(*seconds)), std::move(completion));
}

void DWQNUpLoad::upload(const QByteArray& bytes, const QString& keyFormat, const QString& first, bool withHud,
                        const QString& extra, Completion completion)
{
    namespace D = DWQNUpLoadDetail;
    if (withHud)
        ProgressHUD::show(kUploadingText);
    // If the model is deleted before the token reply arrives, the callback does nothing.
    QPointer<DWQNUpLoad> self(this);
    RequestCompletionHandler([self, bytes, keyFormat, first, withHud, extra, completion](bool success, const Error&) {
        if (!self)
            return;
        // The token reply replaced the model's fields: the caller sets the next picture or file anew.
        self->img = QImage();
        self->filePath.clear();
        // No token means no upload, and the completion is not called.
        if (!success || self->qiniu_token.isEmpty()) {
            KXLogger::warn(QStringLiteral("DWQNUpLoad | upload | no upload token"));
            if (withHud) {
                ProgressHUD::showError(kUploadFailedText);
                ProgressHUD::dismiss();
            }
            return;
        }
        // The key takes the time at which the token reply arrives, not the time upload was called.
        const QString key = keyWithFormat(keyFormat, first, D::nowSeconds());
        sdk::ObjectUploader::Progress progress;
        // Without the HUD, progress stays empty and no progress is shown.
        if (withHud)
            progress = [](const QString&, double fraction) {
                // A fraction of 0.42 shows as 42.
                ProgressHUD::showProgress(fraction, kProgressFormat.arg(int(fraction * 100)));
            };
        self->upLoadManager()->putData(bytes, key, self->qiniu_token, progress,
                                       [completion, extra](const sdk::ObjectUploader::Response& response) {
                                           // Counts as stored only when the status is 200 and the
                                           // response carries a key.
                                           const bool stored = response.statusCode == 200 && !response.key.isEmpty();
                                           if (!stored)
                                               KXLogger::warn(QStringLiteral("DWQNUpLoad | upload | refused, status %1")
                                                                  .arg(response.statusCode));
                                           if (completion)
                                               completion(stored, response.key, extra);
                                       });
    });
}

void DWQNUpLoad::uploadShareWithImage(const QString& image, int shareType, const QString& text, const QString& title,
                                      const QString&)
{
    // The shared link is the download page read from settings, not the image.
    const QString page = kit::Settings::shared().string(QStringLiteral("share.downloadPage"));
    KXSocialHubHelper::shareWithURL(page, text, title, image, shareType);
}

void DWQNUpLoad::removeVideo()
{
    const LoginModel* session = SessionProvider::session();
    const QString memberId = session && session->userInfo() ? session->userInfo()->member_id() : QString();
    // Without a member id there is no file name, so nothing is deleted.
    if (memberId.isEmpty())
        return;
    const QString path = QDir(QDir::homePath()).filePath(QStringLiteral("Documents/%1.mp4").arg(memberId));
    // Deletion runs on the global thread pool, with up to three tries, and stops once the file is
    // gone.
    QThreadPool::globalInstance()->start([path] {
        for (int attempt = 0; attempt < 3 && QFile::exists(path); ++attempt)
            QFile::remove(path);
    });
}
