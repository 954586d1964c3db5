#pragma once
#include "App/KXScene.h"
#include "Live/ScreenShotDelegate.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QString>

class ScreenShotView;
class ShareView;
namespace kit {
class ImageView;
}

// A screen that answers the user's screenshots: once screenshot sharing is on, each screenshot shows a
// preview of the whole screen over everything (replacing an earlier preview and share sheet); the preview's
// share area opens the share sheet, whose platforms share the screen's image address with the configured
// share text and title and the download page as the link (the screenshot itself is not shared). A share, a
// cancelled sheet and the preview's close button all remove the preview. The screen also captures the
// whole screen or its own view as pictures.
class HaveShareViewController : public KXScene, public ScreenShotDelegate {
    Q_OBJECT
public:
    explicit HaveShareViewController(QObject* parent = nullptr);
    ~HaveShareViewController() override;

    QString live_id;
    QString imageURLStr;
    QPointer<ScreenShotView> screenshotView;
    QPointer<ShareView> shareView;
    QPointer<kit::ImageView> screenshotImageView;

    // With true: observes the user's screenshots (once, however often it is called) and keeps the live id
    // and image address for the shares. With false: nothing, an observation stays.
    void setEnableScreenshot(bool enable, const QString& liveId, const QString& shareImageStr);
    bool screenshotEnabled() const { return m_observing; }
    // Ends the observation (the room on leaving the screen).
    void stopScreenshotObservation();

    void userDidTakeScreenshot();

    // The whole screen (the key window) as PNG data at the screen's scale, and as a picture.
    QByteArray dataWithScreenshotInPNGFormat() const;
    QImage imageWithScreenshot() const;
    // The screen's own view as a picture.
    QImage pb_takeSnapshot();
    // Puts a hidden snapshot of the view over it (the argument is not used).
    void automaticScreenshotWithImageView(kit::ImageView* imageView);

    void shareMyScreenshotImageView(kit::ImageView* imageView) override;
    void removeScreenShotView() override;

protected:
    // Shares the room: the image address, the configured share text and title, the live id.
    static void shareRoom(const QString& image, int shareType, const QString& liveId);
    // Shows the share sheet in shareView (replacing one on show): a platform shares the room (the image
    // address and live id above) and closes it; the mask and the cancel button slide it away. withPreview:
    // the sheet was opened from the screenshot preview, which both also take away.
    void presentShareSheet(bool withPreview);
    // Adds the sheet to the screen's view and slides its panel up from below to rest on the bottom.
    void slideInShareSheet(ShareView* sheet);

private:
    void removeShareView();
    bool m_observing = false;
};
