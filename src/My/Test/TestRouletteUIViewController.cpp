/*
 * Drives the roulette wheel and bet card group by hand. viewDidLoad makes one button per entry in
 * a title-to-method table, then the card group under the buttons, then the wheel when the
 * configuration allows it, and lays everything out at once. Each button calls its method directly.
 * Every method checks its view pointer, so the wheel buttons do nothing when no wheel was built.
 */
#include "My/Test/TestRouletteUIViewController.h"

#include "App/DataCenter.h"
#include "App/KXMainButton.h"
#include "App/Model/ConfigModel.h"
#include "App/Model/GameConfig.h"
#include "Game/Roulette/RouletteCardGroupView.h"
#include "Game/Roulette/RouletteGameView.h"
#include "Game/Roulette/RouletteView.h"
#include "Utils/Tools.h"

#include <functional>

namespace TestRouletteUIViewControllerDetail {

// The function-local static starts at 0 and is one counter for the whole process, shared by every
// instance.
int& rollTarget()
{
    static int target = 0;
    return target;
}

constexpr qreal kButtonHeight = 30;
constexpr qreal kMargin = 8;
constexpr int kColumns = 3;

} // namespace TestRouletteUIViewControllerDetail

TestRouletteUIViewController::TestRouletteUIViewController(QObject* parent) : kit::ViewController(parent) {}

int TestRouletteUIViewController::rollTarget()
{
    return TestRouletteUIViewControllerDetail::rollTarget();
}

QList<kit::Button*> TestRouletteUIViewController::buttons() const
{
    QList<kit::Button*> out;
    for (const QPointer<kit::Button>& b : m_buttons)
        if (b)
            out.append(b);
    return out;
}

void TestRouletteUIViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    using Action = void (TestRouletteUIViewController::*)();
    // The order of this table sets each button's place in the three-column grid.
    const QList<std::pair<QString, Action>> actions{
        {QStringLiteral("下翻"), &TestRouletteUIViewController::flipDown},
        {QStringLiteral("上翻"), &TestRouletteUIViewController::flipUp},
        {QStringLiteral("延迟下翻"), &TestRouletteUIViewController::flipDownWithDelay},
        {QStringLiteral("延迟上翻"), &TestRouletteUIViewController::flipUpWithDelay},
        {QStringLiteral("下一个"), &TestRouletteUIViewController::rollNext},
        {QStringLiteral("一直转"), &TestRouletteUIViewController::rollInfinite},
        {QStringLiteral("停止"), &TestRouletteUIViewController::stop},
        {QStringLiteral("进度"), &TestRouletteUIViewController::goProgress},
        {QStringLiteral("重置"), &TestRouletteUIViewController::reset},
    };
    for (const auto& [title, action] : actions) {
        auto* button = new KXMainButton(QRectF(), view());
        button->setTitle(title);
        button->setBackgroundColor(Qt::gray);
        // The stored member-function pointer is called on this controller.
        button->addTarget(kit::ControlEventTouchUpInside, [this, action](kit::Button*) { (this->*action)(); }, this);
        m_buttons.append(button);
    }
    m_cardGroup = new RouletteCardGroupView(QRectF(0, 0, view()->bounds().width(), RouletteGameView::kCardGroupHeight));
    view()->addSubview(m_cardGroup);
    buildWheel();
    // Layout runs here so that the new buttons and views have frames at once.
    viewDidLayoutSubviews();
}

