/*
 * Tests the bet bar and its chips against the fixture's balance. Each test loads a bar from its
 * nib, puts it at 375x40 on the root view and fills it from a comma-separated value string. It
 * then reads the chips back through buttons(). The cases check which chips are made and in what
 * order, where they sit, which one is selected and glows, and which are enabled for a balance or a
 * max bet count. They also check how taps and balance changes move the stake, and how a chip lays
 * out and greys its digits.
 */
#include "Game/Framework/GameViewsFixture.h"

#include "Game/Framework/CoinButton.h"
#include "Game/Framework/CoinView.h"
#include "Game/Framework/GameBetBar.h"
#include "kit/ImageView.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <vector>

namespace BetBarTestCases {

class BetBar : public GameViewsFixture {
protected:
    // Builds a bar the way a game does: nib, superview, frame, chips, then one layout pass so the
    // chip frames the tests read are final. The string is split on commas only, so blank and junk
    // pieces reach addCoinView unchanged.
    GameBetBar* makeBar(const QString& values)
    {
        GameBetBar* bar = GameBetBar::loadFromNib();
        m_root->addSubview(bar);
        bar->setFrame(QRectF(0, 300, 375, 40));
        bar->addCoinView(values.split(QLatin1Char(',')));
        kit::View::layoutPendingViews();
        return bar;
    }
    // Chip values in buttons() order, which the cases expect to be the configuration reversed:
    // "10,100" gives {100, 10}.
    static std::vector<qint64> values(const GameBetBar* bar)
    {
        std::vector<qint64> out;
        for (const CoinButton* chip : bar->buttons())
            out.push_back(chip->count());
        return out;
    }
    // Values of the enabled chips only, in the same order as values(); an empty vector means every
    // chip is greyed.
    static std::vector<qint64> enabled(const GameBetBar* bar)
    {
        std::vector<qint64> out;
        for (const CoinButton* chip : bar->buttons())
            if (chip->isEnabled())
                out.push_back(chip->count());
        return out;
    }
    // A chip counts as glowing only when its shadow colour has some alpha and its shadow opacity
    // is above zero; both must hold.
    static bool glows(const CoinButton* chip) { return chip->shadowColor().alpha() > 0 && chip->shadowOpacity() > 0; }
};

// The chips are made from the last value to the first; the first chip is selected, a cheaper chip the balance
// can pay takes over, and the balance rule greys out what cannot be paid.
TEST_F(BetBar, ChipsAgainstTheBalance)
{
    // One row per bar: the configuration string, the balance set before the bar is made, the
    // values expected in button order, the stake currentCoin() reports and the enabled values.
    struct Case {
        const char* values;
        qint64 balance;
        std::vector<qint64> made;
        qint64 stake;
        std::vector<qint64> enabled;
    };
    // In the first row a balance of 500 enables 100 and 10 only, and the stake is 10. With a
    // balance of 0 nothing is enabled and the stake stays on the first chip made, 10000.
    const std::vector<Case> cases = {
        {"10,100,1000,10000", 500, {10000, 1000, 100, 10}, 10, {100, 10}},
        {"10,100,1000,10000", 100000, {10000, 1000, 100, 10}, 10, {10000, 1000, 100, 10}},
        {"10,100,1000,10000", 0, {10000, 1000, 100, 10}, 10000, {}},
        {"100", 1000, {100}, 100, {100}},
        {"100", 50, {100}, 100, {}},
        // Pieces worth nothing make no chip, so no stake of 0 can be offered.
        {"10,,abc,0,-5,100", 500, {100, 10}, 10, {100, 10}},
        {"", 500, {}, 0, {}},
        {" 20x,50", 500, {50, 20}, 20, {50, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.values << " with " << c.balance);
        // The balance is set before the bar exists, so what is checked is the selection the bar
        // starts with, not one moved by a later change.
        setBalance(c.balance);
        GameBetBar* bar = makeBar(QString::fromLatin1(c.values));
        EXPECT_EQ(values(bar), c.made);
        EXPECT_EQ(bar->currentCoin(), c.stake);
        EXPECT_EQ(enabled(bar), c.enabled);
        for (CoinButton* chip : bar->buttons()) {
            // Exactly the selected chip glows; with no selection, as for the empty string, no chip
            // may glow.
            EXPECT_EQ(glows(chip), chip == bar->selectedBtn());
        }
        // With nothing selected, selectCenter falls back to the origin.
        if (!bar->selectedBtn()) {
            EXPECT_EQ(bar->selectCenter(), QPointF(0, 0));
        }
        // Each case's bar is deleted before the next is made, so one bar at a time sits under
        // m_root.
        bar->removeFromSuperviewAndDelete();
    }
}

// The selected 10 is greyed at a balance of 5 and payable again at 2000. It keeps the selection
// through both changes, and neither change emits currentCoinChanged.
TEST_F(BetBar, BalanceChangesMoveTheSelectionOnlyOffAGreyedChip)
{
    setBalance(500);
    GameBetBar* bar = makeBar(QStringLiteral("10,100,1000,10000"));
    QSignalSpy stake(bar, &GameBetBar::currentCoinChanged);

    setBalance(5); // everything greyed, the selection stays
    EXPECT_EQ(enabled(bar), std::vector<qint64>{});
    EXPECT_EQ(bar->currentCoin(), 10);
    setBalance(2000);
    EXPECT_EQ(enabled(bar), (std::vector<qint64>{1000, 100, 10}));
    EXPECT_EQ(bar->currentCoin(), 10);
    EXPECT_EQ(stake.count(), 0);
    bar->removeFromSuperviewAndDelete();

    // From a balance of 0 the first chip is selected and greyed; money moves the selection to the largest
    // chip it pays.
    setBalance(0);
    bar = makeBar(QStringLiteral("10,100,1000,10000"));
    QSignalSpy stake2(bar, &GameBetBar::currentCoinChanged);
    // At 500 the selected 10000 is greyed and 100 is the largest chip paid, so the selection moves
    // there with exactly one signal.
    setBalance(500);
    EXPECT_EQ(bar->currentCoin(), 100);
    EXPECT_EQ(stake2.count(), 1);
    EXPECT_TRUE(glows(bar->selectedBtn()));
    // The 10000 chip lost its glow when 100 took over, so only one chip glows.
    EXPECT_EQ(std::count_if(bar->buttons().begin(), bar->buttons().end(), glows), 1);
}

TEST_F(BetBar, ChipRowAndTaps)
{
    setBalance(500);
    GameBetBar* bar = makeBar(QStringLiteral("10,100,1000,10000"));
    // Configuration order from left to right, the last value 10 points from the right edge.
    const QList<CoinButton*>& chips = bar->buttons();
    ASSERT_EQ(chips.size(), 4);
    // buttons().at(0) holds the last value, 10000, so it is the rightmost chip, its right edge 10
    // points inside the bar.
    EXPECT_DOUBLE_EQ(chips.at(0)->frame().right(), bar->width() - 10);
    for (int i = 1; i < chips.size(); ++i) {
        // Each later button ends 10 points left of the one before, so the row grows leftwards and
        // reads 10, 100, 1000, 10000 from left to right.
        EXPECT_DOUBLE_EQ(chips.at(i)->frame().right(), chips.at(i - 1)->frame().left() - 10);
        EXPECT_DOUBLE_EQ(chips.at(i)->center().y(), bar->height() / 2);
    }

    QSignalSpy stake(bar, &GameBetBar::currentCoinChanged);
    // Buttons run in reverse: index 2 is 100 and index 1 is 1000, which a balance of 500 greys.
    CoinButton* hundred = chips.at(2);
    CoinButton* thousand = chips.at(1);
    tapOn(thousand); // greyed out: takes no tap
    EXPECT_EQ(bar->currentCoin(), 10);
    tapOn(hundred);
    EXPECT_EQ(bar->currentCoin(), 100);
    EXPECT_EQ(bar->selectedBtn(), hundred);
    // selectCenter tracks the selected chip's centre.
    EXPECT_EQ(bar->selectCenter(), hundred->center());
    EXPECT_EQ(stake.count(), 1);
    EXPECT_TRUE(glows(hundred));
    EXPECT_FALSE(glows(chips.at(3)));

    // Hiding the bet buttons hides every chip in the row.
    bar->setBetButtonHidden(true);
    for (CoinButton* chip : chips) {
        EXPECT_TRUE(chip->isHidden());
    }
}

TEST_F(BetBar, MaxBetCountEnablesChipsUpToTheCount)
{
    setBalance(100000);
    GameBetBar* bar = makeBar(QStringLiteral("10,100,1000,10000"));
    // A count of 1000 greys the 10000 chip even though the balance of 100000 would pay it.
    bar->setMaxBetCount(1000);
    EXPECT_EQ(enabled(bar), (std::vector<qint64>{1000, 100, 10}));
    // An unchanged count changes nothing.
    bar->buttons().at(3)->setEnabled(false);
    // The repeated count leaves the enabled states alone, so the chip disabled by hand stays
    // disabled.
    bar->setMaxBetCount(1000);
    EXPECT_FALSE(bar->buttons().at(3)->isEnabled());
    // A lower count re-evaluates the states: only the 10 chip is left enabled.
    bar->setMaxBetCount(10);
    EXPECT_EQ(enabled(bar), std::vector<qint64>{10});
}

TEST_F(BetBar, ChipValueDigits)
{
    struct Case {
        qint64 value;
        int digits;
        qreal inset; // chip width less value area width
    };
    // Values below 100 get an inset of 16, values of three or more digits 12. For example, 99 has
    // 2 digit views and an inset of 16, while 100 has 3 digit views and an inset of 12.
    for (const Case& c : {Case{5, 1, 16}, Case{99, 2, 16}, Case{100, 3, 12}, Case{10000, 5, 12}}) {
        SCOPED_TRACE(c.value);
        CoinButton* chip = CoinButton::button(c.value);
        m_root->addSubview(chip);
        chip->layoutIfNeeded();
        CoinView* value = chip->coinView();
        EXPECT_EQ(value->contentView()->subviews().size(), c.digits);
        EXPECT_DOUBLE_EQ(chip->width() - value->width(), c.inset);
        EXPECT_DOUBLE_EQ(value->center().x(), chip->width() / 2);
        // The value sits centred across the chip and 2 points above its middle.
        EXPECT_DOUBLE_EQ(value->center().y(), chip->height() / 2 - 2);
        // The value view takes no touches, so a tap inside it reaches the chip.
        EXPECT_FALSE(value->isUserInteractionEnabled());
        EXPECT_EQ(chip->tag(), c.value);
    }

    // A row wider than the view shrinks evenly; disabled digits are grey.
    CoinView narrow(QRectF(0, 0, 10, 30), 12345, true);
    const QList<kit::View*> digits = narrow.contentView()->subviews();
    ASSERT_EQ(digits.size(), 5);
    // Five digits in a 10-point view are scaled down to fit, within a tiny allowance for rounding.
    EXPECT_LE(narrow.contentView()->width(), 10.0001);
    for (kit::View* d : digits) {
        EXPECT_DOUBLE_EQ(d->layerTransform().scaleX, digits.first()->layerTransform().scaleX);
    }
    EXPECT_LT(digits.first()->layerTransform().scaleX, 1);

    // After setEnable(false), every pixel of the first digit image must have equal red, green and
    // blue.
    narrow.setEnable(false);
    const QImage grey = static_cast<kit::ImageView*>(narrow.contentView()->subviews().first())->image();
    ASSERT_FALSE(grey.isNull());
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb p = grey.pixel(x, y);
            ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
        }
    }
    // A value of 0 yields no digit views at all.
    CoinView none(QRectF(0, 0, 30, 30), 0, true);
    EXPECT_TRUE(none.contentView()->subviews().isEmpty());
}

TEST_F(BetBar, PlainBarSpreadsChipsAndReportsTaps)
{
    std::vector<qint64> picked;
    // A constructor that takes the values and a tap callback. The "0" makes no chip, so 3 chips
    // are left in the order given, and the bar widens from 100 to 108, that is 3 x 36.
    auto* bar = new GameBetBar(QRectF(0, 300, 100, 40),
                               {QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("50"), QStringLiteral("100")},
                               [&picked](qint64 v) { picked.push_back(v); });
    m_root->addSubview(bar);
    ASSERT_EQ(bar->buttons().size(), 3);
    EXPECT_DOUBLE_EQ(bar->width(), 108); // 36 points per chip at least
    // Chips are spaced 36 points apart from the left, with centres at 18, 54 and 90.
    EXPECT_DOUBLE_EQ(bar->buttons().at(0)->center().x(), 18);
    EXPECT_DOUBLE_EQ(bar->buttons().at(2)->center().x(), 2 * 36 + 18);
    tapOn(bar->buttons().at(1));
    // A tap reports the value through the callback and selects nothing.
    EXPECT_EQ(picked, std::vector<qint64>{50});
    EXPECT_EQ(bar->selectedBtn(), nullptr);
}

} // namespace BetBarTestCases
