#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>

#include "kit/NavigationBar.h"
#include "kit/TabBar.h"
#include "kit/View.h"

namespace kit {

class NavigationController;
class TabBarController;
namespace ViewControllerDetail { class RootView; }

enum class StatusBarStyle { Default, LightContent };
enum class ModalTransitionStyle { CoverVertical, CrossDissolve };

// Edges of a screen that may lie under translucent bars (bit flags).
enum RectEdge { RectEdgeNone = 0, RectEdgeTop = 1, RectEdgeBottom = 4, RectEdgeAll = 15 };

// A screen: owns one root view, loaded on first access, and hears the appearance callbacks in order
// (will appear, did appear, will disappear, did disappear). A screen is in one of four appearance states and
// never hears the same callback twice in a row; containers forward the callbacks to the screens they show.
//
// Ownership: a screen is owned by its parent container, by the screen that presents it or by the window
// while it is the root; screens that stand alone are owned by their QObject parent (or the caller).
class ViewController : public QObject {
    Q_OBJECT
public:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    // The root view; the first call runs loadView() then viewDidLoad().
    View* view();
    bool isViewLoaded() const { return m_view != nullptr; }
    // Replaces the root view (for loadView overrides); the screen takes ownership.
    void setView(View* view);

    QString title() const { return m_title; }
    // Also sets the navigation item's and the tab bar item's titles.
    void setTitle(const QString& title);

    NavigationItem* navigationItem();
    TabBarItem* tabBarItem();

    // The closest container of that kind among the ancestors (nullptr when none).
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;
    ViewController* parentViewController() const { return m_parent; }
    QList<ViewController*> childViewControllers() const { return m_children; }
    // Containment for custom containers. The child is reparented to this screen.
    void addChildViewController(ViewController* child);
    void removeFromParentViewController();

    // The screen this one (or an ancestor) presents, and the one presenting this one (or an ancestor).
    ViewController* presentedViewController() const;
    ViewController* presentingViewController() const;
    // Presents vc full screen over the window (slide up, or cross-fade per vc's modalTransitionStyle).
    // Presenting from a screen that already presents something presents over the top-most one.
    void presentViewController(ViewController* vc, bool animated, std::function<void()> completion = {});
    // On a presented screen (or one inside it): dismisses it. On a presenting screen: dismisses what it
    // presents (and everything above). The dismissed screens are deleted after the completion has run.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    bool isBeingPresented() const { return m_beingPresented; }
    bool isBeingDismissed() const { return m_beingDismissed; }
    ModalTransitionStyle modalTransitionStyle = ModalTransitionStyle::CoverVertical;

    Appearance appearanceState() const { return m_appearance; }
    // Drive the appearance callbacks; used by containers and by the window. begin(true) runs viewWillAppear
    // unless the screen is appearing or appeared already; end() completes the transition begun last.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    bool hidesBottomBarWhenPushed = false;
    // Layout under the bars of the containers (see NavigationController and TabBarController).
    int edgesForExtendedLayout = RectEdgeAll;
    bool extendedLayoutIncludesOpaqueBars = false;
    // When the content lies under bars, a scroll view at the root of the view (or its first scroll view
    // subview) gets those bars' heights as its top and bottom content insets.
    bool automaticallyAdjustsScrollViewInsets = true;

    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }

    // Runs updateViewConstraints() before the next layout of the root view (it also runs before the first).
    void setNeedsUpdateConstraints();

Q_SIGNALS:
    void titleChanged(const QString& title);

protected:
    // Makes the root view. The default view hands its layout passes to updateViewConstraints,
    // viewWillLayoutSubviews and viewDidLayoutSubviews; a view set here instead does not.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void updateViewConstraints() {}
    virtual void willMoveToParentViewController(ViewController* parent) {}
    virtual void didMoveToParentViewController(ViewController* parent) {}

    // Screens whose appearance follows this one's (containers: the visible child). The default is every
    // child whose view lies in this screen's view tree and is not hidden.
    virtual QList<ViewController*> appearanceChildren() const;
    // Lays out the root view's content after a size change (containers override).
    virtual void layoutContent() {}

    // Frame of a content screen's view inside bounds under the given bars, following its layout flags;
    // also sets its scroll view insets when it adjusts them automatically.
    static QRectF contentFrame(ViewController* content, const QRectF& bounds, double topBar, bool topTranslucent,
                               double bottomBar, bool bottomTranslucent);
    // Containers: adds or drops a child without the move callbacks' public sequence.
    void setParentInternal(ViewController* parent);

private:
    friend class NavigationController;
    friend class TabBarController;
    friend class ViewControllerDetail::RootView;
    void runLayoutPass();
    ViewController* rootAncestor() const;
    void dismissPresented(bool animated, std::function<void()> completion);

    QPointer<View> m_view;
    QString m_title;
    NavigationItem* m_navigationItem = nullptr;
    TabBarItem* m_tabBarItem = nullptr;
    ViewController* m_parent = nullptr;
    QList<ViewController*> m_children;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    QPointer<ViewController> m_presentedLeaving;
    bool m_beingPresented = false;
    bool m_beingDismissed = false;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_appearanceAnimated = false;
    bool m_needsConstraints = true;
    bool m_hiddenByPresentation = false;
};

} // namespace kit
