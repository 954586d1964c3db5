/*
 * Menu of standalone game UI pieces added over the menu with sample data: win and big-win results,
 * game selection, help and history panels, a bet bar, and tips. showHistory is shared by the three
 * history rows. It slides a FlopCardHelpView up from below inside an AlertContainerView and
 * applies only the options that differ from the defaults. Its close block slides the view back
 * down and dismisses the container. The bet bar and the latest tip view are kept in members so
 * that later rows reuse or hide them.
 */
#include "My/Test/TestGameUIViewController.h"

#include "App/AlertContainerView.h"
#include "App/KXMainButton.h"
#include "App/KXView.h"
#include "App/ViewAnimator.h"
#include "Game/Framework/BigWinResultView.h"
#include "Game/Framework/BigWinView.h"
#include "Game/Framework/FlopCardHelpView.h"
#include "Game/Framework/GameBetBar.h"
#include "Game/Framework/GameTipView.h"
#include "Game/Framework/GameWinResultView.h"
#include "Game/Framework/SelectGameView.h"
#include "Game/Framework/UserRank.h"
#include "Utils/Tools.h"

#include "kit/NavigationController.h"

#include <algorithm>

TestGameUIViewController::TestGameUIViewController(QObject* parent) : TestMenuViewController(parent) {}

void TestGameUIViewController::showHistory(const QVariantList& records, const HistoryOptions& options,
                                           bool closeBelowByHeight)
{
    kit::View* host = view();
    const QRectF bounds = host->bounds();
    // The panel starts 150 points below the bottom edge and is animated to the centre.
    auto* help = KXView::create<FlopCardHelpView>(QRectF(0, bounds.height() + 150, bounds.width(), 300));
    QPointer<AlertContainerView> container = AlertContainerView::showView(help, host);
    ViewAnimator::showUp(help, bounds.center());
    // Options are applied only when set away from their defaults: new icon or cell lines on,
    // history off, an index of 0 or more, or help text that is not null.
    if (options.needNewIcon)
        help->setNeedNewIcon(true);
    if (options.needCellLines)
        help->setNeedCellLines(true);
    if (!options.needHistory)
        help->setNeedHistory(false);
    if (options.selectIndex >= 0)
        help->setSelectIndex(options.selectIndex);
    if (!options.helpText.isNull())
        help->setHelpText(options.helpText);
    help->setRecords(records);
    // Weak pointer to the host, so the close block does nothing once the host is gone.
    QPointer<kit::View> hostP(host);
    help->closeBlock = [hostP, container, closeBelowByHeight](FlopCardHelpView* shown) {
        if (!hostP || !shown)
            return;
        const QRectF b = hostP->bounds();
        // The panel slides to below the bottom edge, by its own height or by a fixed 150. A
        // 300-high panel on a 568-high host ends centred at y = 868.
        const qreal below = closeBelowByHeight ? shown->bounds().height() : 150;
        ViewAnimator::dismiss(shown, QPointF(b.center().x(), b.height() + below));
        AlertContainerView::dismiss(container);
    };
    // Above the box itself.
    host->addSubview(help);
}

