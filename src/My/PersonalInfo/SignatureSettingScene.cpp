/*
 * Runs the signature editor: a rounded text view, a count label and a tips label in one row under
 * it, and a save item in the navigation bar. viewDidLoad first creates the views, then bindSignals
 * hooks the text view's didChange and puts in the opening text. After that, every edit and every
 * later setOriginData goes through textChanged, which keeps m_data, the count, the tip and the
 * save item's enabled state in step. save checks the limit before it writes to the session's user
 * record and closes the editor. Each callback holds a QPointer to the scene, so a call that
 * arrives after the scene is destroyed does nothing.
 */
#include "My/PersonalInfo/SignatureSettingScene.h"

#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Utils/AppColor.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"

#include "kit/BarButtonItem.h"
#include "kit/Font.h"
#include "kit/Label.h"
#include "kit/NavigationBar.h"
#include "kit/NavigationController.h"
#include "kit/TextView.h"

#include <QPlainTextEdit>
#include <QTextDocument>

SignatureSettingScene::SignatureSettingScene(QObject* parent) : KXScene(parent)
{
    setTitle(kTitle);
}

void SignatureSettingScene::viewDidLoad()
{
    KXScene::viewDidLoad();
    // setupViews must come first: bindSignals uses m_txtView, and the right bar item set next is
    // the m_barButtonItem that setupViews creates.
    setupViews();
    bindSignals();
    navigationItem()->setRightBarButtonItem(m_barButtonItem);
}

void SignatureSettingScene::setupViews()
{
    view()->setBackgroundColor(AppColor::mainLightBlueColor());
    m_txtView = new kit::TextView(QRectF(), view());
    m_txtView->setCornerRadius(8, true);
    // A text inset of 8 points on every side.
    m_txtView->textEdit()->document()->setDocumentMargin(8);
    m_txtView->setFont(kit::Font::systemFont(16));
    m_lblNum = new kit::Label(QRectF(), view());
    m_lblNum->setFont(kit::Font::systemFont(14));
    m_lblNum->setTextColor(Qt::lightGray);
    m_lblNum->setTextAlignment(kit::TextAlignment::Right);
    m_lblTips = new kit::Label(QRectF(), view());
    m_lblTips->setFont(kit::Font::systemFont(14));
    QPointer<SignatureSettingScene> self(this);
    m_barButtonItem = new kit::BarButtonItem(QStringLiteral("保存"), [self] {
        if (self)
            self->save();
    }, this);
    // Lays the new views out at once with the view's current width, instead of waiting for the
    // next layout pass.
    viewDidLayoutSubviews();
}

void SignatureSettingScene::viewDidLayoutSubviews()
{
    KXScene::viewDidLayoutSubviews();
    // Layout can run before setupViews has created the views; until then this pass does nothing.
    if (!m_txtView)
        return;
    const qreal w = view()->width();
    // Example for a width of 375: the text view is 345 wide from x 15, the tips label is 285 wide
    // from x 15, and the count takes x 300 to 360, all 8 points under the text view.
    m_txtView->setFrame(QRectF(15, 15, w - 30, 120));
    m_lblTips->setFrame(QRectF(15, 143, w - 90, 20));
    m_lblNum->setFrame(QRectF(w - 75, 143, 60, 20));
}

void SignatureSettingScene::bindSignals()
{
    QPointer<SignatureSettingScene> self(this);
    m_txtView->didChange = [self](kit::TextView* textView) {
        if (self)
            self->textChanged(textView->text());
    };
    // setOriginData before load only stores the text, and it is placed into the view here; a null
    // text leaves the view as it is.
    if (!m_originData.isNull())
        m_txtView->setText(m_originData);
    // Runs even with no opening text, so the count, the tip and the disabled save item show from
    // the start.
    textChanged(m_txtView->text());
}

void SignatureSettingScene::setOriginData(const QString& text)
{
    m_originData = text;
    // Before the view loads m_txtView is null, so only m_originData is kept and bindSignals
    // applies it later.
    if (m_txtView && !text.isNull()) {
        m_txtView->setText(text);
        textChanged(text);
    }
}

void SignatureSettingScene::textChanged(const QString& text)
{
    m_data = text;
    // Counts UTF-16 units. With the limit of 32: 30 units show kLeft with 2 in grey, 32 show
    // kExact, and 33 show kOver in red.
    const int length = int(text.size());
    m_lblNum->setText(QString::number(length));
    if (length <= kLimit) {
        m_lblTips->setText(length == kLimit ? kExact : kLeft.arg(kLimit - length));
        m_lblTips->setTextColor(Qt::lightGray);
    } else {
        m_lblTips->setText(kOver);
        m_lblTips->setTextColor(Qt::red);
    }
    // Enabled whenever the text differs from the opening text, even past the limit; in that case
    // save() refuses.
    m_barButtonItem->setEnabled(m_data != m_originData);
}

void SignatureSettingScene::save()
{
    // A text past the limit shows a warning and leaves the editor open, with nothing written.
    if (m_data.size() > kLimit) {
        showMessageInViewControllerWithTitle(kNotSaved.arg(kLimit), QString(), Tools::Warning);
        return;
    }
    const LoginModel* session = SessionProvider::session();
    // With no session or no user record nothing is stored, but the editor still closes.
    if (UserInfo* user = session ? session->userInfo() : nullptr)
        user->setMember_sign_bak(m_data);
    if (kit::NavigationController* nav = navigationController())
        nav->popViewController(true);
}
