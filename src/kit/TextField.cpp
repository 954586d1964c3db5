/*
 * A one-line field whose QLineEdit editor hands every text-changing key and input method commit to
 * the field's insertText, deleteBackward, replaceRange and pressReturn, so the keyboard filter and
 * shouldChangeCharacters see each edit before it lands. replaceRange is where those paths write
 * the text; it sets m_applying around the editor write and then calls editingChanged itself, while
 * the textEdited connection reports edits made outside those paths, such as the editor's clear
 * button. Focus arriving in the editor asks the field to become first responder. Layout insets the
 * editor when a box is shown, and draw paints the border style behind it.
 */
#include "kit/TextField.h"

#include "kit/Font.h"
#include "kit/Keyboard.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsProxyWidget>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace kit {

namespace TextFieldDetail {

// The editor: every key that would change the text goes through the field.
class Edit : public QLineEdit {
public:
    // Drag, drop and the context menu are turned off, so they offer no way around the owner's edit
    // paths.
    explicit Edit(TextField* owner) : m_owner(owner)
    {
        setFrame(false);
        setDragEnabled(false);
        setAcceptDrops(false);
        setContextMenuPolicy(Qt::NoContextMenu);
        // Translucent, so the border that draw paints shows behind the text.
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    // Each text-changing key goes to the field and returns without reaching QLineEdit; once the
    // owner is destroyed, keys are ignored.
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!m_owner)
            return;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            m_owner->pressReturn();
            return;
        }
        if (e->key() == Qt::Key_Backspace) {
            m_owner->deleteBackward();
            return;
        }
        // Forward delete: a selection goes the way deleteBackward takes it; otherwise the one code
        // unit after the cursor, if there is one, is replaced with nothing. With "abc" and the
        // cursor at 1, replaceRange(1, 1, "") leaves "ac".
        if (e->key() == Qt::Key_Delete) {
            if (hasSelectedText())
                m_owner->deleteBackward();
            else if (cursorPosition() < text().size())
                m_owner->replaceRange(cursorPosition(), 1, QString());
            return;
        }
        // Paste goes through insertText, so on a number pad the clipboard text "12-34" arrives as
        // "1234".
        if (e->matches(QKeySequence::Paste)) {
            m_owner->insertText(QApplication::clipboard()->text());
            return;
        }
        if (e->matches(QKeySequence::Cut)) {
            // Cut works only in Normal echo mode, so a password field never puts its text on the
            // clipboard; in other modes the key does nothing.
            if (hasSelectedText() && echoMode() == QLineEdit::Normal) {
                QApplication::clipboard()->setText(selectedText());
                m_owner->deleteBackward();
            }
            return;
        }
        // Dropped because QLineEdit's own history would change the text outside replaceRange.
        if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo))
            return;
        const QString t = e->text();
        // Printable text typed without Control or Meta is inserted; shortcuts such as Control-A
        // fall through to QLineEdit.
        if (!t.isEmpty() && t.at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
            m_owner->insertText(t);
            return;
        }
        QLineEdit::keyPressEvent(e); // movement, selection, copy
    }
    // Committed input method text is inserted; a preedit string is accepted and dropped, so no
    // partial composition appears in the editor.
    void inputMethodEvent(QInputMethodEvent* e) override
    {
        if (!m_owner)
            return;
        if (!e->commitString().isEmpty())
            m_owner->insertText(e->commitString());
        e->accept();
    }
    // A click that focuses the editor directly also makes the field first responder, so the
    // keyboard and the editing callbacks follow.
    void focusInEvent(QFocusEvent* e) override
    {
        QLineEdit::focusInEvent(e);
        if (m_owner && !m_owner->isFirstResponder())
            m_owner->becomeFirstResponder();
    }

private:
    QPointer<TextField> m_owner;
};

// Side inset used when the field shows a box.
constexpr qreal kPadding = 7;

} // namespace TextFieldDetail

// The font is set before installEditor, which applies m_font to the editor.
TextField::TextField(const QRectF& frame, View* superview) : TextInput(frame, superview)
{
    m_font = Font::systemFont(17);
    m_edit = new TextFieldDetail::Edit(this);
    installEditor(m_edit);
    applyPalette();
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString&) {
        // Edits that bypass the field's own paths (the editor's clear button).
        if (!m_applying && editingChanged)
            editingChanged(this);
    });
    layoutSubviews();
}

// Releases the keyboard directly rather than through resignFirstResponder, whose shouldEndEditing
// could refuse; didEndEditing is not called here.
TextField::~TextField()
{
    if (isFirstResponder())
        Keyboard::shared().resignFirstResponder(this);
}

QString TextField::text() const
{
    return m_edit->text();
}

// Skips the keyboard filter, shouldChangeCharacters and editingChanged; m_applying marks the write
// as the field's own.
void TextField::setText(const QString& text)
{
    m_applying = true;
    m_edit->setText(text);
    m_applying = false;
}

QString TextField::placeholder() const
{
    return m_edit->placeholderText();
}

void TextField::setPlaceholder(const QString& placeholder)
{
    m_edit->setPlaceholderText(placeholder);
}

void TextField::setPlaceholderColor(const QColor& color)
{
    m_placeholderColor = color;
    applyPalette();
}

// Base and Window are transparent so the drawn border and the view's background show through.
// TextInput::setTextColor calls this too.
void TextField::applyPalette()
{
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Window, Qt::transparent);
    p.setColor(QPalette::Text, m_textColor);
    p.setColor(QPalette::PlaceholderText, m_placeholderColor);
    m_edit->setPalette(p);
}

