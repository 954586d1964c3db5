/*
 * Static helpers over kit::View's string tags that treat a null view as untagged and unmatched;
 * the first-responder lookup asks the shared keyboard and returns its responder only when that is
 * the given view or lies inside it.
 */
#include "App/Views/StringTag.h"

#include "kit/Keyboard.h"
#include "kit/View.h"

QString StringTag::stringTag(const kit::View* view)
{
    return view ? view->stringTag() : QString();
}

void StringTag::setStringTag(kit::View* view, const QString& tag)
{
    if (view)
        view->setStringTag(tag);
}

kit::View* StringTag::viewWithStringTag(const kit::View* view, const QString& tag)
{
    return view ? view->viewWithStringTag(tag) : nullptr;
}

kit::View* StringTag::findFirstResponder(kit::View* view)
{
    kit::View* responder = kit::Keyboard::shared().firstResponder();
    if (!view || !responder)
        return nullptr;
    return responder == view || responder->isDescendantOfView(view) ? responder : nullptr;
}
