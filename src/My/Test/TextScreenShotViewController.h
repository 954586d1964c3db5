#pragma once
#include "Live/HaveShareViewController.h"

#include <QPointer>

namespace kit {
class ImageView;
}

// Screenshot and share test on the room's share base (screenshot detection stays off): "分享" does nothing,
// "自动分享" grows a red share sheet into place each time it is tapped, "上传分享" uploads the screen's
// picture and shares the share page of the stored picture to WeChat friends (uploadShareWithImageView).
class TextScreenShotViewController : public HaveShareViewController {
    Q_OBJECT
public:
    static inline const QString kShareTitle = QStringLiteral("分享");
    static inline const QString kAutomaticTitle = QStringLiteral("自动分享");
    static inline const QString kUploadShareTitle = QStringLiteral("上传分享");
    static inline const QString kUploadFailed = QStringLiteral("图片上传失败");
    static constexpr int kUploadShareType = 22;

    Q_INVOKABLE explicit TextScreenShotViewController(QObject* parent = nullptr);

    void shareUserMessage() {}
    void shareUserMessageWithAutomatic();
    // Uploads the image view's picture as a share picture; once stored, shares the share page of the signed-in
    // user, the test anchor and the stored picture's address (the test resource base, "/", its key) with the
    // text "aa", the title "bb" and that picture, to the platform of shareType. A failed upload shows an error
    // banner and shares nothing.
    void uploadShareWithImageView(kit::ImageView* imageView, int shareType);
    kit::ImageView* imageView() const { return m_imageView; }
    // The share page of a stored picture: the test API base, "/ClientApi/share?params=" and the enciphered
    // parameters, percent-encoded with every reserved character escaped.
    static QString sharePageAddress(const QString& userId, qint64 anchorId, const QString& image);

protected:
    void viewDidLoad() override;

private:
    QPointer<kit::ImageView> m_imageView;
};
