#pragma once
#include "kit/View.h"

#include <QString>
#include <functional>

namespace kit {
class Label;
}

// The two-button alert of Tools: a dimmed full-screen mask with a rounded box (corner radius 6), a title, a
// message and up to two buttons (cancel style first, then a destructive-style action). The box comes in
// where it rests, dropping kDropDistance points from above as it fades in, so every frame of its coming,
// the first too, draws it over the middle of the screen, never at the top edge over the navigation bar
// (where a late next frame would leave it standing). Until it has come in and been in full view for a
// moment it takes every touch and no button hears one. A tap on a button runs its closure and closes the
// alert, which takes the touches that land on it until it is gone.
class MessageAlertView : public kit::View {
    Q_OBJECT
public:
    static inline const QString kTag = QStringLiteral("MessageAlertView");
    static inline const QString kCancelTag = QStringLiteral("MessageAlertView.cancel");
    static inline const QString kDoTag = QStringLiteral("MessageAlertView.do");
    static constexpr qreal kSlideSeconds = 0.3;
    static constexpr qreal kDropDistance = 24;

    // Builds the alert and shows it at once over the key window.
    static MessageAlertView* show(const QString& title, const QString& message, const QString& cancelButtonTitle,
                                  std::function<void()> cancelButtonBlock, const QString& doButtonTitle,
                                  std::function<void()> doButtonBlock);

    MessageAlertView(const QSizeF& screen, const QString& title, const QString& message,
                     const QString& cancelButtonTitle, std::function<void()> cancelButtonBlock,
                     const QString& doButtonTitle, std::function<void()> doButtonBlock);

    kit::View* box() const { return m_box; }
    // Runs the closure of a button and closes the alert (what a tap on it does).
    void tapButton(bool cancel);
    void close();

private:
    kit::Label* addButton(const QString& title, const QString& tag, bool destructive, const QRectF& frame);

    kit::View* m_box = nullptr;
    std::function<void()> m_cancelBlock;
    std::function<void()> m_doBlock;
    bool m_closing = false;
};
