/*
 * Checks the share sheet built for a 375 by 667 frame: where its content and mask views sit, that
 * each of the five platform buttons shows its name and reports its own type to shareTypeAction
 * with the view as sender, and that the cancel button calls only removeShareViewAction.
 */
#include "Live/ShareView.h"
#include "kit/Button.h"
#include "kit/Label.h"

#include <gtest/gtest.h>

namespace ShareViewTestCases {

// Each platform button hands its platform's type to the owner; cancel asks only for the sheet's removal.
TEST(ShareView, ButtonsHandTheirPlatformToTheOwner)
{
    ShareView view(QRectF(0, 0, 375, 667));
    // The sheet starts off screen, its top at 667 + 354 = 1021, while the mask covers the height
    // the sheet leaves above it.
    EXPECT_EQ(view.shareContentView->frame(), QRectF(0, 667 + 354, 375, ShareView::kSheetHeight));
    EXPECT_EQ(view.maskView->frame(), QRectF(0, 0, 375, 667 - ShareView::kSheetHeight));
    QList<int> types;
    int removals = 0;
    view.shareTypeAction = [&types, &view](ShareView* sender, int type) {
        EXPECT_EQ(sender, &view);
        types.append(type);
    };
    view.removeShareViewAction = [&removals](ShareView*) { ++removals; };

    const struct {
        int tag;
        const char* name;
        int type;
    } rows[] = {{300, "微信", 22}, {301, "朋友圈", 23}, {302, "QQ", 24}, {303, "QQ空间", 6}, {304, "新浪微博", 1}};
    for (const auto& row : rows) {
        auto* button = qobject_cast<kit::Button*>(view.shareContentView->viewWithTag(row.tag));
        ASSERT_NE(button, nullptr) << row.tag;
        const auto& parts = button->subviews();
        const bool named = std::any_of(parts.begin(), parts.end(), [&row](kit::View* v) {
            auto* label = qobject_cast<kit::Label*>(v);
            return label && label->text() == QString::fromUtf8(row.name);
        });
        EXPECT_TRUE(named) << row.tag;
        // Cleared per row, so a one-element list proves each tap fires the action once with its
        // own type.
        types.clear();
        button->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
        EXPECT_EQ(types, QList<int>{row.type}) << row.tag;
    }
    EXPECT_EQ(removals, 0);
    // Tag 305, one past the five buttons, maps to type 0.
    EXPECT_EQ(ShareView::shareTypeForTag(305), 0);

    types.clear();
    for (kit::View* v : view.shareContentView->subviews())
        if (auto* button = qobject_cast<kit::Button*>(v); button && button->titleForState(kit::ControlStateNormal) == ShareView::kCancel)
            button->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    EXPECT_EQ(removals, 1);
    EXPECT_TRUE(types.isEmpty());
}

} // namespace ShareViewTestCases
