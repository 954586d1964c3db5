/*
 * Builds a card-animation test screen. A test card (id 10, scaled 1.5) sits near the top with
 * buttons that curl it one level further or flop it. All 52 card ids are laid out below at 0.7
 * scale, eight per row, and a third button deals five fixed cards from the view's centre. Every
 * button is kept in m_buttons so button() can find it by its title.
 */
#include "My/Test/TestPokerViewController.h"

#include "App/KXMainButton.h"
#include "Game/Framework/CardAnimator.h"
#include "Game/Framework/PokerView.h"
#include "My/Test/TestMenuViewController.h"
#include "Utils/Tools.h"

#include <QDebug>

TestPokerViewController::TestPokerViewController(QObject* parent) : kit::ViewController(parent) {}

kit::Button* TestPokerViewController::button(const QString& title) const
{
    // The title search is left to the menu controller's shared helper, run over this screen's own
    // list.
    return TestMenuViewController::buttonTitled(m_buttons, title);
}

kit::Button* TestPokerViewController::addButton(const QString& title, const QPointF& center, std::function<void()> action)
{
    KXMainButton* button = KXMainButton::button();
    button->setBackgroundColor(Qt::gray);
    button->setBounds(QRectF(0, 0, 80, 30));
    button->setCenter(center);
    button->setTitle(title);
    // The action is moved into the handler, and the handler's owner is this controller.
    button->addTarget(kit::ControlEventTouchUpInside, [action = std::move(action)](kit::Button*) { action(); }, this);
    view()->addSubview(button);
    m_buttons.append(button);
    return button;
}

void TestPokerViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    const QRectF bounds = view()->bounds();

    m_testCard = CardView::cardView<PokerView>(10);
    m_testCard->setTransformScale(1.5, 1.5);
    m_testCard->setCenter(QPointF(bounds.center().x(), 110));
    view()->addSubview(m_testCard);

    addButton(QStringLiteral("上卷"), QPointF(50, 100), [this] {
        if (m_testCard)
            m_testCard->curlUpFromLeftCorner(m_testCard->curlLevel() + 1, [](CardView*) {
                Tools::showMessageWithTitle(QStringLiteral("卷完了"), QString(), 3);
            });
    });
    addButton(QStringLiteral("翻"), QPointF(350, 100), [this] {
        if (m_testCard)
            m_testCard->flop();
    });

    for (int id = 0; id < 52; ++id) {
        PokerView* card = CardView::cardView<PokerView>(id);
        card->setTransformScale(0.7, 0.7);
        // Column is id % 8 and row is id / 8. For example, id 13 lands in column 5, row 1, centred
        // at (255, 255).
        card->setCenter(QPointF((id % 8) * 45 + 30, (id / 8) * 55 + 200));
        view()->addSubview(card);
        // Each card is flopped once, right after it is added to the view.
        card->flop();
    }

    // This button is added after the 52 cards, so it comes later in the view's subviews than they
    // do.
    addButton(QStringLiteral("发牌"), QPointF(250, 100), [this] { deal(); });
}

void TestPokerViewController::deal()
{
    const QRectF bounds = view()->bounds();
    // Cards 10, 20, 30, 16 and 38 start at scale 1.5 from the view's centre. The five destinations
    // are given as "{x,y}" strings, one per card, in deal order.
    CardAnimator::deal(QVariantList{10, 20, 30, 16, 38}, view(), QStringLiteral("PokerView"), 1.5,
                       QPointF(bounds.width() / 2, bounds.height() / 2),
                       QStringList{"{50,600}", "{100,600}", "{150,600}", "{200,600}", "{250,600}"},
                       [](CardView* card, int index) {
                           // Only cards that are FlopCardView are flopped, over 0.5. Every card,
                           // flopped or not, logs its index.
                           if (auto* poker = qobject_cast<FlopCardView*>(card))
                               poker->flop(0.5);
                           qInfo().noquote() << QStringLiteral("第%1张牌").arg(index);
                       },
                       [] { qInfo().noquote() << QStringLiteral("全发完了"); });
}
