/*
 * Builds the viewer's bet bar (coin icon, balance label, recharge button, chips) in one of two
 * modes. The game bar comes from loadFromNib() and gets its chips from addCoinView(), which also
 * links the selected chip to the stake and starts watching the balance; layoutSubviews() then
 * lines the chips up from the right edge. From then on, each tap on a chip and each balance change
 * goes through selectChip() or balanceChanged(), which move the glow and the selection. The plain
 * bar from the public constructor sets m_plain, places its chips once and only reports taps
 * through its callback.
 */
#include "Game/Framework/GameBetBar.h"

#include "App/DataCenter.h"
#include "Game/Framework/CoinButton.h"
#include "Login/Model/LoginModel.h"
#include "Login/Model/UserInfo.h"
#include "Utils/AppColor.h"
#include "Utils/Glow.h"
#include "kit/Application.h"
#include "kit/Button.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"
#include "kit/ImageView.h"
#include "kit/KeyPathObserver.h"
#include "kit/Label.h"
#include "kit/ModelMapping.h"


namespace GameBetBarDetail {

// The balance as the data centre's key path; addCoinView() observes it, and currentBalance() reads
// the same fields by hand.
const QString kBalancePath = QStringLiteral("loginModel.userInfo.member_gold");

// The balance at this moment, read leniently from the user's member_gold text; 0 without a login
// model or user.
qint64 currentBalance()
{
    const LoginModel* session = DataCenter::sharedInstance()->loginModel();
    const UserInfo* user = session ? session->userInfo() : nullptr;
    return user ? GameBetBar::integerValue(user->member_gold()) : 0;
}

} // namespace GameBetBarDetail

// Used by loadFromNib(); m_plain stays false, so layoutSubviews() places the chips this bar later
// gets.
GameBetBar::GameBetBar() : kit::View(QRectF(0, 0, kit::Application::shared().screenSize().width(), kHeight))
{
    buildLayout();
}

// The bar has no chips until addCoinView() runs.
GameBetBar* GameBetBar::loadFromNib()
{
    return new GameBetBar();
}

// Chips keep list order here, unlike addCoinView(), and no selection, glow or balance observer is
// set up.
GameBetBar::GameBetBar(const QRectF& frame, const QStringList& coinSetting, std::function<void(qint64)> select)
    : kit::View(frame), m_plain(true)
{
    buildLayout();
    setBackgroundColor(Qt::transparent);
    // Replaces the bold 13-point font that buildLayout() set.
    m_myCoinLabel->setFont(kit::Font::systemFont(14));
    // As on the game's bar, a chip must be worth something.
    QList<qint64> values;
    for (const QString& text : coinSetting)
        if (const qint64 value = integerValue(text); value > 0)
            values.append(value);
    const int count = int(values.size());
    if (count == 0)
        return;
    // A frame too narrow for the chips is widened until the chips fit edge to edge.
    if (width() < kPlainChipWidth * count)
        setSize(QSizeF(kPlainChipWidth * count, height()));
    // Distance between chip centres: the spare width shared among the gaps plus one chip width.
    // Width 300 with 4 chips: (300 - 144) / 3 + 36 = 88, so centres sit at 18, 106, 194 and 282,
    // and the last chip ends exactly at 300. With one chip the divisor is 1 and only k = 0 is
    // used.
    const qreal spacing = (width() - kPlainChipWidth * count) / (count > 1 ? count - 1 : 1) + kPlainChipWidth;
    for (int k = 0; k < count; ++k) {
        CoinButton* chip = CoinButton::button(values.at(k));
        addSubview(chip);
        chip->setCenter(QPointF(k * spacing + kPlainChipWidth / 2, height() / 2));
        // The value is captured by copy, so the tap handler holds no pointer to the chip.
        const qint64 value = chip->count();
        chip->addTarget(kit::ControlEventTouchUpInside, [select, value](kit::Button*) {
            if (select)
                select(value);
        });
        m_buttons.append(chip);
    }
}

