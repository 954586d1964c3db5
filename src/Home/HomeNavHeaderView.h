#pragma once
#include "kit/View.h"

#include <QPointer>

class LoginModel;
class UserView;
namespace kit {
class Button;
class ImageView;
class Label;
}

// The viewer's title view of the lobby: avatar, nickname, level and coin balance of the session's user,
// following every change of the session record (a new user record too; the balance is the session's one
// balance, SessionProvider::balance). The user area leads to the "my"
// page, the balance to recharge; the lobby decides where (onHeaderTap, onGoldTap).
class HomeNavHeaderView : public kit::View {
    Q_OBJECT
public:
    explicit HomeNavHeaderView(const QRectF& frame = QRectF(), kit::View* superview = nullptr);

    // Binds the views to the record (held weakly) through key-path observation.
    void bindTo(LoginModel* session);

    UserView* userView = nullptr;
    kit::Label* lblName = nullptr;
    kit::ImageView* imgLvl = nullptr;
    kit::Label* lblGold = nullptr;
    kit::Button* goldView = nullptr;
    kit::Button* headerView = nullptr;

    std::function<void()> onHeaderTap;
    std::function<void()> onGoldTap;

    void layoutSubviews() override;

private:
    kit::ImageView* m_coin = nullptr;
};
