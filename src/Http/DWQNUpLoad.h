#pragma once
#include "Http/HMFetchModel.h"

#include <QImage>
#include <QPointer>
#include <functional>

namespace sdk {
class ObjectUploader;
}

// The application's one uploader to the object storage. Each upload first asks the API for a fresh upload
// token ("qiniu_token", GET: user_token; the reply's value holds "qiniu_token"), then puts the bytes under a
// key made of the kind of object and the time (every "-" removed from the key):
//   avatar "avstar/<yyyyMMdd>/<seconds>.jpg", share picture "share/<yyyyMMdd>/<seconds>.jpg",
//   video "auth/video/<user id><seconds>.mp4", voice "avstar/<user id><seconds>.mp3"
// (seconds: the Unix time rounded to a whole second). The caller sets img or filePath anew before each
// upload; both are cleared when a token arrives.
//
// The completion gets (success, stored key, extra): success only when the storage stored the object and
// named its key; the voice upload's extra is the recording's length in whole seconds ("%d"). When the token
// cannot be had no completion comes (the picture upload flashes "上传失败.." and dismisses its HUD).
// The picture and video uploads show the HUD of the key window: "上传中..", then "正在上传%d%%" with the
// progress; the HUD is left to the caller at the end. Main thread only.
class DWQNUpLoad : public HMFetchModel {
    Q_OBJECT
    Q_PROPERTY(QString qiniu_token MEMBER qiniu_token)
public:
    using Completion = std::function<void(bool success, const QString& key, const QString& extra)>;

    static inline const QString kUploadingText = QStringLiteral("上传中..");
    static inline const QString kUploadFailedText = QStringLiteral("上传失败..");
    static inline const QString kProgressFormat = QStringLiteral("正在上传%1%");

    static DWQNUpLoad* sharedDWQNUpLoad();

    QVariantMap requestParams() const override;

    QImage img;
    QString filePath;
    QString qiniu_token;

    void setImg(const QImage& image) { img = image; }
    void upLoadImage(Completion completion);
    void upLoadShareImage(Completion completion);
    void upLoadVedio(Completion completion);
    void upLoadVoice(Completion completion);
    // Shares the picture address and texts to the platform (KXSocialHubHelper) with the download page
    // ("share.downloadPage") as the link; nothing is uploaded and the live id plays no part.
    static void uploadShareWithImage(const QString& image, int shareType, const QString& text, const QString& title,
                                     const QString& live_id);
    // Deletes the user's recorded video "~/Documents/<member_id>.mp4" on a worker thread.
    void removeVideo();

    // A storage key: the format with the date (yyyyMMdd) or identifier and the rounded seconds, "-" removed.
    static QString keyWithFormat(const QString& format, const QString& first, double unixSeconds);

private:
    explicit DWQNUpLoad(QObject* parent = nullptr);
    // Fetches a token, then puts bytes under the key made from the format; withHud shows the HUD's texts.
    void upload(const QByteArray& bytes, const QString& keyFormat, const QString& first, bool withHud,
                const QString& extra, Completion completion);
    sdk::ObjectUploader* upLoadManager();

    QPointer<sdk::ObjectUploader> m_upLoadManager;
};