// Shared by both constructors. Fixed positions: the icon is 18 points square at x 8, the label
// runs from x 30 to 94, and the recharge button starts at x 96. All are centred vertically on
// kHeight.
void GameBetBar::buildLayout()
{
    const QImage coin = kit::ImageCache::imageNamed(QStringLiteral("game_coin_icon"));
    auto* coinIcon = new kit::ImageView(coin, this);
    coinIcon->setFrame(QRectF(8, (kHeight - 18) / 2, 18, 18));
    coinIcon->setContentMode(kit::ContentMode::ScaleAspectFit);

    m_myCoinLabel = new kit::Label(QRectF(30, 0, 64, kHeight), this);
    m_myCoinLabel->setFont(kit::Font::boldSystemFont(13));
    m_myCoinLabel->setTextColor(AppColor::goldenColor());
    m_myCoinLabel->setAdjustsFontSizeToFitWidth(true);
    m_myCoinLabel->setMinimumScaleFactor(0.6);
    m_myCoinLabel->setText(QStringLiteral("0"));

    m_buyBtn = new kit::Button(QRectF(), this);
    m_buyBtn->setBackgroundImage(kit::ImageCache::imageNamed(QStringLiteral("game_btn_recharge")));
    m_buyBtn->sizeToFit();
    // Without a usable image, sizeToFit() leaves an empty size, so the button gets 24 by 24 and
    // stays visible and tappable.
    if (m_buyBtn->size().isEmpty())
        m_buyBtn->setSize(QSizeF(24, 24));
    m_buyBtn->setCenter(QPointF(96 + m_buyBtn->width() / 2, kHeight / 2));
}

qint64 GameBetBar::integerValue(const QString& text)
{
    return kit::ModelMapping::leadingInteger(text);
}

qint64 GameBetBar::currentCoin() const
{
    // Derived from the selected chip each time, not from the value that setCurrentCoin() stores.
    return m_selectedBtn ? m_selectedBtn->count() : 0;
}

void GameBetBar::setCurrentCoin(qint64 coin)
{
    m_currentCoin = coin;
    Q_EMIT currentCoinChanged();
}

void GameBetBar::setSelectedBtn(CoinButton* button)
{
    m_selectedBtn = button;
    Q_EMIT selectedBtnChanged();
}

QPointF GameBetBar::selectCenter() const
{
    return m_selectedBtn ? m_selectedBtn->center() : QPointF(0, 0);
}

void GameBetBar::setMaxBetCount(qint64 count)
{
    // m_maxBetCount starts at -1, so a first call with -1 enables nothing.
    if (count == m_maxBetCount)
        return;
    m_maxBetCount = count;
    // A chip is enabled when the count pays its value. With a count of 500, chips of 100 and 500
    // are enabled and a chip of 1000 is not.
    for (CoinButton* chip : std::as_const(m_buttons))
        chip->setEnabled(count >= chip->count());
}

void GameBetBar::setBetButtonHidden(bool hidden)
{
    for (CoinButton* chip : std::as_const(m_buttons))
        chip->setHidden(hidden);
}

void GameBetBar::addBetButtonEffect(CoinButton* button)
{
    if (button)
        Glow::addGlow(button, glowColor(), true, 0);
}

// The glow comes off the old chip before setSelectedBtn() replaces the pointer; afterwards the old
// chip could no longer be reached. Selecting the chip that is already selected removes its glow
// and adds it again.
void GameBetBar::selectChip(CoinButton* chip)
{
    if (m_selectedBtn)
        Glow::removeGlow(m_selectedBtn);
    setSelectedBtn(chip);
    addBetButtonEffect(chip);
}

