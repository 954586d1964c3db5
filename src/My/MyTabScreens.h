#pragma once

// The screens of the my tab, rankings and prize centre with the layout registry: the "my" storyboard's
// "MYViewController", "SettingViewController" and "FeedbackViewController", and the screens made by class
// name (RankScene, PrizeViewController, MyPrizeViewController, PublicListViewController,
// GSCropViewController, AboutUsViewController). Cheap to repeat.
class MyTabScreens {
public:
    static void registerLayouts();
};
