#pragma once
#include "kit/View.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>

namespace kit {

class Button;
class Label;

// A choice of actions sliding up from the bottom of the key window over a dimmed screen: an optional
// title (wrapped over as many lines as it needs), the buttons (a destructive one in red) and a separate
// cancel button at the bottom. Until it has slid in and been in full view for a moment (kPromptReadingMs) it
// takes every touch and no button hears one. A tap on a button runs onButtonClicked with its index and
// slides the sheet away, taking the touches that land on it meanwhile; it is deleted afterwards.
class ActionSheet : public View {
    Q_OBJECT
public:
    enum class Style { Default, BlackTranslucent, BlackOpaque };
    static constexpr qreal kAnimationSeconds = 0.3;

    // Indexes: the destructive button first (when given), then the others, then the cancel button.
    ActionSheet(const QString& title, const QString& cancelButtonTitle = QString(),
                const QString& destructiveButtonTitle = QString(), const QStringList& otherButtonTitles = {});
    ~ActionSheet() override;

    QString title() const { return m_title; }
    int addButton(const QString& title);
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    QString buttonTitle(int index) const { return m_buttonTitles.value(index); }
    int cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(int index);
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    void setDestructiveButtonIndex(int index);
    Style style() const { return m_style; }
    void setStyle(Style style);

    std::function<void(ActionSheet* sheet, int buttonIndex)> onButtonClicked;

    // Shows over the key window (the view only names where it was asked from).
    void showInView(View* view);
    bool isVisible() const { return s_visible == this; }
    void tapButton(int index);
    void dismissWithClickedButtonIndex(int index, bool animated);
    static ActionSheet* visibleSheet() { return s_visible; }

    Button* buttonAt(int index) const { return m_buttons.value(index); }
    Label* titleLabel() const { return m_titleLabel; }

    void layoutSubviews() override;

private:
    void build();

    QString m_title;
    QStringList m_buttonTitles;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    Style m_style = Style::Default;
    bool m_dismissed = false;
    View* m_panel = nullptr;
    View* m_group = nullptr;
    Label* m_titleLabel = nullptr;
    QList<Button*> m_buttons;
    QList<View*> m_lines;

    static inline QPointer<ActionSheet> s_visible;
};

} // namespace kit
