#pragma once
#include "kit/ViewController.h"

#include <QPointer>

class KXMainButton;

// The standard button under test: "Log in" loads for 1.5 s, then shakes and shows the failure banner;
// "jump" does nothing.
class TestButtonViewController : public kit::ViewController {
    Q_OBJECT
public:
    static inline const QString kFailTitle = QStringLiteral("登录失败");
    static inline const QString kFailSubtitle = QStringLiteral("请检查用户名密码");
    static constexpr qint64 kLoadingMs = 1500;

    Q_INVOKABLE explicit TestButtonViewController(QObject* parent = nullptr);

    // The "Log in" button while it is set up, the "jump" button afterwards.
    QPointer<KXMainButton> button;
    KXMainButton* loginButton() const { return m_login; }

    void touchUpInside(KXMainButton* sender);
    void jump(KXMainButton*) {}

protected:
    void viewDidLoad() override;

private:
    QPointer<KXMainButton> m_login;
};
