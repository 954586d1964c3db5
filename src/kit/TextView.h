#pragma once
#include "kit/TextInput.h"

#include <functional>

class QPlainTextEdit;

namespace kit {
namespace TextViewDetail { class Edit; }

// A multi-line text input: a QPlainTextEdit in a proxy item sized in points. Typing (the return key
// inserts a line break) goes through shouldChangeText; setText does not. Becoming first responder brings
// up the keyboard (see Keyboard).
class TextView : public TextInput {
    Q_OBJECT
public:
    explicit TextView(const QRectF& frame = QRectF(), View* superview = nullptr);
    ~TextView() override;

    QString text() const;
    void setText(const QString& text);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    bool isEditable() const { return m_editable; }
    // The room between the view's edges and its text. Until one is set the editor keeps its own margin of a
    // few points; a set inset is exact, so a placeholder laid at its top left lines up with typed text.
    EdgeInsets textContainerInset() const { return m_textContainerInset; }
    void setTextContainerInset(const EdgeInsets& inset);
    void setEditable(bool editable);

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

protected:
    bool acceptsEditing() const override { return m_editable; }
    bool askBeginEditing() override { return !shouldBeginEditing || shouldBeginEditing(this); }
    bool askEndEditing() override { return !shouldEndEditing || shouldEndEditing(this); }
    void didBegin() override;
    void didEnd() override;
    void applyPalette() override;

private:
    friend class TextViewDetail::Edit;
    void replaceRange(int position, int length, const QString& replacement);

    QPlainTextEdit* m_edit = nullptr;
    TextAlignment m_alignment = TextAlignment::Left;
    bool m_editable = true;
    EdgeInsets m_textContainerInset;
};

} // namespace kit