void TestRouletteUIViewController::viewDidLayoutSubviews()
{
    using namespace TestRouletteUIViewControllerDetail;
    const QRectF bounds = view()->bounds();
    // Three columns share the width left after four margins: with a width of 375, each button is
    // about 114.3 wide.
    const qreal width = (bounds.width() - kMargin * (kColumns + 1)) / kColumns;
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i])
            m_buttons[i]->setFrame(QRectF(kMargin + (i % kColumns) * (width + kMargin),
                                          kMargin + (i / kColumns) * (kButtonHeight + kMargin), width, kButtonHeight));
    // The row count is rounded up: nine buttons make three rows, so the cards start at 8 + 3 * 38
    // = 122.
    const qreal buttonsBottom = kMargin + ((m_buttons.size() + kColumns - 1) / kColumns) * (kButtonHeight + kMargin);
    if (m_cardGroup)
        m_cardGroup->setFrame(QRectF(0, buttonsBottom, bounds.width(), RouletteGameView::kCardGroupHeight));
    if (m_rouletteView)
        m_rouletteView->setCenter(QPointF(bounds.center().x(), bounds.height() - 150));
}

void TestRouletteUIViewController::buildWheel()
{
    const ConfigModel* config = DataCenter::sharedInstance()->configModel();
    // The wheel needs a non-null third game entry in the configuration; otherwise it is not built.
    if (!config || config->game_config.size() < 3 || !config->game_config.at(2))
        return;
    m_rouletteView = new RouletteView(QRectF(0, 0, view()->bounds().width(), 296), config->game_config.at(2)->payout_config);
    // The wheel is centred 150 above the bottom, the same place viewDidLayoutSubviews puts it.
    m_rouletteView->setCenter(QPointF(view()->bounds().center().x(), view()->bounds().height() - 150));
    m_rouletteView->roulletteDidTouchComplete = [](int level) {
        Tools::showMessageWithTitle(QStringLiteral("level: %1").arg(level), QString(), 3);
    };
    view()->addSubview(m_rouletteView);
}

void TestRouletteUIViewController::flipDown()
{
    if (m_cardGroup)
        m_cardGroup->flipDown(0);
}

void TestRouletteUIViewController::flipUp()
{
    if (m_cardGroup)
        m_cardGroup->flipUp(0);
}

void TestRouletteUIViewController::flipDownWithDelay()
{
    if (m_cardGroup)
        m_cardGroup->flipDown(0.1, [] { Tools::showMessageWithTitle(QStringLiteral("下翻完成"), QString(), 3); });
}

void TestRouletteUIViewController::flipUpWithDelay()
{
    if (m_cardGroup)
        m_cardGroup->flipUp(0.1, [] { Tools::showMessageWithTitle(QStringLiteral("上翻完成"), QString(), 3); });
}

void TestRouletteUIViewController::rollNext()
{
    if (!m_rouletteView)
        return;
    int& target = TestRouletteUIViewControllerDetail::rollTarget();
    // The wheel rolls to the current target, and the target then grows by one, so presses aim at
    // 0, 1, 2 and so on with no upper bound.
    m_rouletteView->roll(target, 1, [](RouletteView* wheel) {
        // If the wheel is gone when the roll ends, the message shows index 0.
        Tools::showMessageWithTitle(QStringLiteral("index: %1").arg(wheel ? wheel->selectedIndex() : 0), QString(), 3);
    });
    ++target;
}

void TestRouletteUIViewController::rollInfinite()
{
    if (!m_rouletteView)
        return;
    const int level = m_rouletteView->level.get();
    // The level cycles from 1 to 5: level 4 spins at 5, and level 5 or higher wraps to 1.
    m_rouletteView->rollInfinite(level <= 4 ? level + 1 : 1);
}

void TestRouletteUIViewController::stop()
{
    if (m_rouletteView)
        m_rouletteView->stop(m_rouletteView->selectedIndex() + 1);
}

void TestRouletteUIViewController::goProgress()
{
    // The progress level cycles 1 to 5: from 0 it goes to 1, and from 5 it wraps back to 1.
    m_index = m_index > 4 ? 1 : m_index + 1;
    if (m_rouletteView)
        m_rouletteView->updateProgerssBarLevel(m_index);
}

void TestRouletteUIViewController::reset()
{
    if (m_rouletteView)
        m_rouletteView->reset();
}
