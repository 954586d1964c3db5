/*
 * Builds a test screen of six flop cards in two rows of three, with ten action buttons in rows of
 * five along the bottom. Each button holds a member-function pointer of this controller, and each
 * action uses eachCard to apply one card call to every live card in m_views, in order. Buttons are
 * created with empty frames and get their frames only in viewDidLayoutSubviews. That method also
 * re-centres each card on its slot for the current width. Cards are held by QPointer, so deleted
 * ones are skipped.
 */
#include "My/Test/TestCardAnimationViewController.h"

#include "Game/Framework/FlopCardView.h"
#include "My/Test/TestMenuViewController.h"

#include "kit/Button.h"
#include "kit/Font.h"

#include <functional>
#include <utility>

namespace {

// Layout constants for the button grid and for the screen width that the card grid is designed
// around.
constexpr int kButtonColumns = 5;
constexpr qreal kButtonHeight = 32;
constexpr qreal kButtonGap = 6;
constexpr qreal kGridScreenWidth = 320;

// The grid's place of a card of a set of six: two rows of three at (50, 200) ... (250, 300) on a screen 320
// points wide; a wider screen shows the grid the same way, moved by half the width it adds.
QPointF slotCenter(int slot, qreal screenWidth)
{
    // Only widths above 320 shift the grid. For example, width 375 gives a shift of 27.5, so slot
    // 4 lands at (177.5, 300).
    const qreal shift = qMax<qreal>(0, screenWidth - kGridScreenWidth) / 2;
    return QPointF(50 + 100 * (slot % 3) + shift, 200 + 100 * (slot / 3));
}

} // namespace

TestCardAnimationViewController::TestCardAnimationViewController(QObject* parent) : kit::ViewController(parent) {}

void TestCardAnimationViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(Qt::white);
    // Emptied before adding cards, so a repeated load does not keep pointers to cards from an
    // earlier view.
    m_views.clear();
    addButtons();
    addCards();
}

void TestCardAnimationViewController::addButtons()
{
    using Self = TestCardAnimationViewController;
    // Title and member-function pairs; the list order is the button order, and so their place in
    // the grid.
    const QList<std::pair<QString, void (Self::*)()>> actions{
        {QStringLiteral("上翻"), &Self::flipCard},          {QStringLiteral("下翻"), &Self::flipDownCard},
        {QStringLiteral("左上翻"), &Self::flipUpFromLeft},  {QStringLiteral("左下翻"), &Self::flipDownFromLeft},
        {QStringLiteral("翻开"), &Self::flipCardInstant},   {QStringLiteral("慢翻"), &Self::flipCardEasyOut},
        {QStringLiteral("选中"), &Self::selectCard},        {QStringLiteral("取消选中"), &Self::disselect},
        {QStringLiteral("加牌"), &Self::addCards},          {QStringLiteral("清除"), &Self::clearCards},
    };
    const QPointer<Self> self(this);
    for (const auto& [title, action] : actions) {
        auto* button = new kit::Button(QRectF(), view());
        button->setTitle(title);
        button->setTitleColor(Qt::white);
        button->titleLabel()->setFont(kit::Font::systemFont(13));
        button->setBackgroundColor(QColor(60, 120, 200));
        button->setCornerRadius(4);
        // std::invoke calls the member pointer on the live controller; the weak self makes taps
        // after destruction no-ops.
        button->addTarget(kit::ControlEventTouchUpInside, [self, action](kit::Button*) {
            if (self)
                std::invoke(action, self.data());
        });
        m_buttons.append(button);
    }
}

void TestCardAnimationViewController::viewDidLayoutSubviews()
{
    for (int i = 0; i < m_views.size(); ++i) {
        // Cards beyond the first six, added by "加牌", reuse slots i % 6 and sit on top of the
        // earlier cards.
        if (FlopCardView* card = m_views.at(i))
            card->setCenter(slotCenter(i % 6, view()->width()));
    }
    // The buttons in rows of five along the bottom edge.
    const qreal width = view()->width();
    // Rows are rounded up: 10 buttons give 2 rows, and 11 would give 3.
    const int rows = int((m_buttons.size() + kButtonColumns - 1) / kButtonColumns);
    // Five columns share the width minus six gaps. At width 320 each button is (320 - 36) / 5 =
    // 56.8 points wide.
    const qreal buttonWidth = (width - kButtonGap * (kButtonColumns + 1)) / kButtonColumns;
    // Rows stack upward from the bottom edge. At height 568 with 2 rows, the first row starts at
    // 568 - 2 * 38 = 492.
    const qreal top = view()->height() - rows * (kButtonHeight + kButtonGap);
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (kit::Button* button = m_buttons.at(i))
            button->setFrame(QRectF(kButtonGap + (i % kButtonColumns) * (buttonWidth + kButtonGap),
                                    top + (i / kButtonColumns) * (kButtonHeight + kButtonGap), buttonWidth,
                                    kButtonHeight));
    }
}

kit::Button* TestCardAnimationViewController::buttonTitled(const QString& title) const
{
    return TestMenuViewController::buttonTitled(m_buttons, title);
}

void TestCardAnimationViewController::addCards()
{
    for (int i = 0; i < 6; ++i) {
        // Card ids run 1 to 6 on every call, so repeated adds create duplicate ids.
        auto* card = CardView::cardView<FlopCardView>(i + 1);
        card->setCenter(slotCenter(i, view()->width()));
        view()->addSubview(card);
        m_views.append(card);
        card->setSwpieControl(true);
    }
}

void TestCardAnimationViewController::eachCard(const std::function<void(FlopCardView*)>& action)
{
    // std::as_const iterates without detaching the shared list; null entries are cards already
    // deleted.
    for (FlopCardView* card : std::as_const(m_views))
        if (card)
            action(card);
}

void TestCardAnimationViewController::flipCard()
{
    // Raises each card's curl level by one and passes an empty completion.
    eachCard([](FlopCardView* card) { card->curlUp(card->curlLevel() + 1, [](CardView*) {}); });
}

void TestCardAnimationViewController::flipDownCard()
{
    eachCard([](FlopCardView* card) { card->curlUp(card->curlLevel() - 1); });
}

void TestCardAnimationViewController::flipUpFromLeft()
{
    eachCard([](FlopCardView* card) { card->curlUpFromLeftCorner(card->curlLevel() + 1); });
}

void TestCardAnimationViewController::flipDownFromLeft()
{
    eachCard([](FlopCardView* card) { card->curlUpFromLeftCorner(card->curlLevel() - 1); });
}

void TestCardAnimationViewController::flipCardInstant()
{
    eachCard([](FlopCardView* card) { card->flop(); });
}

void TestCardAnimationViewController::flipCardEasyOut()
{
    eachCard([](FlopCardView* card) { card->flop(0.5); });
}

void TestCardAnimationViewController::selectCard()
{
    eachCard([](FlopCardView* card) { card->setSelected(true); });
}

void TestCardAnimationViewController::disselect()
{
    eachCard([](FlopCardView* card) { card->setSelected(false); });
}

void TestCardAnimationViewController::clearCards()
{
    // Each card is deleted through the card's own call. The list is emptied afterwards, so
    // eachCard never sees the pointers again.
    eachCard([](FlopCardView* card) { card->removeFromSuperviewAndDelete(); });
    m_views.clear();
}
