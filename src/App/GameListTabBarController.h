#pragma once
#include "kit/TabBarController.h"

// The main tab bar: home, ranking, and the prize centre for viewers or the personal page for anchors (read
// from the session when the view loads; a new login makes a new tab bar).
class GameListTabBarController : public kit::TabBarController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit GameListTabBarController(QObject* parent = nullptr);

protected:
    void viewDidLoad() override;
};
