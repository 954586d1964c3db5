#pragma once
#include "kit/View.h"

#include <QPointer>
#include <QString>

namespace kit {
class Label;
class ViewController;
}

// The message banner of Tools: a strip at the top of a screen (over its navigation bar) with a title and a
// subtitle, styled by type (0 message, 1 warning, 2 error, 3 success). It slides in, stays for its display
// time and slides out; a tap or an upward swipe dismisses it at once. A new banner replaces the one shown.
class MessageBanner : public kit::View {
    Q_OBJECT
public:
    static inline const QString kTag = QStringLiteral("MessageBanner");
    static constexpr qreal kSlideSeconds = 0.25;

    // Shows a banner on the key window's root screen, or on the screen that root presents.
    static MessageBanner* show(const QString& title, const QString& subTitle, int type, double duration);
    // The banner shown now, or nullptr.
    static MessageBanner* current();
    // The screen a banner goes to (root, or what root presents).
    static kit::ViewController* hostScreen();

    MessageBanner(const QString& title, const QString& subTitle, int type, qreal width);

    QString title() const;
    QString subTitle() const;
    int type() const { return m_type; }
    // Seconds on screen: the given duration, or for 0 a time that grows with the banner's height.
    double displaySeconds() const { return m_displaySeconds; }
    static QColor colorForType(int type);

    // Slides this banner in at the top of host, keeps it for duration seconds (0: the automatic time) and
    // slides it out. Leaves current() alone: the static show() is the one that replaces the banner shown.
    void show(kit::View* host, double duration = 0);
    void dismiss();

private:

    kit::Label* m_title = nullptr;
    kit::Label* m_subTitle = nullptr;
    int m_type = 0;
    double m_displaySeconds = 0;
    int m_timer = 0;
    bool m_dismissing = false;
};
