/*
 * Registers the "my" storyboard's screens with the layout registry, builds its screens by
 * identifier through SceneMap, and pushes one screen onto another's navigation stack.
 * registerLayouts checks one identifier per group before registering that group, so a call after
 * the groups exist does nothing. MyTabScreens registers the same first group under the same
 * storyboard name, so calling both in either order is fine. push takes ownership of next: it
 * either hands it to a navigation stack or deletes it.
 */
#include "My/MyStoryboard.h"

#include "App/SceneMap.h"
#include "App/VQViewController.h"
#include "My/Account/AccountViewController.h"
#include "My/Account/ZVTiXianViewController.h"
#include "My/ChongZhi/PayTypeCtl/PayViewController.h"
#include "My/ChongZhi/SpaceListViewController.h"
#include "My/GeneralWebViewController.h"
#include "My/ImageViewer/GSCropViewController.h"
#include "My/MyHome/MYViewController.h"
#include "My/PersonalInfo/BindPhone/BindPhoneViewController.h"
#include "My/PersonalInfo/CityPickerView.h"
#include "My/PersonalInfo/DatePickerView.h"
#include "My/PersonalInfo/PersonalInfoViewCtl.h"
#include "My/PersonalInfo/SignatureSettingScene.h"
#include "My/Prize/MyPrizeViewController.h"
#include "My/Prize/PrizeViewController.h"
#include "My/PublicList/PublicListViewController.h"
#include "My/Rank/RankScene.h"
#include "My/Setting/AboutUsViewController.h"
#include "My/Setting/FeedbackViewController.h"
#include "My/Setting/SettingViewController.h"

#include "kit/LayoutRegistry.h"
#include "kit/NavigationController.h"

void MyStoryboard::registerLayouts()
{
    // The first group (three screens by identifier, six by class) counts as registered when
    // "MYViewController" is present. MyTabScreens::registerLayouts registers exactly this group
    // under the same "MyStoryboard" name.
    if (!kit::LayoutRegistry::hasScreen(kName, QStringLiteral("MYViewController"))) {
        kit::LayoutRegistry::registerScreen(kName, QStringLiteral("MYViewController"), [] { return new MYViewController; });
        kit::LayoutRegistry::registerScreen(kName, QStringLiteral("SettingViewController"),
                                            [] { return new SettingViewController; });
        kit::LayoutRegistry::registerScreen(kName, QStringLiteral("FeedbackViewController"),
                                            [] { return new FeedbackViewController; });
        kit::LayoutRegistry::registerClass<RankScene>();
        kit::LayoutRegistry::registerClass<PrizeViewController>();
        kit::LayoutRegistry::registerClass<MyPrizeViewController>();
        kit::LayoutRegistry::registerClass<PublicListViewController>();
        kit::LayoutRegistry::registerClass<GSCropViewController>();
        kit::LayoutRegistry::registerClass<AboutUsViewController>();
    }
    // The web screen has its own check, so it is added even when both groups were registered
    // earlier without it.
    const QString web = QStringLiteral("GeneralWebViewController");
    if (!kit::LayoutRegistry::hasScreen(kName, web))
        kit::LayoutRegistry::registerScreen(kName, web, [] { return new GeneralWebViewController; });
    // The second group is keyed on "PayViewController" and is independent of the first, so either
    // group can already exist without the other.
    if (!kit::LayoutRegistry::hasScreen(kName, QStringLiteral("PayViewController"))) {
        kit::LayoutRegistry::registerScreen(kName, QStringLiteral("PayViewController"), [] { return new PayViewController; });
        kit::LayoutRegistry::registerScreen(kName, QStringLiteral("BindPhoneViewController"),
                                            [] { return new BindPhoneViewController; });
        kit::LayoutRegistry::registerScreen(kName, QStringLiteral("PersonalInfoViewCtl"),
                                            [] { return new PersonalInfoViewCtl; });
        kit::LayoutRegistry::registerScreen(kName, QStringLiteral("AccountViewController"),
                                            [] { return new AccountViewController; });
        kit::LayoutRegistry::registerClass<SpaceListViewController>();
        kit::LayoutRegistry::registerClass<ZVTiXianViewController>();
        kit::LayoutRegistry::registerClass<SignatureSettingScene>();
        kit::LayoutRegistry::registerClass<DatePickerView>();
        kit::LayoutRegistry::registerClass<CityPickerView>();
    }
}

kit::ViewController* MyStoryboard::instantiate(const QString& identifier)
{
    // SceneMap resolves the identifier within this storyboard, so it only finds screens that
    // registerLayouts has registered under kName.
    return SceneMap::viewControllerFromStoryboard(kName, identifier);
}

void MyStoryboard::push(kit::ViewController* from, kit::ViewController* next, bool animated)
{
    // A null next is ignored: nothing is pushed or deleted.
    if (!next)
        return;
    // A null from is handled like a screen that has no navigation controller.
    kit::NavigationController* nav = from ? from->navigationController() : nullptr;
    if (!nav) {
        // Once next is non-null this call owns it. With no stack to take it, it is deleted, and
        // the caller must not use it afterwards.
        delete next;
        return;
    }
    // Screens deriving from VQViewController go through go_next, which is also given from, instead
    // of a plain pushViewController.
    if (auto* vq = qobject_cast<VQViewController*>(next))
        VQViewController::go_next(from, vq, animated);
    else
        nav->pushViewController(next, animated);
}
