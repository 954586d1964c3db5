/*
 * Runs the prize centre: a header with the user's key count and a button to the user's own prizes,
 * a ticker of recent exchanges, and a grid of prizes two tiles wide. viewDidLoad builds the views
 * and subscribes to the scene model's prize list, exchange tips and exchange result, and to the
 * session's key count. viewWillAppear requests the prize list and the user's info each time. The
 * controller is the carousel's data source and the grid's data source and delegate. A key-button
 * tap passes exchangePrize's checks of stock, keys and a bound phone before a confirmed request;
 * the result arrives in exchangeFinished.
 */
#include "My/Prize/PrizeViewController.h"

#include "App/AlertContainerView.h"
#include "App/ViewAnimator.h"
#include "Http/ExchangePrizeRequest.h"
#include "Http/PrizeListRequest.h"
#include "Http/PrizeSceneModel.h"
#include "Http/UserSceneModel.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "My/GeneralWebViewController.h"
#include "My/MyStoryboard.h"
#include "My/Prize/MyPrizeViewController.h"
#include "My/Prize/PrizeCollectionCell.h"
#include "Utils/AppColor.h"
#include "Utils/KXExtent.h"
#include "Utils/ProgressHUD.h"
#include "Utils/SessionProvider.h"
#include "Utils/Tools.h"

#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/GestureRecognizer.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/WebView.h"
#include "kit/KeyPathObserver.h"
#include "kit/Label.h"
#include "kit/NavigationController.h"
#include "kit/Window.h"

#include <QTextCursor>
#include <QTextDocument>

namespace PrizeViewControllerDetail {

QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b));
}

constexpr qreal kHeaderHeight = 56;
constexpr qreal kTickerHeight = 30;
constexpr qreal kItemHeight = 160;

const UserInfo* sessionUser()
{
    const LoginModel* session = SessionProvider::session();
    // Null when no one is logged in; callers then count zero keys and no bound phone.
    return session ? session->userInfo() : nullptr;
}

// A detail path that names a page rather than a picture.
bool isPage(const QString& path)
{
    // Only the URL's path is tested, ignoring case, so a query does not hide the extension:
    // "a/b.HTML?x=1" is a page, "a/b.png" a picture.
    const QString file = QUrl(path).path().toLower();
    return file.endsWith(QLatin1String(".html")) || file.endsWith(QLatin1String(".htm"));
}

} // namespace PrizeViewControllerDetail

PrizeViewController::PrizeViewController(QObject* parent) : KXScene(parent) {}

PrizeViewController::~PrizeViewController() = default;

PrizeSceneModel* PrizeViewController::sceneModel()
{
    // Both scene models are created on first call and kept, so the observers and the requests each
    // share one instance.
    if (!m_sceneModel)
        m_sceneModel = KXSceneModel::SceneModel<PrizeSceneModel>(this);
    return m_sceneModel;
}

UserSceneModel* PrizeViewController::userModel()
{
    if (!m_userModel)
        m_userModel = KXSceneModel::SceneModel<UserSceneModel>(this);
    return m_userModel;
}

void PrizeViewController::viewDidLoad()
{
    KXScene::viewDidLoad();
    navigationItem()->setTitle(QStringLiteral("领奖中心"));
    setTitle(QStringLiteral("领奖中心"));
    view()->setBackgroundColor(PrizeViewControllerDetail::rgb(0.89, 0.97, 0.97));
    // The views must exist before the setup steps, which observe into them and add a target to
    // m_myPrizeBtn.
    buildViews();
    setupPrizeList();
    setupExchange();
    setupRecords();
    refreshUserInfo();
}

void PrizeViewController::viewWillAppear(bool animated)
{
    KXScene::viewWillAppear(animated);
    // Stock and key count are fetched again whenever the screen comes back into view, not only on
    // first load.
    sceneModel()->prizeListRequest->startRequest();
    userModel()->requestMyInfo();
}

