#pragma once
#include "App/PushToBounceWrapper.h"
#include "kit/ScrollView.h"
#include "kit/ViewController.h"

#include <QPointer>
#include <QString>
#include <functional>

class MessageBanner;
class PushToBounceWrapper;
namespace kit {
class ScrollView;
}

// Base of the application's scene screens: counts its appearances, shows failure and message banners, and
// can give one scroll view a bouncing-ball pull-to-refresh.
//
// On load its content stays below the bars (no extended edges, opaque bars included, scroll view insets
// not adjusted) and appearCount is 0; every appearance adds one after the base handling, so a subclass that
// calls KXScene::viewDidAppear first sees 1 at its first appearance.
class KXScene : public kit::ViewController {
    Q_OBJECT
public:
    explicit KXScene(QObject* parent = nullptr);
    ~KXScene() override;

    int appearCount() const { return m_appearCount; }
    PushToBounceWrapper* pushToBounceWrapper() const { return m_pushToBounceWrapper; }

    // The application-wide error banner (type 2) with that title and subtitle, where Tools places banners.
    void showFailWithText(const QString& title, const QString& subTitle);
    // A banner of the type (0 message, 1 warning, 2 error, 3 success) inside this screen, over its
    // navigation bar, with its automatic display time; the user can dismiss it. Replaces one shown before
    // by this screen.
    MessageBanner* showMessageInViewControllerWithTitle(const QString& title, const QString& subTitle, int type);

    // Wraps scrollView in a bouncing-ball pull-to-refresh that runs pushToBlock, adds the wrapper to this
    // screen's view behind the scroll view and brings the scroll view to the front.
    void enablePushToRefresh(kit::ScrollView* scrollView, std::function<void()> pushToBlock);
    // Starts the wrapper's loading as if the user had pulled (pushToBlock runs).
    void startRefresh();
    void stopRefreshAnimation();

protected:
    // Subclasses that override these call the base version first.
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    int m_appearCount = 0;
    QPointer<PushToBounceWrapper> m_pushToBounceWrapper;
    QPointer<MessageBanner> m_banner;
};