void TextField::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    // Vertical centring is kept in every case; Left and any other value align left.
    Qt::Alignment a = Qt::AlignVCenter;
    switch (alignment) {
    case TextAlignment::Center: a |= Qt::AlignHCenter; break;
    case TextAlignment::Right: a |= Qt::AlignRight; break;
    default: a |= Qt::AlignLeft; break;
    }
    m_edit->setAlignment(a);
}

void TextField::setSecureTextEntry(bool secure)
{
    m_secure = secure;
    m_edit->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setClearButtonMode(ViewMode mode)
{
    m_clearButtonMode = mode;
    applyClearButton();
}

// editingStateChanged calls this when editing begins or ends, so WhileEditing and UnlessEditing
// switch the button at those moments.
void TextField::applyClearButton()
{
    bool on = false;
    switch (m_clearButtonMode) {
    case ViewMode::Never: on = false; break;
    case ViewMode::Always: on = true; break;
    case ViewMode::WhileEditing: on = isEditing(); break;
    case ViewMode::UnlessEditing: on = !isEditing(); break;
    }
    m_edit->setClearButtonEnabled(on);
}

void TextField::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
    setNeedsLayout();
    setNeedsDisplay();
}

// Disabling also makes acceptsEditing false, so later taps cannot begin editing; the resign still
// asks shouldEndEditing, which may refuse.
void TextField::setEnabled(bool enabled)
{
    m_enabled = enabled;
    m_edit->setEnabled(enabled);
    if (!enabled)
        resignFirstResponder();
}

void TextField::didBegin()
{
    if (didBeginEditing)
        didBeginEditing(this);
}

void TextField::didEnd()
{
    if (didEndEditing)
        didEndEditing(this);
}

// The range is clamped before shouldChangeCharacters sees it: with "abc", position 5 and length 2
// become 3 and 0, an append, and position -1 becomes 0. A refusal leaves text and cursor as they
// were.
void TextField::replaceRange(int position, int length, const QString& replacement)
{
    const QString old = m_edit->text();
    position = qBound(0, position, int(old.size()));
    length = qBound(0, length, int(old.size()) - position);
    if (shouldChangeCharacters && !shouldChangeCharacters(this, position, length, replacement))
        return;
    QString next = old;
    next.replace(position, length, replacement);
    m_applying = true;
    m_edit->setText(next);
    // The cursor lands after the replacement: inserting "b" at 1 into "ac" gives "abc" with the
    // cursor at 2.
    m_edit->setCursorPosition(position + int(replacement.size()));
    m_applying = false;
    if (editingChanged)
        editingChanged(this);
}

// When the filter leaves nothing, nothing changes and shouldChangeCharacters is not asked. A
// selection is replaced; otherwise the text goes in at the cursor.
void TextField::insertText(const QString& text)
{
    const QString t = filterForKeyboard(keyboardType(), text);
    if (t.isEmpty())
        return;
    if (m_edit->hasSelectedText())
        replaceRange(m_edit->selectionStart(), int(m_edit->selectedText().size()), t);
    else
        replaceRange(m_edit->cursorPosition(), 0, t);
}

void TextField::deleteBackward()
{
    if (m_edit->hasSelectedText()) {
        replaceRange(m_edit->selectionStart(), int(m_edit->selectedText().size()), QString());
        return;
    }
    // With no selection, one character before the cursor goes (two code units for a surrogate
    // pair); at position 0 nothing happens.
    const int pos = m_edit->cursorPosition();
    if (pos <= 0)
        return;
    const int len = lengthBefore(m_edit->text(), pos);
    replaceRange(pos - len, len, QString());
}

// The answer from shouldReturn is not used here.
void TextField::pressReturn()
{
    if (shouldReturn)
        shouldReturn(this);
}

// When shouldClear allows it, the text is emptied the way setText does, and editingChanged is then
// called because clearing counts as a user edit.
void TextField::clearText()
{
    if (shouldClear && !shouldClear(this))
        return;
    setText(QString());
    if (editingChanged)
        editingChanged(this);
}

void TextField::layoutSubviews()
{
    // Text keeps off the edges of any box the field shows: its border style, a layer border or a fill.
    const QColor fill = backgroundColor();
    // A fill counts only when its alpha is above zero. With no border style, a border width of 0
    // and no fill, pad is 0 and the editor spans the bounds; a RoundedRect field 200 wide puts the
    // editor at x 7, 186 wide.
    const bool boxed = m_borderStyle != BorderStyle::None || borderWidth() > 0 || (fill.isValid() && fill.alpha() > 0);
    const qreal pad = boxed ? TextFieldDetail::kPadding : 0;
    const QRectF b = bounds();
    m_proxy->setPos(b.topLeft() + QPointF(pad, 0));
    m_proxy->resize(qMax<qreal>(0, b.width() - 2 * pad), b.height());
}

void TextField::draw(QPainter* painter, const QRectF& rect)
{
    // Matches hasContent, which is true only when a border style is set.
    if (m_borderStyle == BorderStyle::None)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Pulling the rect in by half a point keeps the stroke inside the view's rect.
    const QRectF r = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    switch (m_borderStyle) {
    case BorderStyle::RoundedRect:
        painter->setPen(QPen(QColor(204, 204, 204), 0.5));
        painter->setBrush(Qt::white);
        painter->drawRoundedRect(r, 5, 5);
        break;
    case BorderStyle::Line:
        painter->setPen(QPen(Qt::black, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r);
        break;
    case BorderStyle::Bezel:
        painter->setPen(QPen(QColor(128, 128, 128), 1));
        painter->setBrush(Qt::white);
        painter->drawRect(r);
        break;
    default:
        break;
    }
    painter->restore();
}

} // namespace kit
