/*
 * Shows a modal box built from a title label, a message label, optional text fields and one button
 * per title, over a dimmed view that fills the key window. build() recreates every button and
 * separator from m_buttonTitles whenever the title, message, buttons, cancel index or style
 * change, then lays them out at once. Only one alert is on screen at a time: s_visible points at
 * it, and show() on any other alert appends that alert to a static queue of QPointers. Dismissal
 * runs onButtonClicked, clears s_visible, presents the next live queued alert through showNext,
 * then fades this one out and deletes it.
 */
#include "kit/AlertView.h"

#include "kit/Button.h"
#include "kit/ButtonList.h"
#include "kit/Font.h"
#include "kit/Keyboard.h"
#include "kit/Label.h"
#include "kit/Log.h"
#include "kit/TextField.h"
#include "kit/Window.h"

namespace kit {

namespace AlertViewDetail {
constexpr qreal kButtonHeight = 44;
constexpr qreal kFieldHeight = 29;
constexpr qreal kPadding = 16;
const QColor kButtonColor(0, 122, 255);
const QColor kLineColor(0, 0, 0, 50);
} // namespace AlertViewDetail

QList<QPointer<AlertView>>& AlertView::queue()
{
    // QPointers let a queued alert that is deleted before its turn become a null entry instead of
    // a dangling pointer.
    static QList<QPointer<AlertView>> q;
    return q;
}

int AlertView::queuedCount()
{
    int n = 0;
    // Null entries left by deleted alerts are not counted.
    for (const QPointer<AlertView>& a : queue())
        if (a)
            ++n;
    return n;
}

AlertView::AlertView(const QString& title, const QString& message, const QString& cancelButtonTitle,
                     const QStringList& otherButtonTitles)
    : m_title(title), m_message(message)
{
    // This translucent colour fills the whole view, which layoutSubviews sizes to its superview,
    // so it dims the screen behind the box.
    setBackgroundColor(QColor(0, 0, 0, 102));
    // With an empty cancel title there is no cancel button, m_cancelIndex stays -1, and the other
    // titles start at index 0.
    if (!cancelButtonTitle.isEmpty()) {
        m_buttonTitles.append(cancelButtonTitle);
        m_cancelIndex = 0;
    }
    m_buttonTitles.append(otherButtonTitles);

    m_box = new View();
    m_box->setBackgroundColor(QColor(248, 248, 248)); // opaque: nothing beneath shows through the text
    m_box->setCornerRadius(7);
    m_box->setClipsToBounds(true);
    addSubview(m_box);
    m_titleLabel = new Label();
    m_titleLabel->setFont(Font::boldSystemFont(17));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setNumberOfLines(0);
    m_box->addSubview(m_titleLabel);
    m_messageLabel = new Label();
    m_messageLabel->setFont(Font::systemFont(13));
    m_messageLabel->setTextAlignment(TextAlignment::Center);
    m_messageLabel->setNumberOfLines(0);
    m_box->addSubview(m_messageLabel);
    // Called last, because build sets the texts of both labels.
    build();
}

AlertView::~AlertView()
{
    // Any field still holding focus gives it up, so the keyboard is not left attached to a field
    // being destroyed.
    for (TextField* f : m_fields)
        if (f->isFirstResponder())
            Keyboard::shared().resignFirstResponder(f);
}

void AlertView::setTitle(const QString& title)
{
    m_title = title;
    build();
}

void AlertView::setMessage(const QString& message)
{
    m_message = message;
    build();
}

int AlertView::addButton(const QString& title)
{
    m_buttonTitles.append(title);
    build();
    return int(m_buttonTitles.size()) - 1;
}

void AlertView::setCancelButtonIndex(int index)
{
    // An index outside the buttons, such as 5 with three buttons, means no cancel button rather
    // than a clamped index.
    m_cancelIndex = index >= 0 && index < m_buttonTitles.size() ? index : -1;
    build();
}

int AlertView::firstOtherButtonIndex() const
{
    // With the cancel button at 0 and two others, this returns 1; with no cancel button it returns
    // 0; with no buttons, or only the cancel button, it returns -1.
    for (int i = 0; i < m_buttonTitles.size(); ++i)
        if (i != m_cancelIndex)
            return i;
    return -1;
}

void AlertView::setAlertViewStyle(Style style)
{
    // Setting the current style again keeps the existing fields and whatever has been typed into
    // them.
    if (m_style == style)
        return;
    m_style = style;
    for (TextField* f : m_fields) {
        // A style change removes and deletes the old fields, so their text is lost.
        f->removeFromSuperview();
        f->deleteLater();
    }
    m_fields.clear();
    auto field = [this](bool secure, const QString& placeholder) {
        auto* f = new TextField();
        f->setBorderStyle(TextField::BorderStyle::Line);
        f->setFont(Font::systemFont(13));
        f->setSecureTextEntry(secure);
        f->setPlaceholder(placeholder);
        m_box->addSubview(f);
        m_fields.append(f);
    };
    switch (style) {
    case Style::SecureTextInput: field(true, QString()); break;
    case Style::PlainTextInput: field(false, QString()); break;
    case Style::LoginAndPasswordInput:
        field(false, QStringLiteral("Login"));
        field(true, QStringLiteral("Password"));
        break;
    case Style::Default: break;
    }
    build();
}

TextField* AlertView::textFieldAtIndex(int index) const
{
    // QList::value gives nullptr for an out-of-range index.
    return m_fields.value(index);
}

void AlertView::build()
{
    m_titleLabel->setText(m_title);
    m_messageLabel->setText(m_message);
    // The old buttons and separators are handed to ButtonList::discard before new ones are made.
    ButtonList::discard(m_buttons);
    ButtonList::discard(m_lines);
    // Each title gets one button and one separator, stored at the same index; layoutSubviews
    // relies on m_lines[i] belonging to m_buttons[i].
    for (int i = 0; i < m_buttonTitles.size(); ++i) {
        Button* b = ButtonList::tapButton(this, i, m_buttonTitles[i]);
        b->setTitleColor(AlertViewDetail::kButtonColor);
        b->setBackgroundImage(QImage(), ControlStateNormal);
        // The cancel button is the only one in bold.
        b->titleLabel()->setFont(i == m_cancelIndex ? Font::boldSystemFont(17) : Font::systemFont(17));
        m_box->addSubview(b);
        m_buttons.append(b);
        View* line = ButtonList::separator(AlertViewDetail::kLineColor);
        m_box->addSubview(line);
        m_lines.append(line);
    }
    setNeedsLayout();
    // Laying out at once keeps the box's frame correct immediately after each change.
    layoutIfNeeded();
}

void AlertView::layoutSubviews()
{
    using namespace AlertViewDetail;
    if (View* s = superview())
        setFrame(s->bounds());
    const qreal w = kWidth;
    const qreal inner = w - 2 * kPadding;
    // y runs down the box and ends as its total height.
    qreal y = kPadding + 4;
    auto place = [&](Label* l) {
        // An empty label gets zero height and adds no spacing below it.
        if (l->text().isEmpty()) {
            l->setFrame(QRectF(kPadding, y, inner, 0));
            return;
        }
        // The height is measured at the inner width, 270 - 2 * 16 = 238.
        const qreal h = l->sizeThatFits(QSizeF(inner, 0)).height();
        l->setFrame(QRectF(kPadding, y, inner, h));
        y += h + 4;
    };
    place(m_titleLabel);
    place(m_messageLabel);
    for (TextField* f : m_fields) {
        y += 4;
        f->setFrame(QRectF(kPadding, y, inner, kFieldHeight));
        y += kFieldHeight;
    }
    y += kPadding;
    // Two buttons side by side (the cancel one on the left), else one per row.
    const int n = int(m_buttons.size());
    if (n == 2) {
        // With the cancel button at index 1 the two swap, so the cancel button is still on the
        // left.
        const int left = m_cancelIndex == 1 ? 1 : 0;
        const int right = 1 - left;
        m_buttons[left]->setFrame(QRectF(0, y, w / 2, kButtonHeight));
        m_buttons[right]->setFrame(QRectF(w / 2, y, w / 2, kButtonHeight));
        // The first separator runs along the top of the row; the second is the vertical divider
        // between the two buttons.
        m_lines[0]->setFrame(QRectF(0, y, w, 0.5));
        m_lines[1]->setFrame(QRectF(w / 2, y, 0.5, kButtonHeight));
        y += kButtonHeight;
    } else {
        // The cancel button goes last.
        QList<int> order;
        // Three buttons with the cancel button at 0 are stacked in the order 1, 2, 0.
        for (int i = 0; i < n; ++i)
            if (i != m_cancelIndex)
                order.append(i);
        if (m_cancelIndex >= 0 && m_cancelIndex < n)
            order.append(m_cancelIndex);
        for (int k = 0; k < order.size(); ++k) {
            m_buttons[order[k]]->setFrame(QRectF(0, y, w, kButtonHeight));
            // Each button's separator is drawn along its top edge.
            m_lines[order[k]]->setFrame(QRectF(0, y, w, 0.5));
            y += kButtonHeight;
        }
    }
    const QRectF b = bounds();
    // Above the keyboard while a field is being edited.
    qreal cy = b.center().y();
    if (!m_fields.isEmpty() && Keyboard::shared().isVisible())
        cy = qMin(cy, (b.height() - Keyboard::kHeight) / 2);
    // The box is exactly as tall as its content, y.
    m_box->setFrame(QRectF(b.center().x() - w / 2, cy - y / 2, w, y));
}

void AlertView::show()
{
    // A repeated show is ignored for an alert that is dismissed, already on screen or already
    // waiting.
    if (m_dismissed || isVisible() || queue().contains(this))
        return;
    // s_visible is a QPointer, so a deleted alert reads as null here and does not block this one.
    if (s_visible) {
        queue().append(this);
        return;
    }
    present();
}

void AlertView::present()
{
    // Set first, so isVisible is already true during the layout below.
    s_visible = this;
    if (Window* w = Window::keyWindow()) {
        w->addOverlay(this);
        setFrame(w->bounds());
    } else {
        // Without a key window the alert still counts as visible and holds back the queue until it
        // is dismissed.
        logWarning(QStringLiteral("AlertView | show | no key window"));
    }
    layoutIfNeeded();
    // A tap meant for the screen beneath (a quick repeat of the one that asked for this alert) reaches
    // neither that screen nor a button the user has not seen yet.
    holdTouchesWhileOpening(qint64(kAnimationSeconds * 1000) + kPromptReadingMs);
    // The box starts transparent at 1.2 times its size and animates to full opacity at normal
    // scale.
    setAlpha(0);
    m_box->setTransformScale(1.2, 1.2);
    View::animate(kAnimationSeconds, [this] {
        setAlpha(1);
        m_box->setTransformScale(1, 1);
    });
    // The first field gets focus so the keyboard comes up with the alert.
    if (!m_fields.isEmpty())
        m_fields.first()->becomeFirstResponder();
}

void AlertView::tapButton(int index)
{
    dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool animated)
{
    if (m_dismissed)
        return;
    // Set before anything else, so a second dismissal, including one from inside onButtonClicked,
    // returns at once.
    m_dismissed = true;
    queue().removeAll(this);
    // Read before the callback runs, because the callback may change s_visible.
    const bool wasVisible = isVisible();
    for (TextField* f : m_fields)
        f->resignFirstResponder();
    // Alerts shown by the closure wait behind those already queued.
    QPointer<AlertView> self(this);
    if (onButtonClicked)
        onButtonClicked(this, index);
    // An alert shown from the callback has been queued, because s_visible still pointed here; this
    // step then presents the queue in order. The check also covers the callback having cleared
    // s_visible.
    if (wasVisible && (s_visible == self || !s_visible)) {
        s_visible = nullptr;
        showNext();
    }
    if (!self)
        return;
    // The finished flag is ignored; the alert is removed and deleted either way.
    auto done = [self](bool) {
        if (!self)
            return;
        self->removeFromSuperview();
        self->deleteLater();
    };
    // The fade runs only if the alert was on screen and is still in a superview; otherwise removal
    // happens at once.
    if (animated && wasVisible && superview()) {
        holdTouchesWhileClosing();
        View::animate(kAnimationSeconds, [self] { self->setAlpha(0); }, done);
    } else {
        done(true);
    }
}

void AlertView::showNext()
{
    // Null and dismissed entries are dropped until one presents itself, which sets s_visible and
    // ends the loop, or until the queue is empty.
    while (!s_visible && !queue().isEmpty()) {
        QPointer<AlertView> next = queue().takeFirst();
        if (next && !next->m_dismissed)
            next->present();
    }
}

} // namespace kit
