#pragma once
#include "App/KXScene.h"
#include "kit/Carousel.h"
#include "kit/CollectionView.h"

#include <QList>
#include <QPointer>
#include <QTextDocumentFragment>

#include "App/AlertContainerView.h"
class PrizeModel;
class PrizeSceneModel;
class UserSceneModel;
#include "kit/Button.h"
#include "kit/Label.h"

// The prize centre: the user's lucky keys, a ticker of recent exchanges, a two-column grid of prizes and the
// way to the user's own prizes. Exchanging needs enough keys and a bound phone and is confirmed first; the
// server takes the keys. Every appearance reloads the prizes and the user record.
class PrizeViewController : public KXScene, public kit::CollectionViewDataSource,
                            public kit::CollectionViewDelegate, public kit::CarouselDataSource {
    Q_OBJECT
public:
    static inline const QString kAlertTitle = QStringLiteral("温馨提示");
    // Shown over the screen while an exchange waits for the server's answer.
    static inline const QString kExchanging = QStringLiteral("处理中...");
    static constexpr int kTickerLabelTag = 1121;

    Q_INVOKABLE explicit PrizeViewController(QObject* parent = nullptr);
    ~PrizeViewController() override;

    PrizeSceneModel* sceneModel();
    UserSceneModel* userModel();
    kit::Label* keyCountLabel() const { return m_keyCountLabel; }
    kit::Button* myPrizeBtn() const { return m_myPrizeBtn; }
    kit::View* prizeTipView() const { return m_prizeTipView; }
    kit::Carousel* carousel() const { return m_carousel; }
    const QList<QTextDocumentFragment>& tipTexts() const { return m_tipTexts; }
    kit::CollectionView* prizeCollectionView() const { return m_prizeCollectionView; }
    AlertContainerView* detailContainer() const { return m_detailContainer; }

    void exchangePrize(PrizeModel* model);
    void showPrizeDetail(const QString& path);
    void refreshTip();

    // kit::CollectionViewDataSource, kit::CollectionViewDelegate
    int numberOfItems(kit::CollectionView* collectionView, int section) override;
    kit::CollectionViewCell* cellForItem(kit::CollectionView* collectionView, const kit::IndexPath& indexPath) override;
    void didSelectItem(kit::CollectionView* collectionView, const kit::IndexPath& indexPath) override;
    // kit::CarouselDataSource
    int numberOfItems(kit::Carousel* carousel) override;
    kit::View* viewForItem(kit::Carousel* carousel, int index, kit::View* reusingView) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void buildViews();
    void setupPrizeList();
    void setupExchange();
    void setupRecords();
    void refreshUserInfo();
    void exchangeFinished(bool succeeded);
    void askToBindPhone();

    PrizeSceneModel* m_sceneModel = nullptr;
    UserSceneModel* m_userModel = nullptr;
    QPointer<kit::View> m_header;
    QPointer<kit::Label> m_keyCaption;
    QPointer<kit::Label> m_keyCountLabel;
    QPointer<kit::Button> m_myPrizeBtn;
    QPointer<kit::View> m_prizeTipView;
    QPointer<kit::Carousel> m_carousel;
    QList<QTextDocumentFragment> m_tipTexts;
    QPointer<kit::CollectionView> m_prizeCollectionView;
    QPointer<AlertContainerView> m_detailContainer;
};
