#pragma once
#include "My/Test/TestMenuViewController.h"

#include <QList>
#include <utility>

// Every sound effect of the games, one row each ("游戏音效测试"); a row plays its file once (nothing while
// the user has sound turned off).
class TestGameSoundViewController : public TestMenuViewController {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TestGameSoundViewController(QObject* parent = nullptr);

    // Row title and sound file, in the menu's order.
    static const QList<std::pair<QString, QString>>& sounds();

protected:
    void viewDidLoad() override;
};
