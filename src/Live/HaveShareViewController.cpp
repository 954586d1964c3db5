/*
 * Turns the user's screenshots into a preview-and-share flow. setEnableScreenshot subscribes once
 * to the application's screenshot notification. Each notification clears any earlier preview and
 * sheet, captures the key window and lays a ScreenShotView over it with this controller as
 * delegate. Its share callback hides the preview and opens a ShareView whose mask, cancel and
 * platform actions remove the sheet, and the preview too when the sheet came from it. QPointer
 * fields track these overlays so later screenshots and the destructor delete whatever is still
 * showing.
 */
#include "Live/HaveShareViewController.h"

#include "App/DataCenter.h"
#include "App/Model/CommonConfig.h"
#include "App/Model/ConfigModel.h"
#include "App/ViewAnimator.h"
#include "Http/DWQNUpLoad.h"
#include "Live/ScreenShotView.h"
#include "Live/ShareView.h"
#include "Utils/ImageHelpers.h"

#include "kit/Application.h"
#include "kit/GestureRecognizer.h"
#include "kit/ImageView.h"
#include "kit/NotificationCenter.h"
#include "kit/Window.h"

#include <QBuffer>

HaveShareViewController::HaveShareViewController(QObject* parent) : KXScene(parent) {}

HaveShareViewController::~HaveShareViewController()
{
    // Unsubscribes first because the observer lambda captures this. The preview sits on the window
    // overlay rather than this view, so it is deleted explicitly.
    stopScreenshotObservation();
    if (screenshotView)
        screenshotView->removeFromSuperviewAndDelete();
}

void HaveShareViewController::setEnableScreenshot(bool enable, const QString& liveId, const QString& shareImageStr)
{
    // Disabling leaves an active observation in place; only stopScreenshotObservation or the
    // destructor ends it.
    if (!enable)
        return;
    live_id = liveId;
    imageURLStr = shareImageStr;
    // The live id and image address are refreshed on every enabling call, but m_observing lets the
    // observer be added at most once.
    if (m_observing)
        return;
    m_observing = true;
    kit::NotificationCenter::defaultCenter().addObserver(this, kit::Application::kUserDidTakeScreenshotNotification,
                                                         [this](const kit::Notification&) { userDidTakeScreenshot(); });
}

void HaveShareViewController::stopScreenshotObservation()
{
    if (!m_observing)
        return;
    m_observing = false;
    kit::NotificationCenter::defaultCenter().removeObserver(this, kit::Application::kUserDidTakeScreenshotNotification);
}

void HaveShareViewController::userDidTakeScreenshot()
{
    // A new screenshot replaces any preview and share sheet still on show.
    if (screenshotView)
        screenshotView->removeFromSuperviewAndDelete();
    removeShareView();
    kit::Window* window = kit::Window::keyWindow();
    if (!window)
        return;
    // The capture comes first, so the preview does not show itself.
    const QImage picture = imageWithScreenshot();
    // The preview covers the whole screen from the origin, sized by the window's screen size.
    auto* preview = new ScreenShotView(QRectF(QPointF(0, 0), window->screenSize()));
    preview->setDelegate(this);
    preview->screenshotImageView->setImage(picture);
    window->addOverlay(preview);
    screenshotView = preview;
}

