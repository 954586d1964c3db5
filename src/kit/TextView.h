#pragma once
#include "kit/TextField.h"
#include "kit/View.h"

#include <QFont>
#include <functional>

class QGraphicsProxyWidget;
class QPlainTextEdit;

namespace kit {
namespace TextViewDetail { class Edit; }

// A multi-line text input: a QPlainTextEdit in a proxy item sized in points. Typing (the return key
// inserts a line break) goes through shouldChangeText; setText does not. Becoming first responder brings
// up the keyboard (see Keyboard).
class TextView : public View {
    Q_OBJECT
public:
    explicit TextView(const QRectF& frame = QRectF(), View* superview = nullptr);
    ~TextView() override;

    QString text() const;
    void setText(const QString& text);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;

    std::function<bool(TextView*)> shouldBeginEditing;
    std::function<void(TextView*)> didBeginEditing;
    std::function<bool(TextView*, int position, int length, const QString& replacement)> shouldChangeText;
    std::function<void(TextView*)> didChange;
    std::function<bool(TextView*)> shouldEndEditing;
    std::function<void(TextView*)> didEndEditing;

    // Input as the user makes it.
    void insertText(const QString& text);
    void deleteBackward();

    QPlainTextEdit* textEdit() const { return m_edit; }

    void layoutSubviews() override;
    bool blocksAncestorTaps() const override { return true; }
    void touchesBegan(const Touch& touch) override {}
    void touchesMoved(const Touch& touch) override {}
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override {}

private:
    friend class TextViewDetail::Edit;
    void replaceRange(int position, int length, const QString& replacement);
    void applyPalette();
    void endEditingInternal();

    QGraphicsProxyWidget* m_proxy = nullptr;
    QPlainTextEdit* m_edit = nullptr;
    QFont m_font;
    QColor m_textColor {Qt::black};
    TextAlignment m_alignment = TextAlignment::Left;
    bool m_editable = true;
    bool m_editing = false;
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
};

} // namespace kit
