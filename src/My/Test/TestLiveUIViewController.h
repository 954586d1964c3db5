#pragma once
#include "My/Test/TestMenuViewController.h"

class LiveControlView;

// The room's control bar on its own, with an overlong anchor name and a seven-digit viewer count, to see how
// it copes.
class TestLiveUIViewController : public TestMenuViewController {
    Q_OBJECT
public:
    static inline const QString kLongName =
        QStringLiteral("好长啊~~~~~~~~~~~~~~~~~真的好长啊~~~~~~~~~~~~~~啊啊");
    static constexpr qint64 kPeopleCount = 9999999;
    // The bar's top: 80 points down, and below the menu's rows, so it lies over none of their titles.
    static constexpr qreal kBarTop = 80;

    Q_INVOKABLE explicit TestLiveUIViewController(QObject* parent = nullptr);

    // Another control bar over the screen, below the menu's rows (each call adds one over the ones before).
    LiveControlView* showControlView();

protected:
    void viewDidLoad() override;
};