QByteArray HaveShareViewController::dataWithScreenshotInPNGFormat() const
{
    const QImage image = imageWithScreenshot();
    // With no key window the image is null, and the result is an empty byte array rather than PNG
    // data.
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

QImage HaveShareViewController::imageWithScreenshot() const
{
    kit::Window* window = kit::Window::keyWindow();
    if (!window)
        return {};
    // Rendering at the screen scale and giving the image the same device pixel ratio keeps its
    // logical size equal to the screen while holding full-resolution pixels.
    const qreal scale = kit::Application::shared().screenScale();
    QImage image = window->renderToImage(scale);
    image.setDevicePixelRatio(scale);
    return image;
}

QImage HaveShareViewController::pb_takeSnapshot()
{
    return ImageHelpers::screenShoot(view());
}

void HaveShareViewController::automaticScreenshotWithImageView(kit::ImageView*)
{
    // The snapshot is taken before the image view is added, so it does not contain itself. It
    // stays hidden and is only kept in screenshotImageView.
    auto* snapshot = new kit::ImageView(view()->frame());
    snapshot->setHidden(true);
    snapshot->setImage(pb_takeSnapshot());
    view()->addSubview(snapshot);
    view()->bringSubviewToFront(snapshot);
    screenshotImageView = snapshot;
}

void HaveShareViewController::shareMyScreenshotImageView(kit::ImageView*)
{
    // The preview is hidden rather than deleted, so the sheet's close or share path can remove it
    // along with the sheet.
    if (screenshotView)
        screenshotView->setHidden(true);
    presentShareSheet(true);
}

void HaveShareViewController::presentShareSheet(bool withPreview)
{
    removeShareView();
    const QRectF frame = view()->frame();
    auto* sheet = new ShareView(frame);
    shareView = sheet;
    // The closures outlive this call, so the controller and the sheet are both held by QPointer
    // and checked before use.
    const QPointer<HaveShareViewController> self(this);
    const QPointer<ShareView> guard(sheet);
    // This is the off-screen point the panel slides back to: centred horizontally, one sheet
    // height below the bottom edge.
    const QPointF away(frame.width() / 2, frame.height() + ShareView::kSheetHeight);
    // Closing without a share slides the sheet away (and takes the hidden preview with it).
    const auto close = [self, guard, away, withPreview](kit::View* moved) {
        // The sheet is deleted in the dismiss completion callback, and only if it still exists at
        // that point.
        ViewAnimator::dismiss(moved, away, [guard](kit::View*) {
            if (guard)
                guard->removeFromSuperviewAndDelete();
        });
        if (self && withPreview)
            self->removeScreenShotView();
    };
    // A tap on the mask moves the whole sheet, whereas the cancel action moves only its
    // shareContentView.
    sheet->maskView->addGestureRecognizer(new kit::TapGestureRecognizer([guard, close](kit::GestureRecognizer*) {
        if (guard)
            close(guard);
    }));
    sheet->removeShareViewAction = [close](ShareView* sender) { close(sender->shareContentView); };
    sheet->shareTypeAction = [self, withPreview](ShareView*, int type) {
        if (!self)
            return;
        // Shares the stored image address and live id, not the captured screenshot.
        shareRoom(self->imageURLStr, type, self->live_id);
        if (withPreview)
            self->removeScreenShotView();
        self->removeShareView();
    };
    slideInShareSheet(sheet);
}

void HaveShareViewController::shareRoom(const QString& image, int shareType, const QString& liveId)
{
    QString text;
    QString title;
    const ConfigModel* config = DataCenter::sharedInstance()->configModel();
    // Without a loaded config, text and title stay empty and the share still goes out.
    if (config && config->common_config) {
        text = config->common_config->share_msg;
        title = config->common_config->share_title;
    }
    DWQNUpLoad::uploadShareWithImage(image, shareType, text, title, liveId);
}

void HaveShareViewController::slideInShareSheet(ShareView* sheet)
{
    const QRectF frame = view()->frame();
    const qreal h = sheet->shareContentView->frame().height();
    // The panel starts a full height below the bottom and ends with its centre half a height above
    // it, so its bottom edge rests on the screen's bottom. For example, with frame height 800 and
    // panel 200, the centre moves from y 1000 to y 700.
    ViewAnimator::showUpWithShareView(sheet->shareContentView, QPointF(frame.width() / 2, frame.height() + h),
                                      QPointF(frame.width() / 2, frame.height() - h / 2));
    view()->addSubview(sheet);
}

void HaveShareViewController::removeScreenShotView()
{
    if (screenshotView)
        screenshotView->removeFromSuperviewAndDelete();
}

void HaveShareViewController::removeShareView()
{
    if (shareView)
        shareView->removeFromSuperviewAndDelete();
}
