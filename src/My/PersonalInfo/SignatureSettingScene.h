#pragma once
#include "App/KXScene.h"
#include "base/UserText.h"
#include "kit/BarButtonItem.h"
#include "kit/Label.h"
#include "kit/TextView.h"

#include <QPointer>

// The signature editor "个性签名": a text view with a live count and a limit of 32 (UTF-16 units, the bound the
// server keeps too). Saving writes the text into the user record's member_sign_bak and closes the editor; the
// profile screen adopts it. The save button is enabled while the text differs from the one it opened with;
// typing past the limit is not blocked, but a text past it is not saved: the editor says so and stays.
class SignatureSettingScene : public KXScene {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("个性签名");
    static inline const QString kExact = QStringLiteral("文字长度刚刚好，你的数学一定很好哟~");
    static inline const QString kLeft = QStringLiteral("您最多还能输入%1个字");
    static inline const QString kOver = QStringLiteral("您输入的文字长度已经超过上限");
    // Saving a text past the limit (%1: the limit).
    static inline const QString kNotSaved = QStringLiteral("个性签名不能超过%1个字");
    static constexpr int kLimit = base::UserText::kMaxSignature;

    Q_INVOKABLE explicit SignatureSettingScene(QObject* parent = nullptr);

    kit::TextView* txtView() const { return m_txtView; }
    kit::Label* lblNum() const { return m_lblNum; }
    kit::Label* lblTips() const { return m_lblTips; }
    kit::BarButtonItem* barButtonItem() const { return m_barButtonItem; }

    QString originData() const { return m_originData; }
    void setOriginData(const QString& text);
    QString data() const { return m_data; }

    void save();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void setupViews();
    void bindSignals();
    void textChanged(const QString& text);

    QPointer<kit::TextView> m_txtView;
    QPointer<kit::Label> m_lblNum;
    QPointer<kit::Label> m_lblTips;
    QPointer<kit::BarButtonItem> m_barButtonItem;
    QString m_originData;
    QString m_data;
};
