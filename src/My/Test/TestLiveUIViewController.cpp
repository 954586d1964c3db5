/*
 * Shows the room's control bar with stress values over this menu, placed below the menu's first
 * section. Each tap adds another bar on top. The "礼物列表" row has no action.
 */
#include "My/Test/TestLiveUIViewController.h"

#include "Live/LiveControlView.h"
#include "My/Test/DevSettings.h"

TestLiveUIViewController::TestLiveUIViewController(QObject* parent) : TestMenuViewController(parent) {}

void TestLiveUIViewController::viewDidLoad()
{
    TestMenuViewController::viewDidLoad();
    setTopItemTitle(QStringLiteral("直播"));
    addSection();
    addEmptyRow(QStringLiteral("礼物列表"));
    addRow<TestLiveUIViewController>(QStringLiteral("房间控制层"),
                                     [](TestLiveUIViewController* menu) { menu->showControlView(); });
}

LiveControlView* TestLiveUIViewController::showControlView()
{
    auto* bar = new LiveControlView();
    bar->userView()->setImageURL(DevSettings::string(QStringLiteral("live.avatar")));
    bar->setUserName(kLongName);
    bar->setPeopleCount(kPeopleCount);
    // The bar's background is a dark grey at half opacity, with each channel at 40 of 255.
    bar->setBackgroundColor(QColor::fromRgbF(40 / 255.0, 40 / 255.0, 40 / 255.0, 0.5));
    QRectF frame = view()->bounds();
    // The first section's rect is converted into the screen's coordinates. For example, rows
    // ending at 130 put the bar's top at 130, while rows ending at 50 leave it at 80.
    const QRectF rows = tableView()->convertRect(tableView()->rectForSection(0), view());
    frame.moveTop(qMax(kBarTop, rows.bottom()));
    // The frame keeps the screen's full height after the move, so the bar extends below the bottom
    // edge.
    bar->setFrame(frame);
    view()->addSubview(bar);
    return bar;
}
