/*
 * Maps nib and storyboard names onto kit::LayoutRegistry factories; a nib stands for one object,
 * so only index 0 yields anything.
 */
#include "App/VQNibLoad.h"

#include "kit/ViewController.h"

QObject* VQNibLoad::load_with_name(const QString& name, int index)
{
    // Any other index, such as 1, returns nullptr without consulting the registry.
    if (index != 0)
        return nullptr;
    return kit::LayoutRegistry::create(name);
}

QObject* VQNibLoad::load_first_with_name(const QString& name)
{
    return load_with_name(name, 0);
}

kit::ViewController* VQNibLoad::load_from_storyboard_with_storyboard_name(const QString& storyboard,
                                                                          const QString& storyboard_id)
{
    return kit::LayoutRegistry::instantiate(storyboard, storyboard_id);
}