void PrizeViewController::buildViews()
{
    using namespace PrizeViewControllerDetail;
    kit::View* root = view();
    m_header = new kit::View(QRectF(), root);
    auto* keyIcon = new kit::ImageView(kit::ImageCache::imageNamed(QStringLiteral("prize_key_icon1")), m_header);
    // Centred in the header: (56 − 24) / 2 = 16.
    keyIcon->setFrame(QRectF(15, (kHeaderHeight - 24) / 2, 24, 24));
    keyIcon->setContentMode(kit::ContentMode::ScaleAspectFit);
    m_keyCaption = new kit::Label(QRectF(45, 0, 70, kHeaderHeight), m_header);
    m_keyCaption->setText(QStringLiteral("我的钥匙"));
    m_keyCaption->setFont(kit::Font::systemFont(15));
    m_keyCaption->setTextColor(AppColor::mainBlackColor());
    m_keyCountLabel = new kit::Label(QRectF(115, 0, 100, kHeaderHeight), m_header);
    m_keyCountLabel->setFont(kit::Font::boldSystemFont(20));
    m_keyCountLabel->setTextColor(AppColor::mainOrangeColor());
    m_myPrizeBtn = new kit::Button(QRectF(), m_header);
    m_myPrizeBtn->setTitle(QStringLiteral("我的奖品"));
    m_myPrizeBtn->setTitleColor(Qt::white);
    m_myPrizeBtn->titleLabel()->setFont(kit::Font::systemFont(14));
    m_myPrizeBtn->setBackgroundColor(AppColor::mainColor());
    m_myPrizeBtn->setCornerRadius(10, true);

    m_prizeTipView = new kit::View(QRectF(), root);
    m_prizeTipView->setBackgroundColor(rgb(0.33, 0.72, 0.66));
    m_carousel = new kit::Carousel(QRectF(), m_prizeTipView);
    // The ticker moves by itself and takes no touches; wrapping lets it loop past the last tip.
    m_carousel->wrapEnabled = true;
    m_carousel->pagingEnabled = true;
    m_carousel->scrollEnabled = false;
    m_carousel->setUserInteractionEnabled(false);
    m_carousel->setDataSource(this);
    m_carousel->setAutoscroll(-0.1);

    m_prizeCollectionView = new kit::CollectionView(QRectF(), root);
    m_prizeCollectionView->setBackgroundColor(Qt::transparent);
    m_prizeCollectionView->registerCellClass<PrizeCollectionCell>(PrizeCollectionCell::kIdentifier);
    m_prizeCollectionView->setDataSource(this);
    m_prizeCollectionView->setDelegate(this);
}

void PrizeViewController::viewDidLayoutSubviews()
{
    KXScene::viewDidLayoutSubviews();
    using namespace PrizeViewControllerDetail;
    const qreal w = view()->width(), h = view()->height();
    m_header->setFrame(QRectF(0, 0, w, kHeaderHeight));
    m_myPrizeBtn->setFrame(QRectF(w - 15 - 90, (kHeaderHeight - 32) / 2, 90, 32));
    // The count label spans from x 115 to 110 points short of the right edge, leaving room for the
    // 90-wide button and its 15-point margin.
    m_keyCountLabel->setFrame(QRectF(115, 0, std::max<qreal>(0, w - 115 - 110), kHeaderHeight));
    m_prizeTipView->setFrame(QRectF(0, kHeaderHeight, w, kTickerHeight));
    m_carousel->setFrame(m_prizeTipView->bounds());
    const qreal top = kHeaderHeight + kTickerHeight;
    m_prizeCollectionView->setFrame(QRectF(0, top, w, std::max<qreal>(0, h - top)));
    kit::CollectionViewFlowLayout layout;
    layout.sectionInset = kit::EdgeInsets(5, 20, 5, 20);
    layout.minimumLineSpacing = 20;
    layout.minimumInteritemSpacing = 5;
    // The screen's width, as the phone's: two tiles a row.
    const qreal screenWidth = view()->window() ? view()->window()->screenSize().width() : w;
    // Example: a screen 375 wide gives tiles (375 − 60) / 2 = 157.5 wide; two tiles plus 5 points
    // of spacing fit in the 335 left between the 20-point insets.
    layout.itemSize = QSizeF((screenWidth - 20 - 20 - 20) / 2, kItemHeight);
    // A new layout is set only when the tile size changes, not on every layout pass.
    if (layout.itemSize != m_prizeCollectionView->flowLayout().itemSize)
        m_prizeCollectionView->setFlowLayout(layout);
}

