#pragma once
#include "kit/View.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>

namespace kit {

class Button;
class Label;
class TextField;

// The system alert: a title, a message, buttons and, by style, one or two text fields, in a box in the
// middle of the key window over a dimmed screen. Alerts show one at a time: show() while another is up
// queues the alert until those before it are gone. A button tap runs onButtonClicked with the button's
// index and dismisses the alert, which is deleted after its fade-out; while it fades it still takes the
// touches that land on it, so a repeated tap reaches neither its buttons again nor the screen beneath.
class AlertView : public View {
    Q_OBJECT
public:
    enum class Style { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };
    static constexpr qreal kWidth = 270;
    static constexpr qreal kAnimationSeconds = 0.2;

    // The cancel button (when given) has index 0 and the others follow in order.
    AlertView(const QString& title, const QString& message, const QString& cancelButtonTitle = QString(),
              const QStringList& otherButtonTitles = {});
    ~AlertView() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString message() const { return m_message; }
    void setMessage(const QString& message);

    // Index of the new button.
    int addButton(const QString& title);
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    QString buttonTitle(int index) const { return m_buttonTitles.value(index); }
    int cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(int index);
    int firstOtherButtonIndex() const;

    Style alertViewStyle() const { return m_style; }
    void setAlertViewStyle(Style style);
    // 0 for the single field, 0 (login) and 1 (password) for the login style; nullptr otherwise.
    TextField* textFieldAtIndex(int index) const;

    // Runs with this alert and the tapped button's index (0 is the first button).
    std::function<void(AlertView* alert, int buttonIndex)> onButtonClicked;

    void show();
    bool isVisible() const { return s_visible == this; }
    // The user's tap on a button: onButtonClicked, then dismissal.
    void tapButton(int index);
    // Dismisses as if the button had been tapped.
    void dismissWithClickedButtonIndex(int index, bool animated);

    // The alert on screen now (nullptr when none) and the number waiting behind it.
    static AlertView* visibleAlert() { return s_visible; }
    static int queuedCount();

    Label* titleLabel() const { return m_titleLabel; }
    Label* messageLabel() const { return m_messageLabel; }
    Button* buttonAt(int index) const { return m_buttons.value(index); }
    View* box() const { return m_box; }

    void layoutSubviews() override;

private:
    void build();
    void present();
    static void showNext();

    QString m_title, m_message;
    QStringList m_buttonTitles;
    int m_cancelIndex = -1;
    Style m_style = Style::Default;
    bool m_dismissed = false;

    View* m_box = nullptr;
    Label* m_titleLabel = nullptr;
    Label* m_messageLabel = nullptr;
    QList<TextField*> m_fields;
    QList<Button*> m_buttons;
    QList<View*> m_lines;

    static inline QPointer<AlertView> s_visible;
    static QList<QPointer<AlertView>>& queue();
};

} // namespace kit
