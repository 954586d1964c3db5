#pragma once
#include "Live/HaveShareViewController.h"

// Screenshot and share test on the room's share base (screenshot detection stays off): "分享" does nothing,
// "自动分享" grows a red share sheet into place each time it is tapped.
class TextScreenShotViewController : public HaveShareViewController {
    Q_OBJECT
public:
    static inline const QString kShareTitle = QStringLiteral("分享");
    static inline const QString kAutomaticTitle = QStringLiteral("自动分享");

    Q_INVOKABLE explicit TextScreenShotViewController(QObject* parent = nullptr);

    void shareUserMessage() {}
    void shareUserMessageWithAutomatic();
    // The share page of a stored picture: the test API base, "/ClientApi/share?params=" and the enciphered
    // parameters, percent-encoded with every reserved character escaped.
    static QString sharePageAddress(const QString& userId, qint64 anchorId, const QString& image);

protected:
    void viewDidLoad() override;
};
