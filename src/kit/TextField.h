#pragma once
#include "kit/View.h"

#include <QFont>
#include <functional>

class QGraphicsProxyWidget;
class QLineEdit;

namespace kit {
namespace TextFieldDetail { class Edit; }

enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad,
                          EmailAddress, DecimalPad };
enum class ReturnKeyType { Default, Go, Next, Search, Send, Done };

// Characters a keyboard of the type can type (all for the full keyboards): digits for the number pad,
// digits and "." for the decimal pad, digits and "+*#" for the phone pad.
QString filterForKeyboard(KeyboardType type, const QString& text);

// A one-line text input: a QLineEdit in a proxy item sized in points. Typing goes through the keyboard
// type's filter and shouldChangeCharacters (which can refuse it, for example beyond a maximum length);
// setText does not. Becoming first responder brings up the keyboard (see Keyboard).
class TextField : public View {
    Q_OBJECT
public:
    enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };
    enum class BorderStyle { None, Line, Bezel, RoundedRect };

    explicit TextField(const QRectF& frame = QRectF(), View* superview = nullptr);
    ~TextField() override;

    QString text() const;
    void setText(const QString& text);
    QString placeholder() const;
    void setPlaceholder(const QString& placeholder);
    QColor placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(const QColor& color);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure);
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    ViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(ViewMode mode);
    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle style);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;
    bool isEditing() const { return m_editing; }

    // Callbacks (all optional).
    std::function<bool(TextField*)> shouldBeginEditing;
    std::function<void(TextField*)> didBeginEditing;
    // The characters at [position, position + length) are to be replaced by replacement.
    std::function<bool(TextField*, int position, int length, const QString& replacement)> shouldChangeCharacters;
    std::function<void(TextField*)> editingChanged;
    std::function<bool(TextField*)> shouldEndEditing;
    std::function<void(TextField*)> didEndEditing;
    // The return key; the answer is kept for callers (the field does nothing more itself).
    std::function<bool(TextField*)> shouldReturn;
    std::function<bool(TextField*)> shouldClear;

    // Input as the user makes it (what the keyboard's keys do).
    void insertText(const QString& text);
    void deleteBackward();
    void pressReturn();
    // The clear button.
    void clearText();

    QLineEdit* lineEdit() const { return m_edit; }

    void layoutSubviews() override;
    bool blocksAncestorTaps() const override { return true; }
    void touchesBegan(const Touch& touch) override {}
    void touchesMoved(const Touch& touch) override {}
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override {}

protected:
    void draw(QPainter* painter, const QRectF& rect) override;
    bool hasContent() const override { return m_borderStyle != BorderStyle::None; }

private:
    void replaceRange(int position, int length, const QString& replacement);
    void applyPalette();
    void applyClearButton();
    void endEditingInternal();

    QGraphicsProxyWidget* m_proxy = nullptr;
    QLineEdit* m_edit = nullptr;
    QFont m_font;
    QColor m_textColor {Qt::black};
    QColor m_placeholderColor {199, 199, 205};
    TextAlignment m_alignment = TextAlignment::Left;
    bool m_secure = false;
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    ViewMode m_clearButtonMode = ViewMode::Never;
    BorderStyle m_borderStyle = BorderStyle::None;
    bool m_enabled = true;
    bool m_editing = false;
    bool m_applying = false;

    friend class TextFieldDetail::Edit;
};

} // namespace kit
