#pragma once
#include "kit/ViewController.h"

#include <QPointer>
#include <QVariant>
#include <functional>

struct QMetaObject;

// Base of plain screens with a fixed set of overridable hooks (each empty by default):
//   view loaded:        init_data, then init_ui
//   subviews laid out:  fix_ui (every layout)
//   constraint update:  init_update_view_constraints (the first only), then update_view_constraints
//   will/did appear, will/did disappear: the once-only init_when_view_... hook of that event, before the
//                       screen's own handling
// Each is_first_... flag turns true once its once-only hook has run. Each time the screen is about to
// disappear, the screen that pushed it (last_view_controller) hears will_load_from_go_back.
//
// The static navigation helpers serve every screen; the members of the same names act on this screen.
class VQViewController : public kit::ViewController {
    Q_OBJECT
public:
    explicit VQViewController(QObject* parent = nullptr);
    ~VQViewController() override;

    // Identifies the screen within a navigation stack.
    int tag = 0;
    // The screen that pushed this one through go_next.
    QPointer<kit::ViewController> last_view_controller;
    // Set by the previous screen to receive data from the screen it pushed (set_data_for_go_back).
    std::function<void(const QVariant& data)> block_go_back_handle;

    bool is_first_viewWillAppear = false;
    bool is_first_viewWillDisappear = false;
    bool is_first_viewDidAppear = false;
    bool is_first_viewDidDisappear = false;
    bool is_init_update_view_constraints = false;

    // Calls block_go_back_handle of last_view_controller with data, when that screen has one.
    void set_data_for_go_back(const QVariant& data);

    kit::StatusBarStyle preferredStatusBarStyle() const override { return kit::StatusBarStyle::LightContent; }

    // Sent by a screen of this base to the screen that pushed it each time it is about to disappear. Any
    // screen class can declare it (as an invokable method) to hear it.
    Q_INVOKABLE virtual void will_load_from_go_back() {}

    // ---- navigation of any screen ---------------------------------------------------------------------
    // Sets next's last_view_controller to self and pushes next onto self's navigation stack.
    static void go_next(kit::ViewController* self, VQViewController* next, bool animated);
    // Pops self's navigation stack by one.
    static void go_back(kit::ViewController* self, bool animated);
    // Clears self's last_view_controller (for screens of this base), then pops back to target.
    static void go_back_to(kit::ViewController* self, kit::ViewController* target, bool animated);
    // Pops self's navigation stack to its root.
    static void go_root(kit::ViewController* self, bool animated);
    // The screen just below self in its stack; nullptr for the first or when self is not in the stack.
    static kit::ViewController* find_last_except_self(const kit::ViewController* self);
    // The first screen of self's stack, from the bottom, of this base with that tag.
    static VQViewController* find_with_tag(const kit::ViewController* self, int tag);
    // The first screen of self's stack, from the bottom, of the class or one derived from it.
    static kit::ViewController* find_with_class(const kit::ViewController* self, const QMetaObject* cls);
    template <typename T> static T* find_with_class(const kit::ViewController* self)
    {
        return static_cast<T*>(find_with_class(self, &T::staticMetaObject));
    }

    void go_next(VQViewController* next, bool animated) { go_next(this, next, animated); }
    void go_back(bool animated) { go_back(this, animated); }
    void go_back_to(kit::ViewController* target, bool animated) { go_back_to(this, target, animated); }
    void go_root(bool animated) { go_root(this, animated); }
    kit::ViewController* find_last_except_self() const { return find_last_except_self(this); }
    VQViewController* find_with_tag(int tag) const { return find_with_tag(this, tag); }
    template <typename T> T* find_with_class() const { return find_with_class<T>(this); }

protected:
    // Hooks.
    virtual void init_data();
    virtual void init_ui() {}
    virtual void fix_ui() {}
    virtual void init_update_view_constraints() {}
    virtual void update_view_constraints() {}
    virtual void init_when_view_will_appear() {}
    virtual void init_when_view_did_appear() {}
    virtual void init_when_view_will_disappear() {}
    virtual void init_when_view_did_disappear() {}

    // A subclass that overrides these calls the base version; the hooks run from them.
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void updateViewConstraints() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
};