void PrizeViewController::setupPrizeList()
{
    QPointer<PrizeViewController> self(this);
    // Any change of the list reloads the whole grid, and the cells read the list again through the
    // data source.
    sceneModel()->prizeList.observe(this, [self](const QList<PrizeModel*>&) {
        if (self && self->m_prizeCollectionView)
            self->m_prizeCollectionView->reloadData();
    });
    sceneModel()->exchangeTipList.observe(this, [self](const QList<ExchangeTip*>&) {
        if (self)
            self->refreshTip();
    });
}

void PrizeViewController::setupExchange()
{
    QPointer<PrizeViewController> self(this);
    auto first = std::make_shared<bool>(true);
    // The first call is skipped, so only results that arrive after registration end an exchange.
    sceneModel()->exchangeSucceed.observe(this, [self, first](bool succeeded) {
        if (*first) {
            *first = false;
            return;
        }
        if (self)
            self->exchangeFinished(succeeded);
    });
}

void PrizeViewController::setupRecords()
{
    QPointer<PrizeViewController> self(this);
    m_myPrizeBtn->addTarget(kit::ControlEventTouchUpInside, [self](kit::Button*) {
        if (!self)
            return;
        // A new controller is made for each tap and pushed with the bottom bar hidden.
        auto* prizes = new MyPrizeViewController;
        prizes->hidesBottomBarWhenPushed = true;
        MyStoryboard::push(self, prizes);
    });
}

void PrizeViewController::refreshUserInfo()
{
    QPointer<PrizeViewController> self(this);
    // When the current session provider is a QObject, the label follows member_lucky_key through
    // the key path; otherwise it is filled once.
    QObject* store = dynamic_cast<QObject*>(SessionProvider::current());
    // The handler ignores the observed value and reads the session user again, showing 0 when no
    // one is logged in.
    auto show = [self](const QVariant&) {
        const UserInfo* user = PrizeViewControllerDetail::sessionUser();
        if (self && self->m_keyCountLabel)
            self->m_keyCountLabel->setText(Tools::formattedCoinString(user ? user->member_lucky_key().toLongLong() : 0));
    };
    if (store)
        kit::observeKeyPath(store, QStringLiteral("loginModel.userInfo.member_lucky_key"), this, show);
    else
        show(QVariant());
}

void PrizeViewController::refreshTip()
{
    const QList<ExchangeTip*> tips = sceneModel()->exchangeTipList.get();
    // An empty list leaves the previous tips in the ticker.
    if (tips.isEmpty())
        return;
    QList<QTextDocumentFragment> texts;
    for (const ExchangeTip* tip : tips) {
        const QString text = QStringLiteral("恭喜! %1领取了%2").arg(tip->nickname, tip->prize_name);
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextCharFormat plain;
        plain.setForeground(Qt::white);
        QTextCharFormat name = plain;
        name.setForeground(PrizeViewControllerDetail::rgb(0.96, 0.82, 0.35));
        // Only the first occurrence of the nickname takes its colour.
        const qsizetype at = tip->nickname.isEmpty() ? -1 : text.indexOf(tip->nickname);
        // indexOf would find an empty nickname at 0, so that case was set to -1 above and the
        // whole line is plain.
        if (at < 0) {
            cursor.insertText(text, plain);
        } else {
            // Example: nickname "A" and prize "B" give "恭喜! A领取了B"; the text before and after "A"
            // is inserted plain, "A" in the name format.
            cursor.insertText(text.left(at), plain);
            cursor.insertText(tip->nickname, name);
            cursor.insertText(text.mid(at + tip->nickname.size()), plain);
        }
        // Each tip builds its own document, which is copied into a fragment before it goes out of
        // scope.
        texts.append(QTextDocumentFragment(&document));
    }
    m_tipTexts = texts;
    if (m_carousel)
        m_carousel->reloadData();
}

int PrizeViewController::numberOfItems(kit::Carousel*)
{
    // The carousel's count; the grid's count is the other numberOfItems below.
    return int(m_tipTexts.size());
}

