#pragma once
#include "kit/TextInput.h"

#include <functional>

class QLineEdit;

namespace kit {
namespace TextFieldDetail { class Edit; }

// A one-line text input: a QLineEdit in a proxy item sized in points. Typing goes through the keyboard
// type's filter and shouldChangeCharacters (which can refuse it, for example beyond a maximum length);
// setText does not. Becoming first responder brings up the keyboard (see Keyboard).
class TextField : public TextInput {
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
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure);
    ViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(ViewMode mode);
    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle style);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    using TextInput::isEditing;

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

protected:
    void draw(QPainter* painter, const QRectF& rect) override;
    bool hasContent() const override { return m_borderStyle != BorderStyle::None; }
    bool acceptsEditing() const override { return m_enabled; }
    bool askBeginEditing() override { return !shouldBeginEditing || shouldBeginEditing(this); }
    bool askEndEditing() override { return !shouldEndEditing || shouldEndEditing(this); }
    void editingStateChanged() override { applyClearButton(); }
    void didBegin() override;
    void didEnd() override;
    void applyPalette() override;

private:
    void replaceRange(int position, int length, const QString& replacement);
    void applyClearButton();

    QLineEdit* m_edit = nullptr;
    QColor m_placeholderColor {199, 199, 205};
    TextAlignment m_alignment = TextAlignment::Left;
    bool m_secure = false;
    ViewMode m_clearButtonMode = ViewMode::Never;
    BorderStyle m_borderStyle = BorderStyle::None;
    bool m_enabled = true;
    bool m_applying = false;

    friend class TextFieldDetail::Edit;
};

} // namespace kit
