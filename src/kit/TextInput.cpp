/*
 * Keyboard and focus handling shared by the text inputs. becomeFirstResponder checks
 * acceptsEditing and askBeginEditing, then hands the keyboard two callbacks: one ends editing
 * through endEditingInternal, and the other starts it by setting m_editing, updating the subclass
 * state, focusing proxy and editor, and calling didBegin. Both callbacks hold a QPointer, so they
 * do nothing once the input is destroyed.
 */
#include "kit/TextInput.h"

#include "kit/Keyboard.h"

#include <QGraphicsProxyWidget>
#include <QPointer>
#include <QWidget>

namespace kit {

// Full keyboards pass text unchanged; the pads keep only their listed characters, in order:
// "1a2.3" gives "123" on NumberPad and "12.3" on DecimalPad.
QString filterForKeyboard(KeyboardType type, const QString& text)
{
    QString allowed;
    switch (type) {
    case KeyboardType::NumberPad: allowed = QStringLiteral("0123456789"); break;
    case KeyboardType::DecimalPad: allowed = QStringLiteral("0123456789."); break;
    case KeyboardType::PhonePad: allowed = QStringLiteral("0123456789+*#"); break;
    default: return text;
    }
    QString out;
    for (QChar c : text)
        if (allowed.contains(c))
            out.append(c);
    return out;
}

TextInput::TextInput(const QRectF& frame, View* superview) : View(frame, superview)
{
    m_proxy = new QGraphicsProxyWidget(this);
    setForwardsMouseToItems(true);
}

// Must run before setFont, which uses m_editor without a check.
void TextInput::installEditor(QWidget* editor)
{
    m_editor = editor;
    m_proxy->setWidget(editor);
    editor->setFont(m_font);
}

void TextInput::setFont(const QFont& font)
{
    m_font = font;
    m_editor->setFont(font);
}

void TextInput::setTextColor(const QColor& color)
{
    m_textColor = color;
    applyPalette();
}

bool TextInput::isFirstResponder() const
{
    return Keyboard::shared().firstResponder() == this;
}

bool TextInput::becomeFirstResponder()
{
    // Already holding the keyboard counts as success without asking askBeginEditing again.
    if (isFirstResponder())
        return true;
    if (!acceptsEditing())
        return false;
    if (!askBeginEditing())
        return false;
    QPointer<TextInput> self(this);
    Keyboard::shared().becomeFirstResponder(
        this,
        [self] {
            if (self)
                self->endEditingInternal();
        },
        [self] {
            if (!self)
                return;
            self->m_editing = true;
            self->editingStateChanged();
            self->m_proxy->setFocus();
            self->m_editor->setFocus();
            self->didBegin();
        });
    return true;
}

bool TextInput::resignFirstResponder()
{
    // Not holding the keyboard counts as success; a refusal from askEndEditing leaves editing on.
    if (!isFirstResponder())
        return true;
    if (!askEndEditing())
        return false;
    Keyboard::shared().resignFirstResponder(this);
    endEditingInternal();
    return true;
}

void TextInput::endEditingInternal()
{
    // The m_editing guard makes a second call do nothing, so didEnd is reported once even when
    // both resign and the keyboard callback end editing. The keyboard is released only if this
    // input still holds it.
    if (!m_editing)
        return;
    m_editing = false;
    if (Keyboard::shared().firstResponder() == this)
        Keyboard::shared().resignFirstResponder(this);
    editingStateChanged();
    m_editor->clearFocus();
    m_proxy->clearFocus();
    didEnd();
}

void TextInput::touchesEnded(const Touch& touch)
{
    // Only a tap that ends inside the input begins editing; a finger dragged outside does nothing.
    if (pointInside(touch.locationInView(this)))
        becomeFirstResponder();
}

int TextInput::lengthBefore(const QString& text, int pos)
{
    // With "a" followed by one emoji, pos 3 gives 2 (the pair) and pos 1 gives 1.
    return pos >= 2 && text.at(pos - 1).isLowSurrogate() && text.at(pos - 2).isHighSurrogate() ? 2 : 1;
}

} // namespace kit