kit::View* PrizeViewController::viewForItem(kit::Carousel*, int index, kit::View* reusingView)
{
    // A reused view already has the tagged label. A new one gets it once, then both are sized to
    // the ticker and filled.
    kit::View* entry = reusingView;
    if (!entry) {
        entry = new kit::View();
        auto* label = new kit::Label(entry->bounds(), entry);
        label->setTag(kTickerLabelTag);
        label->setBackgroundColor(Qt::transparent);
        label->setTextColor(Qt::white);
        label->setTextAlignment(kit::TextAlignment::Center);
        label->setFont(kit::Font::systemFont(14));
    }
    entry->setFrame(QRectF(QPointF(), m_prizeTipView->size()));
    if (auto* label = qobject_cast<kit::Label*>(entry->viewWithTag(kTickerLabelTag))) {
        label->setFrame(QRectF(QPointF(), m_prizeTipView->size()));
        // value() gives an empty fragment for an index out of range.
        label->setAttributedText(m_tipTexts.value(index));
    }
    return entry;
}

int PrizeViewController::numberOfItems(kit::CollectionView*, int)
{
    return int(sceneModel()->prizeList.get().size());
}

kit::CollectionViewCell* PrizeViewController::cellForItem(kit::CollectionView* collectionView,
                                                          const kit::IndexPath& indexPath)
{
    // The identifier is the one registered with PrizeCollectionCell in buildViews.
    auto* cell = qobject_cast<PrizeCollectionCell*>(
        collectionView->dequeueReusableCell(PrizeCollectionCell::kIdentifier, indexPath));
    // value() gives null past the end of the list, which refreshData shows as sold out.
    cell->refreshData(sceneModel()->prizeList.get().value(indexPath.row));
    QPointer<PrizeViewController> self(this);
    // Set on every dequeue, so a reused cell always calls back into this controller with the model
    // it holds now.
    cell->exchangeEvent = [self](PrizeModel* model) {
        if (self)
            self->exchangePrize(model);
    };
    return cell;
}

void PrizeViewController::didSelectItem(kit::CollectionView*, const kit::IndexPath& indexPath)
{
    const PrizeModel* prize = sceneModel()->prizeList.get().value(indexPath.row);
    // Tiles without an ios_html path do nothing when selected.
    if (prize && !prize->ios_html.isEmpty())
        showPrizeDetail(prize->ios_html);
}

void PrizeViewController::exchangePrize(PrizeModel* model)
{
    // Null or sold-out prizes are ignored here as well as in the cell.
    if (!model || model->count <= 0)
        return;
    const UserInfo* user = PrizeViewControllerDetail::sessionUser();
    const qint64 keys = user ? user->member_lucky_key().toLongLong() : 0;
    // Example: a price of 50 with 30 keys shows that 20 keys are missing, and no request is sent.
    if (keys < model->price) {
        Tools::showAlert(kAlertTitle,
                         QStringLiteral("您还差%1把钥匙就可以领取%2喽! 可通过提升等级、打赏红包、赢取排行榜奖励获取钥匙哦!")
                             .arg(model->price - keys)
                             .arg(model->name),
                         QStringLiteral("确定"), {}, QString(), {});
        return;
    }
    // Bound means bind_mobilephone is a nonzero integer and member_mobile is not empty; with no
    // session user the phone counts as unbound.
    const bool bound = user && user->bind_mobilephone().toInt() != 0 && !user->member_mobile().isEmpty();
    if (!bound) {
        askToBindPhone();
        return;
    }
    QPointer<PrizeViewController> self(this);
    // Only the id is captured for the confirm action, as the text that setPrizeId takes.
    const QString prizeId = QString::number(model->prizeId);
    Tools::showAlert(kAlertTitle, QStringLiteral("是否消耗%1把钥匙领取 %2").arg(model->price).arg(model->name),
                     QStringLiteral("取消"), {}, QStringLiteral("领取"), [self, prizeId] {
                         if (!self)
                             return;
                         // One exchange at a time: a second "领取" while one is under way sends nothing.
                         ExchangePrizeRequest* request = self->sceneModel()->exchangeRequest;
                         if (request->sending())
                             return;
                         // On a slow link the answer may take a while: the screen says the exchange is under way
                         // until it ends (shown first, so an exchange that ends at once takes it away too).
                         ProgressHUD::showOn(self->view(), kExchanging);
                         request->setPrizeId(prizeId);
                         request->startRequest();
                     });
}

