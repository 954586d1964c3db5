/*
 * Subscribes to the default notification center's keyboard notifications and turns each will-show,
 * frame change and will-hide into a call of the matching closure inside a view animation. The last
 * notification's details live in a YBTKeyboardInfo that is made on demand and dropped on did-hide,
 * and the count of appear calls resets on each disappear.
 */
#include "App/Views/YBTKeyboard.h"

#include "kit/Application.h"
#include "kit/Keyboard.h"
#include "kit/NotificationCenter.h"
#include "kit/View.h"

namespace YBTKeyboardDetail {

bool inBackground()
{
    return kit::Application::shared().applicationState() == kit::Application::State::Background;
}

// The keyboard's curve as animation options; curves the views do not know animate ease in and out.
kit::View::AnimationOptions curveOptions(unsigned curve)
{
    // Curves 0 to 3 are shifted left 16 bits into the options, so 2 becomes 0x20000; any larger
    // value falls back to ease in and out.
    return curve <= 3 ? kit::View::AnimationOptions(curve << 16) : kit::View::AnimationOptionCurveEaseInOut;
}

} // namespace YBTKeyboardDetail

YBTKeyboard::YBTKeyboard(QObject* parent) : QObject(parent)
{
    auto& center = kit::NotificationCenter::defaultCenter();
    keyboardObserver = &center;
    center.addObserver(this, kit::Keyboard::kWillShowNotification, [this](const kit::Notification& n) {
        handle(n, YBTKeyboardInfo::Appear);
    });
    center.addObserver(this, kit::Keyboard::kWillChangeFrameNotification, [this](const kit::Notification& n) {
        // Frame changes count only while the last action was an appearance; after did-hide has
        // dropped the info, keyboardInfo() makes a fresh one whose action defaults to Appear, so a
        // frame change then counts too.
        if (keyboardInfo()->action == YBTKeyboardInfo::Appear)
            handle(n, YBTKeyboardInfo::Appear);
    });
    center.addObserver(this, kit::Keyboard::kWillHideNotification, [this](const kit::Notification& n) {
        handle(n, YBTKeyboardInfo::Disappear);
    });
    center.addObserver(this, kit::Keyboard::kDidHideNotification, [this](const kit::Notification&) {
        keyboardDidHide();
    });
}

YBTKeyboard::~YBTKeyboard()
{
    kit::NotificationCenter::defaultCenter().removeObserver(this);
}

YBTKeyboardInfo* YBTKeyboard::keyboardInfo()
{
    if (!m_info)
        m_info = std::make_unique<YBTKeyboardInfo>();
    return m_info.get();
}

void YBTKeyboard::keyboardDidHide()
{
    // In the background the info is kept, in step with handle(), which ignores notifications then.
    if (YBTKeyboardDetail::inBackground())
        return;
    m_info.reset();
}

void YBTKeyboard::handle(const kit::Notification& notification, unsigned action)
{
    if (YBTKeyboardDetail::inBackground())
        return;
    const QVariantMap& user = notification.userInfo;
    const double duration = user.value(kit::Keyboard::kAnimationDurationKey).toDouble();
    const unsigned curve = user.value(kit::Keyboard::kAnimationCurveKey).toUInt();
    const QRectF begin = user.value(kit::Keyboard::kFrameBeginKey).toRectF();
    const QRectF end = user.value(kit::Keyboard::kFrameEndKey).toRectF();

    YBTKeyboardInfo* info = keyboardInfo();
    // Worked out before the info is overwritten: the first appearance after a reset compares
    // against an empty frame, so a keyboard 300 high gives an increment of 300.
    const double increment = end.height() - info->frameEnd.height();
    const bool same = action == info->action;
    info->action = action;
    info->animationDuration = duration;
    info->animationCurve = curve;
    info->frameBegin = begin;
    info->frameEnd = end;
    info->keyboardHeight = end.height();
    info->heightIncrement = increment;
    info->isSameAction = same;
    // The info is updated even when nothing animates: a repeated frame change to the same 340
    // height returns here, while a change to 380 runs the appear closure with increment 40.
    if (same && increment == 0)
        return;

    const double height = end.height();
    kit::View::animate(duration, [this, action, height, increment] {
        if (action == YBTKeyboardInfo::Disappear) {
            if (animateWhenKeyboardDisappear) {
                // Calling a copy keeps the callable alive even if it reassigns or clears
                // animateWhenKeyboardDisappear while it runs.
                const DisappearBlock block = animateWhenKeyboardDisappear;
                block(height);
            }
            m_appearPostIndex = 0;
        } else {
            if (animateWhenKeyboardAppear) {
                const AppearBlock block = animateWhenKeyboardAppear;
                block(m_appearPostIndex, height, increment);
            }
            ++m_appearPostIndex;
        }
    }, {}, 0, kit::View::AnimationOptionBeginFromCurrentState | YBTKeyboardDetail::curveOptions(curve));
}
