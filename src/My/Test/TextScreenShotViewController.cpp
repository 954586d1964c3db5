/*
 * Screenshot and share test screen on the room's share base. viewDidLoad shows a fixed picture and
 * three buttons whose taps reach the screen through a weak pointer. The upload button sends the
 * picture through the shared uploader; its callback then builds the share page address with
 * sharePageAddress from the test settings and the signed-in user and passes it to the social hub
 * helper. The automatic button reuses TestShareViewController::popIn for its sheet.
 */
#include "My/Test/TextScreenShotViewController.h"

#include "App/DataCenter.h"
#include "Http/DWQNUpLoad.h"
#include "Http/KXEncode.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Live/ShareView.h"
#include "My/Test/DevSettings.h"
#include "My/Test/TestShareViewController.h"
#include "Utils/KXSocialHubHelper.h"
#include "Utils/Tools.h"

#include "kit/Button.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"

TextScreenShotViewController::TextScreenShotViewController(QObject* parent) : HaveShareViewController(parent) {}

void TextScreenShotViewController::viewDidLoad()
{
    HaveShareViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    auto* image = new kit::ImageView(QRectF(30, 50, 100, 100), view());
    image->setImage(kit::ImageCache::imageNamed(QStringLiteral("11")));
    m_imageView = image;
    // The button closures hold only this weak pointer, so a tap that arrives after the screen is
    // gone does nothing.
    const QPointer<TextScreenShotViewController> self(this);
    auto* share = new kit::Button(QRectF(100, 50, 100, 30), view());
    share->setTitle(kShareTitle);
    share->setTitleColor(QColor(0, 122, 255));
    share->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->shareUserMessage();
    }, this);
    auto* automatic = new kit::Button(QRectF(100, 300, 100, 30), view());
    automatic->setTitle(kAutomaticTitle);
    automatic->setTitleColor(QColor(0, 122, 255));
    automatic->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->shareUserMessageWithAutomatic();
    }, this);
    auto* upload = new kit::Button(QRectF(100, 350, 100, 30), view());
    upload->setTitle(kUploadShareTitle);
    upload->setTitleColor(QColor(0, 122, 255));
    upload->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (self)
            self->uploadShareWithImageView(self->m_imageView, kUploadShareType);
    }, this);
}

void TextScreenShotViewController::uploadShareWithImageView(kit::ImageView* imageView, int shareType)
{
    // A null image view, whether passed as null or already deleted, ends here without touching the
    // uploader.
    if (!imageView)
        return;
    DWQNUpLoad* uploader = DWQNUpLoad::sharedDWQNUpLoad();
    // The image is set on the shared uploader before the upload starts, because the upload call
    // itself takes no image.
    uploader->setImg(imageView->image());
    uploader->upLoadShareImage([shareType](bool success, const QString& key, const QString&) {
        // A success reported with an empty key also counts as a failure and shares nothing.
        if (!success || key.isEmpty()) {
            Tools::showMessageWithTitle(kUploadFailed, QString(), Tools::Error);
            return;
        }
        // The picture's address is the resource base, a slash and the returned key; base B and key
        // k1 give B/k1.
        const QString image = DevSettings::string(QStringLiteral("widget.resourceBase")) + u'/' + key;
        const LoginModel* session = DataCenter::sharedInstance()->loginModel();
        // No session or no user gives an empty user id, and the share still goes ahead.
        const UserInfo* user = session ? session->userInfo() : nullptr;
        const QString page = sharePageAddress(user ? user->member_id() : QString(),
                                              DevSettings::integer(QStringLiteral("widget.anchorId")), image);
        KXSocialHubHelper::shareWithURL(page, QStringLiteral("aa"), QStringLiteral("bb"), image, shareType);
    });
}

void TextScreenShotViewController::shareUserMessageWithAutomatic()
{
    shareView = new ShareView(QRectF(0, 300, view()->frame().width(), 200));
    shareView->setBackgroundColor(Qt::red);
    // Starts fully transparent; popIn brings alpha to 1 together with the scale.
    shareView->setAlpha(0);
    TestShareViewController::popIn(shareView);
    view()->addSubview(shareView);
}

QString TextScreenShotViewController::sharePageAddress(const QString& userId, qint64 anchorId, const QString& image)
{
    // The three values go into one map. KXEncode turns it into a map whose params entry is the
    // value carried in the address.
    const QVariantMap params{{QStringLiteral("user_id"), userId}, {QStringLiteral("anchor_id"), anchorId},
                             {QStringLiteral("image"), image}};
    const QString value = KXEncode::encodeParams(params).value(QStringLiteral("params")).toString();
    // Every reserved character is escaped, "+" and "/" of the cipher text included.
    const QByteArray encoded = QUrl::toPercentEncoding(value, QByteArray(), QByteArrayLiteral("!#$&'()*+,/:;=?@[]~"));
    // An API base A and an encoded value V give A/ClientApi/share?params=V.
    return DevSettings::string(QStringLiteral("widget.apiBase")) + QStringLiteral("/ClientApi/share?params=")
           + QString::fromLatin1(encoded);
}
