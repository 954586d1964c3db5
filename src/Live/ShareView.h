#pragma once
#include "kit/View.h"

#include <functional>

class ShareView;

// The share sheet: five platform buttons and a cancel button on a black sheet at the bottom, and a clear
// mask above it for the owner's closing tap. The sheet starts below the view (the owner slides it in); it
// neither shares nor closes by itself: a platform tap hands the platform's type number to shareTypeAction,
// cancel calls removeShareViewAction.
class ShareView : public kit::View {
    Q_OBJECT
public:
    static constexpr qreal kSheetHeight = 177;
    static constexpr qreal kButtonHeight = 64;
    static constexpr qreal kButtonsTop = 42;
    static constexpr qreal kCancelTop = 133;
    static constexpr qreal kCancelHeight = 44;
    static constexpr int kFirstTag = 300;
    static inline const QString kTitle = QStringLiteral("分享至");
    static inline const QString kCancel = QStringLiteral("取消");

    struct Platform {
        QString name;
        QString icon;
        int type;
    };
    // In tag order from 300.
    static const QList<Platform>& platforms();
    // The platform type of a button tag, 0 for any other tag.
    static int shareTypeForTag(int tag);

    explicit ShareView(const QRectF& frame, kit::View* superview = nullptr);

    kit::View* maskView = nullptr;
    kit::View* shareContentView = nullptr;
    std::function<void(ShareView* view, int shareType)> shareTypeAction;
    std::function<void(ShareView* view)> removeShareViewAction;

    // The platform buttons' action.
    void loginShareType(int tag);
    // The cancel button's action.
    void removeShareView();
};
