/*
 * A multi-line input built like the one-line field: a QPlainTextEdit whose keys and input method
 * commits go to insertText, deleteBackward and replaceRange, which filter by keyboard type, ask
 * shouldChangeText and report didChange. A read-only view lets copy and select-all through and
 * drops other keys. replaceRange edits the document through a QTextCursor, and layout places the
 * editor inside the text container inset.
 */
#include "kit/TextView.h"

#include "kit/Font.h"
#include "kit/Keyboard.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsProxyWidget>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace kit {

namespace TextViewDetail {

class Edit : public QPlainTextEdit {
public:
    explicit Edit(TextView* owner) : m_owner(owner)
    {
        setFrameShape(QFrame::NoFrame);
        setAcceptDrops(false);
        setContextMenuPolicy(Qt::NoContextMenu);
        // With its own history off, undo cannot change the text outside replaceRange.
        setUndoRedoEnabled(false);
        setAttribute(Qt::WA_TranslucentBackground);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!m_owner)
            return;
        // Read-only: only copy and select-all reach the editor; typing, deleting and even cursor
        // movement keys are dropped.
        if (!m_owner->isEditable()) {
            if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll))
                QPlainTextEdit::keyPressEvent(e);
            return;
        }
        // Return goes through insertText, so the keyboard filter applies: a NumberPad view drops
        // line breaks.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            m_owner->insertText(QStringLiteral("\n"));
            return;
        }
        if (e->key() == Qt::Key_Backspace) {
            m_owner->deleteBackward();
            return;
        }
        if (e->key() == Qt::Key_Delete) {
            QTextCursor c = textCursor();
            if (c.hasSelection())
                m_owner->deleteBackward();
            else if (c.position() < document()->characterCount() - 1)
                m_owner->replaceRange(c.position(), 1, QString());
            return;
        }
        if (e->matches(QKeySequence::Paste)) {
            m_owner->insertText(QApplication::clipboard()->text());
            return;
        }
        if (e->matches(QKeySequence::Cut)) {
            // Unlike the field there is no echo mode, so any selection can be cut.
            if (textCursor().hasSelection()) {
                QApplication::clipboard()->setText(textCursor().selectedText());
                m_owner->deleteBackward();
            }
            return;
        }
        const QString t = e->text();
        if (!t.isEmpty() && t.at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
            m_owner->insertText(t);
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
    void inputMethodEvent(QInputMethodEvent* e) override
    {
        if (m_owner && !e->commitString().isEmpty())
            m_owner->insertText(e->commitString());
        e->accept();
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QPlainTextEdit::focusInEvent(e);
        // Focusing a read-only view does not take the keyboard, so selecting text to copy leaves
        // editing off.
        if (m_owner && m_owner->isEditable() && !m_owner->isFirstResponder())
            m_owner->becomeFirstResponder();
    }

private:
    QPointer<TextView> m_owner;
};

} // namespace TextViewDetail

// Font 12 is set before installEditor applies it; the view starts on a white background.
TextView::TextView(const QRectF& frame, View* superview) : TextInput(frame, superview)
{
    m_font = Font::systemFont(12);
    m_edit = new TextViewDetail::Edit(this);
    installEditor(m_edit);
    setBackgroundColor(Qt::white);
    applyPalette();
    layoutSubviews();
}

// Releases the keyboard directly, without shouldEndEditing or didEndEditing.
TextView::~TextView()
{
    if (isFirstResponder())
        Keyboard::shared().resignFirstResponder(this);
}

QString TextView::text() const
{
    return m_edit->toPlainText();
}

// Skips shouldChangeText and didChange; the stored alignment is then applied again to the replaced
// document.
void TextView::setText(const QString& text)
{
    m_edit->setPlainText(text);
    setTextAlignment(m_alignment);
}

void TextView::applyPalette()
{
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Window, Qt::transparent);
    p.setColor(QPalette::Text, m_textColor);
    m_edit->setPalette(p);
}

void TextView::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    Qt::Alignment a = Qt::AlignLeft;
    if (alignment == TextAlignment::Center)
        a = Qt::AlignHCenter;
    else if (alignment == TextAlignment::Right)
        a = Qt::AlignRight;
    // Alignment is set on the document's default text option, which its blocks use.
    QTextOption option = m_edit->document()->defaultTextOption();
    option.setAlignment(a);
    m_edit->document()->setDefaultTextOption(option);
}

// Read-only also makes acceptsEditing false; the resign still asks shouldEndEditing, which may
// refuse.
void TextView::setEditable(bool editable)
{
    m_editable = editable;
    m_edit->setReadOnly(!editable);
    if (!editable)
        resignFirstResponder();
}

void TextView::didBegin()
{
    if (didBeginEditing)
        didBeginEditing(this);
}

void TextView::didEnd()
{
    if (didEndEditing)
        didEndEditing(this);
}

void TextView::replaceRange(int position, int length, const QString& replacement)
{
    const QString old = text();
    // Clamped like the field: with "hi", position 1 and length 9 become 1 and 1. A refusal leaves
    // document and cursor untouched.
    position = qBound(0, position, int(old.size()));
    length = qBound(0, length, int(old.size()) - position);
    if (shouldChangeText && !shouldChangeText(this, position, length, replacement))
        return;
    // The cursor selects the range, and inserting replaces it; an empty replacement deletes. The
    // editor's cursor then sits after the new text.
    QTextCursor c(m_edit->document());
    c.setPosition(position);
    c.setPosition(position + length, QTextCursor::KeepAnchor);
    c.insertText(replacement);
    m_edit->setTextCursor(c);
    if (didChange)
        didChange(this);
}

void TextView::insertText(const QString& text)
{
    // Checked here as well, so calls from outside the editor also respect a read-only view.
    if (!m_editable)
        return;
    const QString t = filterForKeyboard(keyboardType(), text);
    if (t.isEmpty())
        return;
    const QTextCursor c = m_edit->textCursor();
    // With no selection, start and end are both the cursor position, so this inserts with length
    // 0.
    replaceRange(c.selectionStart(), c.selectionEnd() - c.selectionStart(), t);
}

void TextView::deleteBackward()
{
    if (!m_editable)
        return;
    const QTextCursor c = m_edit->textCursor();
    if (c.hasSelection()) {
        replaceRange(c.selectionStart(), c.selectionEnd() - c.selectionStart(), QString());
        return;
    }
    const int pos = c.position();
    if (pos <= 0)
        return;
    // At position 0 nothing goes; otherwise one character, or two code units for a surrogate pair.
    const int len = lengthBefore(text(), pos);
    replaceRange(pos - len, len, QString());
}

void TextView::setTextContainerInset(const EdgeInsets& inset)
{
    m_textContainerInset = inset;
    // With the document margin at zero, the inset alone sets the room around the text.
    m_edit->document()->setDocumentMargin(0);
    setNeedsLayout();
}

void TextView::layoutSubviews()
{
    const QRectF b = bounds();
    const EdgeInsets& i = m_textContainerInset;
    m_proxy->setPos(b.topLeft() + QPointF(i.left, i.top));
    // Bounds 200 by 100 with an inset of 8 on every side give an editor at (8, 8), 184 by 84;
    // neither size goes below 0.
    m_proxy->resize(qMax<qreal>(0, b.width() - i.left - i.right), qMax<qreal>(0, b.height() - i.top - i.bottom));
}

} // namespace kit
