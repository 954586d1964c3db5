/*
 * Draws the oldest daily check-in panel in code and drives its sign-in. The constructor builds
 * fixed subviews and places them at once. requestSignIn creates the scene model on first use and
 * watches its request. A successful reply runs signedIn, which pops a signed copy over the window,
 * stores the time and switches this panel to its signed look. tapAction removes the pop-up's
 * layer, whether a tap or the timer triggers it first.
 */
#include "Home/DWsigninView.h"

#include "Http/SiginRequest.h"
#include "Http/SiginSceneModel.h"
#include "Utils/AppColor.h"
#include "Utils/Tools.h"

#include "kit/Button.h"
#include "kit/Clock.h"
#include "kit/Font.h"
#include "kit/GestureRecognizer.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/UserDefaults.h"
#include "kit/Window.h"

#include <QDateTime>

namespace DWsigninViewDetail {
const QColor kOrange(255, 152, 48);
constexpr qreal kHeadingHeight = 40;
constexpr qreal kButtonHeight = 36;
constexpr qreal kButtonWidth = 140;
constexpr qreal kDaySide = 80;
constexpr qreal kGiftSide = 44;
constexpr qreal kBadgeHeight = 30;
} // namespace DWsigninViewDetail

DWsigninView::DWsigninView(const QRectF& frame, kit::View* superview) : kit::View(frame, superview)
{
    using namespace DWsigninViewDetail;
    setBackgroundColor(QColor(229, 247, 249));
    setCornerRadius(8, true);

    m_heading = new kit::Label(QRectF(), this);
    m_heading->setBackgroundColor(kOrange);
    m_heading->setText(kHeading);
    m_heading->setTextColor(Qt::white);
    m_heading->setFont(kit::Font::boldSystemFont(17));
    m_heading->setTextAlignment(kit::TextAlignment::Center);

    // Only the sizes matter here; layoutSubviews sets the positions.
    oneImage = new kit::ImageView(QRectF(0, 0, kDaySide, kDaySide), this);
    oneImage->setImageNamed(QStringLiteral("signIn-gold"));
    oneImage->setContentMode(kit::ContentMode::ScaleAspectFit);
    giftImage = new kit::ImageView(QRectF(0, 0, kGiftSide, kGiftSide), this);
    giftImage->setImageNamed(QStringLiteral("signInAnimate-box3"));
    giftImage->setContentMode(kit::ContentMode::ScaleAspectFit);

    addZuanShiView = new kit::View(QRectF(), this);
    addZuanShiView->setBackgroundColor(Qt::white);
    // The reward badge stays hidden until showSigned reveals it.
    addZuanShiView->setHidden(true);
    zuanshiNumLabel = new kit::Label(QRectF(), addZuanShiView);
    zuanshiNumLabel->setTextAlignment(kit::TextAlignment::Center);
    zuanshiNumLabel->setFont(kit::Font::boldSystemFont(15));
    zuanshiNumLabel->setTextColor(kOrange);

    signin_btn = new kit::Button(QRectF(), this);
    signin_btn->setBackgroundColor(kOrange);
    signin_btn->setCornerRadius(kButtonHeight / 2, true);
    signin_btn->setTitle(kButtonTitle);
    signin_btn->setTitleColor(Qt::white);
    signin_btn->titleLabel()->setFont(kit::Font::boldSystemFont(16));
    // clcikBtn is empty, so tapping this button starts nothing; the owner must call requestSignIn
    // itself.
    signin_btn->addTarget(kit::ControlEventTouchUpInside, [this](kit::Button*) { clcikBtn(); }, this);
    // Lays out straight away, so the default 260 x 240 frame has its parts placed without waiting
    // for a layout pass.
    layoutSubviews();
}

void DWsigninView::layoutSubviews()
{
    using namespace DWsigninViewDetail;
    kit::View::layoutSubviews();
    const qreal w = width(), h = height();
    m_heading->setFrame(QRectF(0, 0, w, kHeadingHeight));
    const qreal rowTop = kHeadingHeight + 14;
    // The day picture, a 12-point gap and the gift are centred as one row. For w = 260 the row is
    // 80 + 12 + 44 = 136 wide, so the day picture starts at 62 and the gift at 154, lowered (80 -
    // 44) / 2 = 18 to share the day picture's middle.
    const qreal pair = kDaySide + 12 + kGiftSide;
    oneImage->setFrame(QRectF((w - pair) / 2, rowTop, kDaySide, kDaySide));
    giftImage->setFrame(QRectF(oneImage->frame().right() + 12, rowTop + (kDaySide - kGiftSide) / 2, kGiftSide, kGiftSide));
    // The badge is 120 wide, centred, 8 points under the day picture (y = 54 + 80 + 8 = 142).
    addZuanShiView->setFrame(QRectF((w - 120) / 2, rowTop + kDaySide + 8, 120, kBadgeHeight));
    zuanshiNumLabel->setFrame(addZuanShiView->bounds());
    // The button sits 14 points above the bottom: with h = 240 that is y = 190.
    signin_btn->setFrame(QRectF((w - kButtonWidth) / 2, h - kButtonHeight - 14, kButtonWidth, kButtonHeight));
}

