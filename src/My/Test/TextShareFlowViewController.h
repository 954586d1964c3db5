#pragma once
#include "Live/HaveShareViewController.h"

#include <QPointer>

class ShareView;

// The share flow on the room's share base with screenshot sharing on (live id "1", picture "22"): a
// screenshot opens the preview and its share sheet; "自动分享" grows a sheet at the bottom each time.
class TextShareFlowViewController : public HaveShareViewController {
    Q_OBJECT
public:
    static inline const QString kAutomaticTitle = QStringLiteral("自动分享");

    Q_INVOKABLE explicit TextShareFlowViewController(QObject* parent = nullptr);

    QPointer<ShareView> myShareView;
    void automicShareMyImage();

protected:
    void viewDidLoad() override;
};
