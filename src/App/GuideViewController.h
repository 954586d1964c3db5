#pragma once
#include "App/KXScene.h"
#include "kit/ScrollView.h"

#include <QStringList>

class KXMainButton;
namespace kit {
class Button;
class ImageView;
class PageControl;
class View;
}

// The paged guide of the first launch: one full-screen picture per name of imageArray, page dots on a
// translucent strip, a skip button, and on the last page an enter button that fades in. Both buttons lead
// to the login screen. Only the pages in view and those beside them hold their pictures, decoded off the
// main thread at the screen's pixel ratio and kept by their pages alone: a page further away lets its
// picture go until the user comes near it again.
class GuideViewController : public KXScene, public kit::ScrollViewDelegate {
    Q_OBJECT
    Q_PROPERTY(QStringList imageArray READ imageArray WRITE setImageArray)
public:
    static constexpr qreal kEnterFadeSeconds = 1.5;
    static inline const QString kEnterTitle = QStringLiteral("立即体验！");
    static inline const QString kSkipTitle = QStringLiteral("跳过");

    Q_INVOKABLE explicit GuideViewController(QObject* parent = nullptr);
    ~GuideViewController() override;

    // Picture names, set before the view loads.
    QStringList imageArray() const { return m_imageArray; }
    void setImageArray(const QStringList& names) { m_imageArray = names; }

    kit::ScrollView* scrollview = nullptr;
    kit::PageControl* pageControl = nullptr;
    kit::View* shadowLable = nullptr;
    KXMainButton* entryBut = nullptr;
    kit::Button* jumpButton = nullptr;

    // Makes the login screen the window's root, without a transition.
    void enter();

    bool prefersStatusBarHidden() const override { return true; }

    void scrollViewDidScroll(kit::ScrollView* scrollView) override;

    // The page views, in order.
    const QList<kit::ImageView*>& pages() const { return m_pages; }

protected:
    void viewDidLoad() override;

private:
    // Pictures for the pages in view at this offset and, once those are in (or `viewAnswered`: their pictures
    // have come, or are missing), the one beside them on each side; none for the rest.
    void holdPicturesNear(qreal offset, bool viewAnswered = false);

    QStringList m_imageArray;
    QList<kit::ImageView*> m_pages;
};
