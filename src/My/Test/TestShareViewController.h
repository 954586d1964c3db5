#pragma once
#include "App/KXScene.h"

#include <QPointer>

class ShareView;
namespace kit {
class View;
}

// The share sheet alone, grown into place at (0, 300); none of its closures is set.
class TestShareViewController : public KXScene {
    Q_OBJECT
public:
    static constexpr double kPopSeconds = 0.35;

    Q_INVOKABLE explicit TestShareViewController(QObject* parent = nullptr);

    QPointer<ShareView> shareView;

    // Shrinks the view to 1/300 by 1/270 of its size and grows it back over 0.35 s to full size and alpha 1.
    static void popIn(kit::View* view);

protected:
    void viewDidLoad() override;
};