void PrizeViewController::askToBindPhone()
{
    QPointer<PrizeViewController> self(this);
    Tools::showAlert(kAlertTitle, QStringLiteral("绑定手机号码才可领取哦, 请绑定手机号码"), QStringLiteral("取消"), {},
                     QStringLiteral("绑定"), [self] {
                         if (!self)
                             return;
                         kit::ViewController* bind = MyStoryboard::instantiate(QStringLiteral("BindPhoneViewController"));
                         bind->hidesBottomBarWhenPushed = true;
                         bind->setProperty("phoneStr", QStringLiteral(""));
                         MyStoryboard::push(self, bind);
                     });
}

void PrizeViewController::exchangeFinished(bool succeeded)
{
    // The message is read before the HUD goes; it is the error toast on failure and the alert body
    // on success.
    const QString message = sceneModel()->exchangeRequest->message;
    ProgressHUD::dismiss();
    if (!succeeded) {
        Tools::showMessageWithTitle(message, QString(), Tools::Error);
        return;
    }
    // After a success, both the prize list (stock) and the user's info (keys) are requested again.
    sceneModel()->prizeListRequest->startRequest();
    userModel()->requestMyInfo();
    Tools::showAlert(QString(), message, QStringLiteral("确定"), {}, QString(), {});
}

void PrizeViewController::showPrizeDetail(const QString& path)
{
    // Nothing happens for an empty path or while a detail is shown; m_detailContainer is cleared
    // only after the fade-out ends.
    if (path.isEmpty() || m_detailContainer)
        return;
    // Falls back to the key window when the view is in none; without either, no detail is shown.
    kit::Window* window = view()->window() ? view()->window() : kit::Window::keyWindow();
    if (!window)
        return;
    const LoginModel* session = SessionProvider::session();
    // The path is appended to the session's res_url; with no session the bare path is used.
    const QString url = (session ? session->res_url : QString()) + path;

    auto* detail = new kit::View(window->bounds());
    detail->setUserInteractionEnabled(true);
    // Example: a 375 × 667 window puts the centre at (187.5, 303.5). The 267 × 436 picture then
    // spans y 85.5 to 521.5, the 40-high line is centred at 541.5, and the close icon sits just
    // under it.
    const QPointF centre(detail->width() / 2, detail->height() / 2 - 30);
    // The detail is a picture, or a page of the resource host (an HTML address), which a web view shows.
    kit::View* picture = nullptr;
    if (PrizeViewControllerDetail::isPage(path)) {
        auto* page = new kit::WebView(QRectF(0, 0, 267, 436), detail);
        page->setBackgroundColor(Qt::white);
        page->setAllowedOrigins(GeneralWebViewController::pageOrigins());
        page->loadRequest(QUrl(url));
        picture = page;
    } else {
        auto* image = new kit::ImageView(QRectF(0, 0, 267, 436), detail);
        image->setContentMode(kit::ContentMode::ScaleAspectFit);
        image->setImageWithURL(QUrl(url));
        picture = image;
    }
    picture->setCenter(centre);
    auto* line = new kit::View(QRectF(0, 0, 2, 40), detail);
    line->setBackgroundColor(Qt::lightGray);
    line->setCenter(QPointF(centre.x(), picture->frame().bottom() + 20));
    auto* close = new kit::ImageView(kit::ImageCache::imageNamed(QStringLiteral("close_b")), detail);
    close->setCenter(QPointF(centre.x(), line->frame().bottom() + close->height() / 2));

    // Kept so that another selection is refused until this detail is closed.
    m_detailContainer = AlertContainerView::showView(detail, window);
    QPointer<PrizeViewController> self(this);
    QPointer<AlertContainerView> container = m_detailContainer;
    // A tap anywhere on the overlay dismisses the container and fades out the detail. Once the
    // fade ends, m_detailContainer is cleared so another detail can open; once the container is
    // gone, a tap does nothing.
    detail->addGestureRecognizer(new kit::TapGestureRecognizer([self, container, detail](kit::GestureRecognizer*) {
        if (!container || !detail)
            return;
        AlertContainerView::dismiss(container);
        ViewAnimator::fadeOut(detail, [self](kit::View*) {
            if (self)
                self->m_detailContainer = nullptr;
        });
    }));
}
