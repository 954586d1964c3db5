#pragma once
#include "kit/View.h"

#include <QString>

namespace kit {

class ActivityIndicator;
class Label;

// A progress HUD over a view: a dark rounded panel in the middle with a spinner, a progress ring or an
// icon, and a text; or a text alone (a toast) that hides itself after a while. A view has at most one HUD:
// showing again on the same view updates the HUD it has. While shown the HUD takes the touches of its view
// (toasts let them through). Hiding fades it out (0.3 s) and then deletes it; a HUD hidden earlier than
// the minimum display time after it was shown stays until that time has passed.
class Hud : public View {
    Q_OBJECT
public:
    enum class Mode { Indeterminate, Determinate, Text, Info, Success, Error };
    static constexpr qreal kFadeSeconds = 0.3;
    static constexpr qreal kToastSeconds = 2.0;

    // Shows (or updates) the HUD of host.
    static Hud* show(View* host, const QString& text = QString(), Mode mode = Mode::Indeterminate);
    // A text-only toast (or an icon with a text) that hides itself after seconds.
    static Hud* showText(View* host, const QString& text, qreal seconds = kToastSeconds);
    static Hud* showIcon(View* host, Mode icon, const QString& text, qreal seconds = kToastSeconds);
    // The HUD shown on host (nullptr when none, or when it is fading out).
    static Hud* forView(View* host);
    // Hides the HUD of host; false when it has none.
    static bool hideFor(View* host, bool animated = true);

    // Minimum time a HUD stays once shown, for every HUD (seconds, 0 by default).
    static qreal minimumDisplayTime();
    static void setMinimumDisplayTime(qreal seconds);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    QString text() const;
    void setText(const QString& text);
    // 0 to 1, drawn as a ring in the Determinate mode.
    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);
    // Hides after seconds (0: now).
    void hide(bool animated = true, qreal afterSeconds = 0);
    bool isHiding() const { return m_hiding; }

    // Where the panel sits: in the middle of the HUD's view (by default), or, centred in the window, at the
    // window's centre, where the window's own HUD and its alerts show, as long as that lies on the view.
    bool isCentredInWindow() const { return m_centredInWindow; }
    void setCentredInWindow(bool centred);

    View* panel() const { return m_panel; }
    Label* label() const { return m_label; }
    ActivityIndicator* indicator() const { return m_indicator; }

    void layoutSubviews() override;

private:
    explicit Hud(View* host);
    void reveal();
    void scheduleHide(qreal afterSeconds, bool animated);
    void finishHide(bool animated);

    Mode m_mode = Mode::Indeterminate;
    qreal m_progress = 0;
    View* m_panel = nullptr;
    Label* m_label = nullptr;
    ActivityIndicator* m_indicator = nullptr;
    qint64 m_shownAt = 0;
    int m_hideCall = 0;
    bool m_hiding = false;
    bool m_centredInWindow = false;
};

} // namespace kit
