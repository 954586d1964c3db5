#pragma once
#include "kit/ViewController.h"

#include <QList>

namespace kit {

class NavigationBar;

// A stack of screens with a navigation bar. Push slides the new screen in from the right, pop slides the
// top one out (0.35 s each, or at once). The screens of the stack are its children; a screen that leaves
// the stack is deleted (deleteLater) once its transition has ended, unless it is pushed again first.
// A transition still running when another starts is completed at once first.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    static constexpr qreal kTransitionSeconds = 0.35;
    static constexpr qreal kBarAnimationSeconds = 0.2;

    explicit NavigationController(ViewController* rootViewController = nullptr, QObject* parent = nullptr);
    ~NavigationController() override;

    NavigationBar* navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    QList<ViewController*> viewControllers() const { return m_stack; }
    // Replaces the stack (screens left out are deleted; animated only when the top changes).
    void setViewControllers(const QList<ViewController*>& controllers, bool animated = false);
    ViewController* topViewController() const { return m_stack.isEmpty() ? nullptr : m_stack.last(); }
    // The top screen, or the screen it presents.
    ViewController* visibleViewController() const;

    void pushViewController(ViewController* vc, bool animated);
    // The popped screen (nullptr at the root), deleted once the transition ends.
    ViewController* popViewController(bool animated);
    QList<ViewController*> popToViewController(ViewController* vc, bool animated);
    QList<ViewController*> popToRootViewController(bool animated);

    // The first screen of the stack, from the bottom, whose class is T or derives from it.
    template <typename T> T* find() const
    {
        for (ViewController* vc : m_stack)
            if (T* t = qobject_cast<T*>(vc))
                return t;
        return nullptr;
    }
    // By class name (the class or one it derives from).
    ViewController* findByClassName(const char* className) const;

    // Whether the tab bar is hidden while vc is shown: vc or a screen under it in the stack was pushed with
    // hidesBottomBarWhenPushed (a screen pushed from one that hides the bar keeps it hidden).
    bool hidesBottomBarFor(ViewController* vc) const;

    bool isTransitioning() const { return m_transitioning; }
    // A swipe from the left edge pops the top screen (off by default).
    bool interactivePopEnabled() const { return m_swipeBack; }
    void setInteractivePopEnabled(bool enabled);

protected:
    void loadView() override;
    QList<ViewController*> appearanceChildren() const override;
    void layoutContent() override;

private:
    enum class Kind { Push, Pop, Replace };
    void transition(ViewController* from, ViewController* to, Kind kind, bool animated,
                    const QList<ViewController*>& leaving);
    void completeTransition();
    QRectF frameFor(ViewController* vc) const;
    void updateBar();
    void updateTabBarVisibility();
    void adopt(ViewController* vc);
    bool isOnScreen() const;

    QList<ViewController*> m_stack;
    NavigationBar* m_bar = nullptr;
    View* m_content = nullptr;
    bool m_barHidden = false;
    bool m_swipeBack = false;
    bool m_transitioning = false;
    std::function<void()> m_finishTransition;
    QList<QPointer<View>> m_animatingViews;
};

} // namespace kit