void DWsigninView::requestSignIn()
{
    // The model and its observer are created once, so repeated calls reuse one request and do not
    // stack observers.
    if (!m_sceneModel) {
        m_sceneModel = KXSceneModel::SceneModel<SiginSceneModel>(this);
        SiginRequest* request = m_sceneModel->siginRequest;
        // This fires on every state change; signedIn runs only for a succeeded request.
        request->state.observe(this, [this, request](const QString&) {
            // Only an accepted check counts: a refused one is announced by the request path.
            if (request->succeed())
                signedIn(*request->output);
        });
    }
    // Sets the request up as the recheck call before every start, on the same request object.
    m_sceneModel->siginRequest->setRecheck();
    m_sceneModel->siginRequest->startRequest();
}

void DWsigninView::signedIn(const QJsonObject& reply)
{
    // The pop-up comes first, then the stored time, then this panel's own signed look.
    showSignIn(reply);
    // Stores the current local time as ISO 8601 text.
    kit::UserDefaults::standard().setObject(QDateTime::currentDateTime().toString(Qt::ISODate), kSignTimeKey);
    showSigned(reply.value(QStringLiteral("points")));
}

void DWsigninView::showSigned(const QJsonValue& points)
{
    signin_btn->setBackgroundImage(kit::ImageCache::imageNamed(kSignedButtonImage));
    signin_btn->setEnabled(false);
    addZuanShiView->setHidden(false);
    // A string value is shown as it stands; any other value is read as an integer. A missing
    // "points" becomes 0, giving "金币+0".
    const QString text = points.isString() ? points.toString() : QString::number(points.toVariant().toLongLong());
    zuanshiNumLabel->setText(kPointsFormat.arg(text));
    oneImage->setImageNamed(kSignedDayImage);
}

kit::View* DWsigninView::showSignIn(const QJsonObject& reply)
{
    // Falls back to the key window when this panel is not in a window itself; with neither,
    // nothing is shown.
    kit::Window* window = this->window() ? this->window() : kit::Window::keyWindow();
    if (!window)
        return nullptr;
    auto* layer = new kit::View(window->bounds(), window);
    layer->setBackgroundColor(QColor(0, 0, 0, 128));
    // Prefers the layout named kLayoutName and falls back to a code-built panel when the loader
    // returns nothing or another type.
    auto* copy = qobject_cast<DWsigninView*>(Tools::loadFirstNibWithName(kLayoutName));
    if (!copy)
        copy = new DWsigninView;
    layer->addSubview(copy);
    copy->setCenter(layer->bounds().center());
    copy->signin_btn->setBackgroundImage(kit::ImageCache::imageNamed(kSignedButtonImage));
    copy->signin_btn->setEnabled(false);
    copy->addZuanShiView->setHidden(false);
    copy->addZuanShiView->setCornerRadius(8, true);
    // Only the copy gets the rounded orange border around its badge.
    copy->addZuanShiView->setBorder(QColor(255, 152, 48), 3);
    copy->showSigned(reply.value(QStringLiteral("points")));
    // The tap and the timer hold the layer weakly, so whichever comes after the layer is gone does
    // nothing.
    const QPointer<kit::View> held(layer);
    layer->addGestureRecognizer(new kit::TapGestureRecognizer([held](kit::GestureRecognizer*) {
        if (held)
            tapAction(held);
    }));
    // Dismisses the layer on its own after kShowMs (1000 ms) if no tap came first.
    kit::Clock::shared().afterDelay(layer, kShowMs, [held] {
        if (held)
            tapAction(held);
    });
    return layer;
}

void DWsigninView::tapAction(kit::View* layer)
{
    // The "dismissing" flag makes a second call a no-op: a tap followed by the timer fades the
    // layer only once.
    if (!layer || layer->property("dismissing").toBool())
        return;
    layer->setProperty("dismissing", true);
    const QPointer<kit::View> held(layer);
    // Fades over kFadeSeconds (0.3 s), then removes the layer and schedules its deletion; the weak
    // pointer guards against a layer already destroyed mid-animation.
    kit::View::animate(kFadeSeconds, [held] {
        if (held)
            held->setAlpha(0);
    }, [held](bool) {
        if (held) {
            held->removeFromSuperview();
            held->deleteLater();
        }
    });
}
