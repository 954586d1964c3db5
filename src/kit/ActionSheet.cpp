/*
 * The constructor builds a fixed tree: a panel holding a rounded, clipping group for the title and
 * ordinary buttons. build() recreates every button and separator whenever titles, indexes or style
 * change, then lays out at once. layoutSubviews() stacks the group from the top with the cancel
 * button below it, and pins the panel to the sheet's bottom. s_visible holds the sheet on screen:
 * showInView() claims it, and dismissal releases it, runs onButtonClicked, and removes and deletes
 * the sheet.
 */
#include "kit/ActionSheet.h"

#include "kit/Button.h"
#include "kit/ButtonList.h"
#include "kit/Font.h"
#include "kit/Label.h"
#include "kit/Log.h"
#include "kit/Window.h"

namespace kit {

namespace ActionSheetDetail {
constexpr qreal kMargin = 8;
constexpr qreal kButtonHeight = 57;
constexpr qreal kTitleHeight = 44;
constexpr qreal kTitleInset = 14;
} // namespace ActionSheetDetail

ActionSheet::ActionSheet(const QString& title, const QString& cancelButtonTitle,
                         const QString& destructiveButtonTitle, const QStringList& otherButtonTitles)
    : m_title(title)
{
    setBackgroundColor(QColor(0, 0, 0, 102));
    if (!destructiveButtonTitle.isEmpty()) {
        m_buttonTitles.append(destructiveButtonTitle);
        m_destructiveIndex = 0;
    }
    m_buttonTitles.append(otherButtonTitles);
    if (!cancelButtonTitle.isEmpty()) {
        m_buttonTitles.append(cancelButtonTitle);
        // Example: a destructive title, two others and a cancel title give indexes 0 to 3, with
        // cancel at 3.
        m_cancelIndex = int(m_buttonTitles.size()) - 1;
    }
    m_panel = new View();
    addSubview(m_panel);
    m_group = new View();
    m_group->setCornerRadius(13);
    m_group->setClipsToBounds(true);
    m_panel->addSubview(m_group);
    m_titleLabel = new Label();
    m_titleLabel->setFont(Font::systemFont(13));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setNumberOfLines(0);
    m_group->addSubview(m_titleLabel);
    build();
}

ActionSheet::~ActionSheet() = default;

int ActionSheet::addButton(const QString& title)
{
    // Added after the cancel button: with cancel at 2 the new button gets 3, and cancel keeps its
    // place at the bottom.
    m_buttonTitles.append(title);
    build();
    return int(m_buttonTitles.size()) - 1;
}

void ActionSheet::setCancelButtonIndex(int index)
{
    m_cancelIndex = index >= 0 && index < m_buttonTitles.size() ? index : -1;
    build();
}

void ActionSheet::setDestructiveButtonIndex(int index)
{
    m_destructiveIndex = index >= 0 && index < m_buttonTitles.size() ? index : -1;
    build();
}

void ActionSheet::setStyle(Style style)
{
    m_style = style;
    build();
}

void ActionSheet::build()
{
    const bool dark = m_style != Style::Default;
    // Any style but Default is dark, and only BlackOpaque makes the face fully opaque.
    const QColor face = dark ? QColor(40, 40, 40, m_style == Style::BlackOpaque ? 255 : 235) : QColor(248, 248, 248, 245);
    const QColor text = dark ? QColor(Qt::white) : QColor(0, 122, 255);
    m_group->setBackgroundColor(face);
    m_titleLabel->setText(m_title);
    m_titleLabel->setTextColor(dark ? QColor(200, 200, 200) : QColor(143, 143, 143));
    ButtonList::discard(m_buttons);
    ButtonList::discard(m_lines);
    for (int i = 0; i < m_buttonTitles.size(); ++i) {
        Button* b = ButtonList::tapButton(this, i, m_buttonTitles[i]);
        b->setTitleColor(i == m_destructiveIndex ? QColor(255, 59, 48) : text);
        b->titleLabel()->setFont(i == m_cancelIndex ? Font::boldSystemFont(20) : Font::systemFont(20));
        // The cancel button sits in the panel outside the group, so it needs its own face and
        // corners.
        if (i == m_cancelIndex) {
            b->setBackgroundColor(face);
            b->setCornerRadius(13);
            m_panel->addSubview(b);
        } else {
            m_group->addSubview(b);
        }
        m_buttons.append(b);
        // Each button, the cancel one included, gets a separator, so m_lines[i] matches
        // m_buttons[i]; layout hides the cancel one.
        View* line = ButtonList::separator(QColor(0, 0, 0, 50));
        m_group->addSubview(line);
        m_lines.append(line);
    }
    // Laid out at once, so showInView() reads the final panel frame.
    setNeedsLayout();
    layoutIfNeeded();
}

void ActionSheet::layoutSubviews()
{
    using namespace ActionSheetDetail;
    if (View* s = superview())
        setFrame(s->bounds());
    const QRectF b = bounds();
    const qreal w = b.width() - 2 * kMargin;
    qreal y = 0;
    const bool hasTitle = !m_title.isEmpty();
    m_titleLabel->setHidden(!hasTitle);
    if (hasTitle) {
        // A long title wraps, and the title's part grows to hold it.
        const qreal textWidth = qMax<qreal>(1, w - 2 * kTitleInset);
        // Example: a title needing 40 points gets 40 + 28 = 68, while a single short line stays at
        // 44.
        const qreal height = qMax(kTitleHeight, m_titleLabel->sizeThatFits(QSizeF(textWidth, 0)).height() + 2 * kTitleInset);
        m_titleLabel->setFrame(QRectF(kTitleInset, 0, textWidth, height));
        y = height;
    }
    int shown = 0;
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (i == m_cancelIndex) {
            m_lines[i]->setHidden(true);
            continue;
        }
        // Without a title, the first button has nothing above it to separate from.
        m_lines[i]->setHidden(!hasTitle && shown == 0);
        m_lines[i]->setFrame(QRectF(0, y, w, 0.5));
        m_buttons[i]->setFrame(QRectF(0, y, w, kButtonHeight));
        y += kButtonHeight;
        ++shown;
    }
    m_group->setFrame(QRectF(0, 0, w, y));
    m_group->setHidden(y == 0);
    qreal total = y;
    if (m_cancelIndex >= 0 && m_cancelIndex < m_buttons.size()) {
        // With no title and no other button, the cancel button rises to the panel's top.
        const qreal top = y > 0 ? y + kMargin : 0;
        m_buttons[m_cancelIndex]->setFrame(QRectF(0, top, w, kButtonHeight));
        total = top + kButtonHeight;
    }
    // Example: a sheet 800 high with a total of 171 puts the panel at 800 - 171 - 8 = 621.
    m_panel->setFrame(QRectF(kMargin, b.height() - total - kMargin, w, total));
}

