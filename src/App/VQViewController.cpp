/*
 * Base screen that turns kit::ViewController's lifecycle into one-time setup hooks and keeps the
 * back-navigation link. viewDidLoad resets the first-time flags and builds the UI. Each appearance
 * callback runs its init_when_ hook once, and the layout and constraint passes call the fix and
 * update hooks. last_view_controller, set by go_next, lets a screen send data and a
 * will_load_from_go_back notice to the screen it came from.
 */
#include "App/VQViewController.h"

#include "kit/NavigationController.h"

#include <QMetaObject>

VQViewController::VQViewController(QObject* parent) : kit::ViewController(parent) {}

VQViewController::~VQViewController() = default;

void VQViewController::init_data()
{
    // Reset from viewDidLoad, so a view that loads again runs every one-time hook again.
    is_first_viewWillAppear = false;
    is_first_viewWillDisappear = false;
    is_first_viewDidAppear = false;
    is_first_viewDidDisappear = false;
    is_init_update_view_constraints = false;
}

void VQViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    automaticallyAdjustsScrollViewInsets = true;
    init_data();
    init_ui();
}

void VQViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    fix_ui();
}

void VQViewController::updateViewConstraints()
{
    kit::ViewController::updateViewConstraints();
    // The one-time constraint hook runs after the base pass and before the first
    // update_view_constraints; later passes run only update_view_constraints.
    if (!is_init_update_view_constraints) {
        is_init_update_view_constraints = true;
        init_update_view_constraints();
    }
    update_view_constraints();
}

void VQViewController::viewWillAppear(bool animated)
{
    // The one-time hook runs before the base call here, unlike the constraint hooks, which follow
    // it.
    if (!is_first_viewWillAppear) {
        init_when_view_will_appear();
        is_first_viewWillAppear = true;
    }
    kit::ViewController::viewWillAppear(animated);
}

void VQViewController::viewDidAppear(bool animated)
{
    if (!is_first_viewDidAppear) {
        init_when_view_did_appear();
        is_first_viewDidAppear = true;
    }
    kit::ViewController::viewDidAppear(animated);
}

void VQViewController::viewWillDisappear(bool animated)
{
    if (!is_first_viewWillDisappear) {
        init_when_view_will_disappear();
        is_first_viewWillDisappear = true;
    }
    kit::ViewController::viewWillDisappear(animated);
    if (kit::ViewController* last = last_view_controller.data()) {
        // indexOfMethod finds only slots, signals and Q_INVOKABLE methods with this exact
        // no-argument signature. The notice goes out on every disappearance, including when
        // another screen is pushed on top, and the direct call finishes before the base work
        // continues.
        if (last->metaObject()->indexOfMethod("will_load_from_go_back()") >= 0)
            QMetaObject::invokeMethod(last, "will_load_from_go_back", Qt::DirectConnection);
    }
}

void VQViewController::viewDidDisappear(bool animated)
{
    if (!is_first_viewDidDisappear) {
        init_when_view_did_disappear();
        is_first_viewDidDisappear = true;
    }
    kit::ViewController::viewDidDisappear(animated);
}

void VQViewController::set_data_for_go_back(const QVariant& data)
{
    auto* last = qobject_cast<VQViewController*>(last_view_controller.data());
    if (last && last->block_go_back_handle) {
        // Copied first, so the handler keeps running even if it clears or replaces
        // block_go_back_handle while it runs.
        const auto handle = last->block_go_back_handle;
        handle(data);
    }
}

// ---- navigation ----------------------------------------------------------------------------------------

void VQViewController::go_next(kit::ViewController* self, VQViewController* next, bool animated)
{
    // last_view_controller is set even when self has no navigation controller, in which case
    // nothing is pushed.
    if (!self || !next)
        return;
    next->last_view_controller = self;
    if (kit::NavigationController* nav = self->navigationController())
        nav->pushViewController(next, animated);
}

void VQViewController::go_back(kit::ViewController* self, bool animated)
{
    if (kit::NavigationController* nav = self ? self->navigationController() : nullptr)
        nav->popViewController(animated);
}

void VQViewController::go_back_to(kit::ViewController* self, kit::ViewController* target, bool animated)
{
    if (!self)
        return;
    // The link is cut only when self is a VQViewController; a null target skips the pop, but the
    // link is still cleared.
    if (auto* vq = qobject_cast<VQViewController*>(self))
        vq->last_view_controller = nullptr;
    if (kit::NavigationController* nav = self->navigationController(); nav && target)
        nav->popToViewController(target, animated);
}

void VQViewController::go_root(kit::ViewController* self, bool animated)
{
    if (kit::NavigationController* nav = self ? self->navigationController() : nullptr)
        nav->popToRootViewController(animated);
}

kit::ViewController* VQViewController::find_last_except_self(const kit::ViewController* self)
{
    kit::NavigationController* nav = self ? self->navigationController() : nullptr;
    if (!nav)
        return nullptr;
    const QList<kit::ViewController*> stack = nav->viewControllers();
    const qsizetype index = stack.indexOf(const_cast<kit::ViewController*>(self));
    // Example: with the stack [A, B, C] and self C, the result is B; self at the root (index 0) or
    // off the stack (-1) gives nullptr.
    return index > 0 ? stack.at(index - 1) : nullptr;
}

VQViewController* VQViewController::find_with_tag(const kit::ViewController* self, int tag)
{
    kit::NavigationController* nav = self ? self->navigationController() : nullptr;
    if (!nav)
        return nullptr;
    // The search starts at the root, so the screen nearest the root wins when tags repeat; screens
    // that are not VQViewController are skipped.
    for (kit::ViewController* vc : nav->viewControllers())
        if (auto* vq = qobject_cast<VQViewController*>(vc); vq && vq->tag == tag)
            return vq;
    return nullptr;
}

kit::ViewController* VQViewController::find_with_class(const kit::ViewController* self, const QMetaObject* cls)
{
    kit::NavigationController* nav = self ? self->navigationController() : nullptr;
    if (!nav || !cls)
        return nullptr;
    for (kit::ViewController* vc : nav->viewControllers())
        if (vc->metaObject()->inherits(cls))
            return vc;
    return nullptr;
}
