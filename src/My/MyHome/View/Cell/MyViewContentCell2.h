#pragma once
#include "My/MyHome/View/Cell/MySummaryCell.h"

namespace kit {
class Button;
class Label;
}

// A viewer's summary: follows and lucky keys as the record holds them, and the coins of the session's one
// balance (SessionProvider::balance), followed.
class MyViewContentCell2 : public MySummaryCell {
    Q_OBJECT
public:
    Q_INVOKABLE explicit MyViewContentCell2(const QString& reuseIdentifier = QString());

    kit::Label* guanzhuLabel() const { return m_guanzhuLabel; }
    kit::Label* guanzhuNum() const { return m_guanzhuNum; }
    kit::Label* keyLabel() const { return m_keyLabel; }
    kit::Button* keyNum() const { return m_keyNum; }
    kit::Label* moneyLabel() const { return m_moneyLabel; }
    kit::Button* moneyNum() const { return m_moneyNum; }

    // Follows and keys from the session's user record (the argument is not read).
    void reloadData(const QVariant& data = QVariant());
    void layoutSubviews() override;

private:
    kit::Label* m_guanzhuLabel = nullptr;
    kit::Label* m_guanzhuNum = nullptr;
    kit::Label* m_keyLabel = nullptr;
    kit::Button* m_keyNum = nullptr;
    kit::Label* m_moneyLabel = nullptr;
    kit::Button* m_moneyNum = nullptr;
};