void ActionSheet::showInView(View*)
{
    if (m_dismissed || isVisible())
        return;
    // One sheet at a time: the one on screen goes first, without animation, and its
    // onButtonClicked gets its cancel index, or -1 when it has none.
    if (s_visible)
        s_visible->dismissWithClickedButtonIndex(s_visible->cancelButtonIndex(), false);
    s_visible = this;
    if (Window* w = Window::keyWindow()) {
        w->addOverlay(this);
        setFrame(w->bounds());
    } else {
        logWarning(QStringLiteral("ActionSheet | show | no key window"));
    }
    layoutIfNeeded();
    holdTouchesWhileOpening(qint64(kAnimationSeconds * 1000) + kPromptReadingMs);
    const QRectF final = m_panel->frame();
    setAlpha(0);
    // The panel starts just below the sheet's bottom edge, with the sheet fully transparent.
    m_panel->setFrame(final.translated(0, final.height() + ActionSheetDetail::kMargin));
    View::animate(kAnimationSeconds, [this, final] {
        setAlpha(1);
        m_panel->setFrame(final);
    });
}

void ActionSheet::tapButton(int index)
{
    dismissWithClickedButtonIndex(index, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool animated)
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    const bool wasVisible = isVisible();
    // s_visible is cleared only when it is this sheet; another sheet may be the one on screen.
    if (wasVisible)
        s_visible = nullptr;
    QPointer<ActionSheet> self(this);
    if (onButtonClicked)
        onButtonClicked(this, index);
    // onButtonClicked may have deleted the sheet.
    if (!self)
        return;
    auto done = [self](bool) {
        if (!self)
            return;
        self->removeFromSuperview();
        self->deleteLater();
    };
    // Without a superview there is nothing to slide, so the sheet goes at once.
    if (animated && superview()) {
        holdTouchesWhileClosing();
        const QRectF away = m_panel->frame().translated(0, m_panel->height() + ActionSheetDetail::kMargin);
        View::animate(kAnimationSeconds, [self, away] {
            self->setAlpha(0);
            self->m_panel->setFrame(away);
        }, done);
    } else {
        done(true);
    }
}

} // namespace kit
