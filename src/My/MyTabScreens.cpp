/*
 * Registers the my tab's screens with the layout registry under MyTabNavigation's storyboard name.
 * The presence of "MYViewController" stands for the whole set, so a repeated call returns at once.
 * It also returns at once after MyStoryboard::registerLayouts has added the same group.
 */
#include "My/MyTabScreens.h"

#include "My/ImageViewer/GSCropViewController.h"
#include "My/MyHome/MYViewController.h"
#include "My/MyTabNavigation.h"
#include "My/Prize/MyPrizeViewController.h"
#include "My/Prize/PrizeViewController.h"
#include "My/PublicList/PublicListViewController.h"
#include "My/Rank/RankScene.h"
#include "My/Setting/AboutUsViewController.h"
#include "My/Setting/FeedbackViewController.h"
#include "My/Setting/SettingViewController.h"

#include "kit/LayoutRegistry.h"

void MyTabScreens::registerLayouts()
{
    // This is the same "MyStoryboard" value as MyStoryboard::kName, so both classes register into
    // one storyboard.
    const QString& storyboard = MyTabNavigation::kStoryboard;
    // One identifier stands for all nine registrations. A registry holding it but not the rest is
    // not completed here.
    if (kit::LayoutRegistry::hasScreen(storyboard, QStringLiteral("MYViewController")))
        return;
    kit::LayoutRegistry::registerScreen(storyboard, QStringLiteral("MYViewController"), [] { return new MYViewController; });
    kit::LayoutRegistry::registerScreen(storyboard, QStringLiteral("SettingViewController"),
                                        [] { return new SettingViewController; });
    kit::LayoutRegistry::registerScreen(storyboard, QStringLiteral("FeedbackViewController"),
                                        [] { return new FeedbackViewController; });
    kit::LayoutRegistry::registerClass<RankScene>();
    kit::LayoutRegistry::registerClass<PrizeViewController>();
    kit::LayoutRegistry::registerClass<MyPrizeViewController>();
    kit::LayoutRegistry::registerClass<PublicListViewController>();
    kit::LayoutRegistry::registerClass<GSCropViewController>();
    kit::LayoutRegistry::registerClass<AboutUsViewController>();
}
