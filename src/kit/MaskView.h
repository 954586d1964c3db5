#pragma once
#include "kit/View.h"
#include "kit/WeakDelegate.h"

#include <QColor>
#include <QPointer>

namespace kit {

class MaskView;

// Hears a mask close. A delegate that is a QObject is dropped when it is destroyed.
class MaskViewDelegate {
public:
    virtual ~MaskViewDelegate() = default;
    virtual void maskViewWillClose(MaskView* maskView) {}
    virtual void maskViewDidClose(MaskView* maskView) {}
};

// A full-size container that holds one content view over a tinted background. Until it has faded in and
// been in full view for a moment (kPromptReadingMs) it takes every touch, and neither it nor its content
// hears one. A touch outside the content closes it: the delegate hears maskViewWillClose, the mask fades out, leaves its host and is deleted with
// its content, and the delegate hears maskViewDidClose. The content lays itself out inside the mask.
class MaskView : public View {
    Q_OBJECT
public:
    static constexpr qreal kFadeSeconds = 0.25;

    MaskView(View* content, const QColor& tint);

    View* content() const { return m_content; }
    MaskViewDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(MaskViewDelegate* delegate) { m_delegate.set(delegate); }

    // Fills the host and fades in (animated) or appears at once.
    void showInView(View* host, bool animated);
    // Closes as a touch outside does; a second call does nothing.
    void close(bool animated);
    bool isClosing() const { return m_closing; }

    void touchesEnded(const Touch& touch) override;

private:
    QPointer<View> m_content;
    WeakDelegate<MaskViewDelegate> m_delegate;
    bool m_closing = false;
};

} // namespace kit
