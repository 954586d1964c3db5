#pragma once
#include "App/VQViewController.h"

#include <QPointer>

#include "kit/Label.h"
#include "kit/TextView.h"

// The feedback form: a free text sent as it stands (spaces and line breaks included, no length limit);
// an empty text is refused here. The keyboard is up whenever the form shows.
class FeedbackViewController : public VQViewController {
    Q_OBJECT
public:
    static inline const QString kPlaceholder = QStringLiteral("欢迎您提出宝贵意见");
    // The room between the form's edges and its text (and the placeholder).
    static constexpr qreal kTextInset = 10;
    static inline const QString kEmptyText = QStringLiteral("反馈内容不能为空");
    static inline const QString kSent = QStringLiteral("反馈成功");

    Q_INVOKABLE explicit FeedbackViewController(QObject* parent = nullptr);

    kit::TextView* text_view() const { return m_textView; }
    kit::Label* placeholderLabel() const { return m_placeholder; }
    // The submit button's action.
    void btn_finish();

protected:
    void init_ui() override;
    void init_when_view_will_appear() override;
    void viewWillAppear(bool animated) override;
    void fix_ui() override;

private:
    void updatePlaceholder();

    QPointer<kit::TextView> m_textView;
    QPointer<kit::Label> m_placeholder;
};