// The old chips are deleted. The selection is cleared directly, so no selectedBtnChanged is
// emitted for them.
void GameBetBar::addCoinView(const QStringList& values)
{
    for (CoinButton* chip : std::as_const(m_buttons))
        chip->removeFromSuperviewAndDelete();
    m_buttons.clear();
    m_selectedBtn = nullptr;

    // The stake follows the selected chip.
    disconnect(this, &GameBetBar::selectedBtnChanged, this, nullptr);
    connect(this, &GameBetBar::selectedBtnChanged, this, [this] {
        if (m_selectedBtn)
            setCurrentCoin(m_selectedBtn->count());
    });

    // Read once, only to choose the first selection; later changes arrive through
    // balanceChanged().
    const qint64 balance = GameBetBarDetail::currentBalance();
    CoinButton* selected = nullptr;
    // The values are walked backwards, so m_buttons[0] holds the last value and layoutSubviews()
    // puts it at the right edge. Values "10,100,1000" therefore show 10, 100, 1000 from left to
    // right.
    for (qsizetype i = values.size() - 1; i >= 0; --i) {
        const qint64 value = integerValue(values.at(i));
        // A chip must be worth something: a zero or negative stake is never offered.
        if (value <= 0)
            continue;
        CoinButton* chip = CoinButton::button(value);
        m_buttons.append(chip);
        // The tap handler holds the chip weakly and does nothing once the chip is gone.
        QPointer<CoinButton> weakChip(chip);
        chip->addTarget(kit::ControlEventTouchUpInside, [this, weakChip](kit::Button*) {
            if (weakChip)
                selectChip(weakChip);
        }, this);
        // The first chip made is taken first, then replaced by any smaller value the balance can
        // pay. For "10,100,1000" with a balance of 150: 1000 is taken, then 100 (150 >= 100), then
        // 10. With a balance of 5, 1000 stays.
        if (!selected || (value < selected->count() && balance >= value))
            selected = chip;
        addSubview(chip);
    }
    // Lays the chips out now, so the selected chip already has its final centre (selectCenter())
    // when the selection is announced.
    setNeedsLayout();
    layoutIfNeeded();
    // The signal runs the connection made above, which sets currentCoin to the chip's value.
    if (selected)
        setSelectedBtn(selected);
    // nullptr when no value made a chip; addBetButtonEffect() ignores it. The old chips' glows
    // went with them, so nothing needs removing.
    addBetButtonEffect(m_selectedBtn);

    // Ends the previous observer, if any, so each rebuild leaves one balance watcher.
    delete m_balanceObserver;
    m_balanceObserver = kit::observeKeyPath(DataCenter::sharedInstance(), GameBetBarDetail::kBalancePath, this,
                                            [this](const QVariant& value) {
                                                // The observed value is read as text, the same way
                                                // currentBalance() reads it.
                                                balanceChanged(integerValue(value.toString()));
                                            });
}

// Enables the chips the balance pays and keeps the largest of them as a candidate. The selection
// moves to the candidate only when there is no selection or the selected chip was just disabled.
// Chips 10, 100, 1000 with 1000 selected and a new balance of 150: 1000 is disabled and 100 is
// selected. Below 10 nothing is enabled, and the selection stays on the disabled chip.
void GameBetBar::balanceChanged(qint64 balance)
{
    CoinButton* candidate = nullptr;
    for (CoinButton* chip : std::as_const(m_buttons)) {
        const bool enabled = balance >= chip->count();
        chip->setEnabled(enabled);
        if (enabled && (!candidate || chip->count() > candidate->count()))
            candidate = chip;
    }
    if ((!m_selectedBtn || !m_selectedBtn->isEnabled()) && candidate)
        selectChip(candidate);
}

void GameBetBar::layoutSubviews()
{
    // The plain bar placed its chips in its constructor.
    if (m_plain)
        return;
    // The first chip made sits 10 points from the right edge, every further chip 10 points left of the
    // previous one.
    qreal right = width() - kChipSpacing;
    // Each chip's right edge is the previous chip's left edge minus kChipSpacing, so chips of
    // different widths still keep 10-point gaps.
    for (CoinButton* chip : std::as_const(m_buttons)) {
        chip->setCenter(QPointF(right - chip->width() / 2, height() / 2));
        right -= chip->width() + kChipSpacing;
    }
}
