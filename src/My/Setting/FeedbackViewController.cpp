/*
 * Runs the feedback form. init_ui builds a white text view with a placeholder label inside it and
 * a submit button in the navigation bar, and fix_ui sizes them. Every text change shows or hides
 * the placeholder. Submitting sends the text through Core: on code 200 it confirms and goes back,
 * and on any other code it shows the server's message.
 */
#include "My/Setting/FeedbackViewController.h"

#include "Http/Core.h"
#include "Utils/AppColor.h"
#include "Utils/Tools.h"

#include "kit/BarButtonItem.h"
#include "kit/Font.h"
#include "kit/Label.h"
#include "kit/NavigationBar.h"
#include "kit/TextView.h"

FeedbackViewController::FeedbackViewController(QObject* parent) : VQViewController(parent) {}

void FeedbackViewController::init_ui()
{
    setTitle(QStringLiteral("意见反馈"));
    // The form starts below the navigation bar.
    edgesForExtendedLayout = kit::RectEdgeNone;
    view()->setBackgroundColor(QColor(239, 239, 244));
    m_textView = new kit::TextView(QRectF(), view());
    m_textView->setBackgroundColor(Qt::white);
    m_textView->setFont(kit::Font::fontWithName(QStringLiteral("Arial"), 16));
    m_textView->setTextColor(AppColor::mainBlackColor());
    m_textView->setText(QString());
    m_textView->setTextContainerInset(kit::EdgeInsets(kTextInset, kTextInset, kTextInset, kTextInset));
    // The placeholder is a child of the text view, so it sits inside it at the same inset as typed
    // text.
    m_placeholder = new kit::Label(QRectF(), m_textView);
    m_placeholder->setText(kPlaceholder);
    m_placeholder->setFont(kit::Font::fontWithName(QStringLiteral("Arial"), 16));
    m_placeholder->setTextColor(AppColor::mainGrayColor());
    // With interaction off, taps on the placeholder reach the text view beneath it.
    m_placeholder->setUserInteractionEnabled(false);
    // Both callbacks hold a guarded pointer and do nothing once the controller is deleted.
    QPointer<FeedbackViewController> self(this);
    m_textView->didChange = [self](kit::TextView*) {
        if (self)
            self->updatePlaceholder();
    };
    navigationItem()->setRightBarButtonItem(new kit::BarButtonItem(QStringLiteral("提交"), [self] {
        if (self)
            self->btn_finish();
    }));
}

void FeedbackViewController::fix_ui()
{
    const qreal w = view()->width();
    m_textView->setFrame(QRectF(0, 10, w, 180));
    // Where the first typed line begins.
    const qreal line = m_placeholder->sizeThatFits(QSizeF(w - 2 * kTextInset, 0)).height();
    // The height is one measured line of the placeholder, placed at the inset where typing begins.
    m_placeholder->setFrame(QRectF(kTextInset, kTextInset, w - 2 * kTextInset, line));
}

void FeedbackViewController::updatePlaceholder()
{
    // Any text hides the placeholder, even spaces alone.
    m_placeholder->setHidden(!m_textView->text().isEmpty());
}

void FeedbackViewController::init_when_view_will_appear()
{
    m_textView->becomeFirstResponder();
}

void FeedbackViewController::viewWillAppear(bool animated)
{
    VQViewController::viewWillAppear(animated);
    m_textView->becomeFirstResponder();
}

void FeedbackViewController::btn_finish()
{
    const QString content = m_textView->text();
    // Only a fully empty text is refused; text of only spaces or line breaks is sent.
    if (content.isEmpty()) {
        Tools::showMessageWithTitle(kEmptyText, QStringLiteral(""), Tools::Error);
        return;
    }
    QPointer<FeedbackViewController> self(this);
    Core::current()->commit_feedback_with_content(
        content, false, [self](const QJsonValue& code, const QJsonValue&, const QString& message) {
            if (Core::codeValue(code) == 200) {
                // The success message shows even if the controller is gone; going back needs it
                // alive.
                Tools::showMessageWithTitle(kSent, QStringLiteral(""), Tools::Success);
                if (self)
                    self->go_back(true);
                return;
            }
            Tools::showMessageWithTitle(message, QStringLiteral(""), Tools::Error);
        });
}
