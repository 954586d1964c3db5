#pragma once
#include "kit/View.h"

#include <QPointer>
#include <QString>

// A full-size container with a dimming black backdrop in which a pop-up is shown modally. The container
// takes every touch that misses the pop-up, so nothing behind it reacts and a tap on the backdrop does
// nothing; only the pop-up's own controls close it.
class AlertContainerView : public kit::View {
    Q_OBJECT
public:
    static inline const QString kOpacity = QStringLiteral("opacity");
    static constexpr double kFadeSeconds = 0.5;
    static constexpr double kDimAlpha = 0.6;

    // A container with the host's bounds on top of the host's subviews, a backdrop fading in to 0.6 over
    // 0.5 s, and view added on top of the backdrop keeping its frame. nullptr without a host.
    static AlertContainerView* showView(kit::View* view, kit::View* inView);
    // Fades the backdrop out over 0.5 s; then the container removes itself (with the shown view) from its
    // host and is deleted. Nothing for a missing container.
    static void dismiss(AlertContainerView* container);

    explicit AlertContainerView(const QRectF& frame);

    // The black backdrop filling the container.
    kit::View* backgroundView() const { return m_backgroundView; }

    bool blocksAncestorTaps() const override { return true; }
    void touchesBegan(const kit::Touch&) override {}
    void touchesMoved(const kit::Touch&) override {}
    void touchesEnded(const kit::Touch&) override {}
    void touchesCancelled(const kit::Touch&) override {}

private:
    QPointer<kit::View> m_backgroundView;
    bool m_dismissing = false;
};