void TestGameUIViewController::viewDidLoad()
{
    TestMenuViewController::viewDidLoad();
    setTopItemTitle(QStringLiteral("游戏界面"));
    addSection();

    addRow<TestGameUIViewController>(QStringLiteral("游戏胜利界面"), [](TestGameUIViewController* menu) {
        const QRectF b = menu->view()->bounds();
        // Result view 247 high, placed 300 points above the bottom edge.
        auto* win = KXView::create<GameWinResultView>(QRectF(0, b.height() - 300, b.width(), 247), QVariantList{4, 5, 6},
                                          QStringLiteral(""), 123488);
        menu->view()->addSubview(win);
        if (KXMainButton* tip = win->tipButton())
            tip->addTarget(kit::ControlEventTouchUpInside, [](kit::Button*) {}, win);
        win->flyCoinToPositon(QPointF(20, 200));
    });
    addRow<TestGameUIViewController>(QStringLiteral("主播选择游戏界面"), [](TestGameUIViewController* menu) {
        auto* select = KXView::create<SelectGameView>(menu->view()->bounds());
        menu->view()->addSubview(select);
        // Weak pointer, so the OK tap removes the view only while it still exists.
        QPointer<SelectGameView> weak(select);
        if (KXMainButton* ok = select->okButton())
            ok->addTarget(kit::ControlEventTouchUpInside, [weak](kit::Button*) {
                if (weak)
                    weak->removeFromSuperview();
            }, select);
    });
    addRow<TestGameUIViewController>(QStringLiteral("大赢家结果页面"), [](TestGameUIViewController* menu) {
        const QRectF b = menu->view()->bounds();
        QList<UserRank*> users;
        for (int i = 1; i <= 3; ++i) {
            // Ranks are created without a parent. The loop below gives every one the result view
            // still left unparented as its owner.
            auto* rank = new UserRank();
            rank->user_name = kUserName;
            rank->user_icon = kAvatarUrl;
            rank->user_id = i;
            rank->user_chips = 1000 * i;
            users.append(rank);
        }
        auto* result = KXView::create<BigWinResultView>(QRectF(0, b.height() - 247, b.width(), 247), users);
        for (UserRank* rank : users)
            if (!rank->parent())
                rank->setParent(result);
        result->setCenter(b.center());
        menu->view()->addSubview(result);
    });
    addRow<TestGameUIViewController>(QStringLiteral("big win界面"), [](TestGameUIViewController* menu) {
        const QRectF b = menu->view()->bounds();
        // Starts at x = width, just past the right edge.
        auto* bigWin = KXView::create<BigWinView>(QRectF(b.width(), 60, 256, 80), kDefaultAvatarUrl, kUserName,
                                      QStringLiteral("美女翻翻乐"), 999999);
        menu->view()->addSubview(bigWin);
        const qreal y = bigWin->center().y();
        // Moves to the centre, then on to x = -width / 2, off the left edge, at the same height.
        bigWin->showOnPosition(QPointF(b.width() / 2, y), QPointF(-b.width() / 2, y));
    });
    const QVariantList flopRecords{QVariantList{1, 2, 3}, QVariantList{2, 1, 2}, QVariantList{3, 1, 2},
                                   QVariantList{5, 1, 2}, QVariantList{4, 1, 2}};
    // The last wheel record has a single value, unlike the three-value flop records.
    const QVariantList wheelRecords{QVariantList{1, 2, 3}, QVariantList{2, 1, 2}, QVariantList{3, 1, 2},
                                    QVariantList{5, 1, 2}, QVariantList{4}};
    addRow<TestGameUIViewController>(QStringLiteral("翻翻乐历史界面"), [flopRecords](TestGameUIViewController* menu) {
        menu->showHistory(flopRecords, {}, false);
    });
    addRow<TestGameUIViewController>(QStringLiteral("转盘历史界面"), [wheelRecords](TestGameUIViewController* menu) {
        menu->showHistory(wheelRecords, {true, true, true, 1, QStringLiteral("这里是转盘的帮助")}, true);
    });
    addRow<TestGameUIViewController>(QStringLiteral("牛牛历史界面"), [wheelRecords](TestGameUIViewController* menu) {
        menu->showHistory(wheelRecords, {true, true, false, -1, QStringLiteral("这里是牛牛的帮助")}, true);
    });
    addRow<TestGameUIViewController>(QStringLiteral("扑克牌"), [](TestGameUIViewController* menu) {
        if (kit::NavigationController* nav = menu->navigationController())
            nav->pushViewController(screenWithClass(QStringLiteral("TestPokerViewController")), false);
    });
    addRow<TestGameUIViewController>(QStringLiteral("押注条"), [](TestGameUIViewController* menu) {
        // The bar is built only on the first tap; later taps only raise its maximum.
        if (!menu->m_betBar) {
            menu->m_betBar = new GameBetBar(QRectF(0, 0, 200, 60),
                                            QStringList{"5", "50", "500", "5000", "1234", "6789"}, [](qint64 value) {
                                                Tools::showMessageWithTitle(QStringLiteral("选中了%1").arg(value), QString(), 3);
                                            });
            menu->m_betBar->setCenter(menu->view()->bounds().center());
            menu->view()->addSubview(menu->m_betBar);
        }
        // A negative maximum counts as 0, so each tap raises the maximum by kBetStep from at least
        // 0.
        menu->m_betBar->setMaxBetCount(std::max<qint64>(menu->m_betBar->maxBetCount(), 0) + kBetStep);
    });
    addRow<TestGameUIViewController>(QStringLiteral("显示提示消息"), [](TestGameUIViewController* menu) {
        // A new tip view on every tap; m_tipView keeps only the latest, so "隐藏提示消息" hides only
        // that one.
        auto* tip = new GameTipView(QRectF(0, 0, 238, 38));
        menu->m_tipView = tip;
        tip->setCenter(menu->view()->bounds().center());
        menu->view()->addSubview(tip);
        tip->showTip(QStringLiteral("anchor-0.png"));
    });
    addRow<TestGameUIViewController>(QStringLiteral("隐藏提示消息"), [](TestGameUIViewController* menu) {
        if (menu->m_tipView)
            menu->m_tipView->hide();
    });
}
