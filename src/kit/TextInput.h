#pragma once
#include "kit/View.h"

#include <QFont>

class QGraphicsProxyWidget;

namespace kit {

enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad,
                          EmailAddress, DecimalPad };
enum class ReturnKeyType { Default, Go, Next, Search, Send, Done };

// Characters a keyboard of the type can type (all for the full keyboards): digits for the number pad,
// digits and "." for the decimal pad, digits and "+*#" for the phone pad.
QString filterForKeyboard(KeyboardType type, const QString& text);

// What the one-line and the multi-line inputs share: an editor widget in a proxy item sized in points,
// font, colour and keyboard settings, and becoming or resigning first responder with the keyboard.
// Subclasses decide whether editing may begin or end and tell their callers.
class TextInput : public View {
public:
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;

    bool blocksAncestorTaps() const override { return true; }
    void touchesBegan(const Touch& touch) override {}
    void touchesMoved(const Touch& touch) override {}
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override {}

protected:
    TextInput(const QRectF& frame, View* superview);

    // Puts the editor into the proxy item with the current font.
    void installEditor(QWidget* editor);
    bool isEditing() const { return m_editing; }
    void endEditingInternal();

    // Whether the input takes editing at all (enabled, editable).
    virtual bool acceptsEditing() const = 0;
    // The caller's say on beginning and ending editing.
    virtual bool askBeginEditing() = 0;
    virtual bool askEndEditing() = 0;
    // Editing just began or ended: first the input's own state (before focus moves), then its callers.
    virtual void editingStateChanged() {}
    virtual void didBegin() = 0;
    virtual void didEnd() = 0;
    virtual void applyPalette() = 0;

    // The number of code units one backward delete at pos removes (a surrogate pair goes as one character).
    static int lengthBefore(const QString& text, int pos);

    QGraphicsProxyWidget* m_proxy = nullptr;
    QFont m_font;
    QColor m_textColor {Qt::black};

private:
    QWidget* m_editor = nullptr;
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    bool m_editing = false;
};

} // namespace kit
