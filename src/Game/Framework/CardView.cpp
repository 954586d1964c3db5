/*
 * Builds the game's card views and drives their stakes and motion. A registry maps class names to
 * meta objects and factories, so cards can be made by name; init then builds the card through
 * virtual steps (front, logo, back, stake badges) that subclasses override to change the pictures.
 * The two stake counters are shown on their badges and on any echo copies placed in other views.
 * Tilts use springs on the rotation about the horizontal axis, and selection raises the card and
 * then bobs it until it is deselected.
 */
#include "Game/Framework/CardView.h"

#include "Game/Framework/FlopCardView.h"
#include "Game/Framework/GamePokerView.h"
#include "Game/Framework/PokerView.h"
#include "Utils/Glow.h"
#include "Utils/Tools.h"
#include "kit/Animation.h"
#include "kit/Font.h"
#include "kit/ImageCache.h"

#include <QStringList>

namespace CardViewDetail {

// Eye distance for the tilts about the horizontal axis, so that they read as turning in depth.
constexpr qreal kPerspective = 500;

// meta answers cardClass lookups; make returns an unbuilt card, and cardViewOfClass runs init on
// it afterwards.
struct CardClass {
    const QMetaObject* meta = nullptr;
    std::function<CardView*()> make;
};

// Built once, on the first call, with the four framework classes keyed by className();
// registerCardClass adds to the same table later.
QHash<QString, CardClass>& registry()
{
    static QHash<QString, CardClass> classes = [] {
        QHash<QString, CardClass> c;
        c.insert(QString::fromLatin1(CardView::staticMetaObject.className()),
                 {&CardView::staticMetaObject, [] { return new CardView(); }});
        c.insert(QString::fromLatin1(FlopCardView::staticMetaObject.className()),
                 {&FlopCardView::staticMetaObject, [] { return new FlopCardView(); }});
        c.insert(QString::fromLatin1(PokerView::staticMetaObject.className()),
                 {&PokerView::staticMetaObject, [] { return new PokerView(); }});
        c.insert(QString::fromLatin1(GamePokerView::staticMetaObject.className()),
                 {&GamePokerView::staticMetaObject, [] { return new GamePokerView(); }});
        return c;
    }();
    return classes;
}

// A spring of the rotation about the horizontal axis whose end hands the card (while it lives) to completion.
kit::SpringAnimation* rotationXSpring(CardView* card, double bounciness, std::function<void(CardView*)> completion)
{
    // The weak pointer skips completion when the card was deleted before the spring ends; the flag
    // the spring passes is ignored, so completion does not depend on it.
    auto* spring = new kit::SpringAnimation;
    spring->keyPath = QStringLiteral("rotationX");
    spring->bounciness = bounciness;
    QPointer<CardView> weak(card);
    spring->completion = [weak, completion](bool) {
        if (completion && weak)
            completion(weak);
    };
    return spring;
}

} // namespace CardViewDetail

// ---- class registry -----------------------------------------------------------------------------------------

void CardView::registerCardClass(const QMetaObject* meta, std::function<CardView*()> make)
{
    // A null meta or an empty factory is ignored; registering a class name already present
    // replaces its entry, since QHash::insert overwrites.
    if (meta && make)
        CardViewDetail::registry().insert(QString::fromLatin1(meta->className()), {meta, std::move(make)});
}

const QMetaObject* CardView::cardClass(const QString& className)
{
    const auto it = CardViewDetail::registry().constFind(className);
    return it == CardViewDetail::registry().constEnd() ? nullptr : it->meta;
}

CardView* CardView::cardViewOfClass(const QString& className, int cardID)
{
    const auto it = CardViewDetail::registry().constFind(className);
    if (it == CardViewDetail::registry().constEnd())
        return nullptr;
    // init runs only after construction has finished, so its virtual steps reach the subclass
    // overrides, which they would not do from inside a constructor.
    CardView* card = it->make();
    card->init(cardID);
    return card;
}

// ---- card ids -----------------------------------------------------------------------------------------------

QString CardView::suitWord(int suit)
{
    static const QStringList words = {QStringLiteral("diamond"), QStringLiteral("club"), QStringLiteral("heart"),
                                      QStringLiteral("spade")};
    return words.value(suit);
}

QString CardView::rankWord(int rankIndex)
{
    static const QStringList words = {QStringLiteral("a"), QStringLiteral("2"),  QStringLiteral("3"), QStringLiteral("4"),
                                      QStringLiteral("5"), QStringLiteral("6"),  QStringLiteral("7"), QStringLiteral("8"),
                                      QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("j"), QStringLiteral("q"),
                                      QStringLiteral("k")};
    return words.value(rankIndex);
}

QString CardView::rankImageName(int cardID)
{
    // For example, id 13 has rank index 13 / 4 = 3, which gives "poker_4.png", and suit 13 % 4 =
    // 1, which gives "poker_club.png".
    return QStringLiteral("poker_%1.png").arg(rankWord(rankIndexOf(cardID)));
}

QString CardView::suitImageName(int cardID)
{
    return QStringLiteral("poker_%1.png").arg(suitWord(suitOf(cardID)));
}

QString CardView::courtImageName(int cardID)
{
    // For example, id 42 has suit 2 and rank index 10, which gives "poker_heart_j.png".
    return QStringLiteral("poker_%1_%2.png").arg(suitWord(suitOf(cardID)), rankWord(rankIndexOf(cardID)));
}

// ---- building -----------------------------------------------------------------------------------------------

CardView::CardView() : kit::View(QRectF())
{
}

CardView::~CardView() = default;

QImage CardView::frontImage()
{
    return kit::ImageCache::imageNamed(QStringLiteral("card_front.png"));
}

QImage CardView::backgroundImage()
{
    return kit::ImageCache::imageNamed(QStringLiteral("card_back.png"));
}

QImage CardView::logoImage()
{
    // The logo depends on the id, so id 3 gives "card_logo_3.png"; when the image is null,
    // setUpFrontContent adds no logo.
    return kit::ImageCache::imageNamed(QStringLiteral("card_logo_%1.png").arg(m_cardID));
}

QImage CardView::chipBackgroundImage()
{
    return kit::ImageCache::imageNamed(QStringLiteral("card_my_chips_bg.png"));
}

// The order matters: the front comes first because the frame takes its size; the back goes above
// the front and covers the face and logo; the badges come last so they use the final width and
// height and lie over both.
void CardView::init(int cardID)
{
    m_myBets = 0;
    m_otherBets = 0;
    m_cardID = cardID;

    m_cardFront = new kit::ImageView(frontImage());
    m_cardFront->sizeToFit();
    m_cardFront->setTag(kFrontTag);

    setFrame(QRectF(QPointF(0, 0), m_cardFront->size()));
    setBackgroundColor(Qt::transparent);
    setUserInteractionEnabled(true);
    setPerspectiveDistance(CardViewDetail::kPerspective);

    addSubview(m_cardFront);
    setUpFrontContent();

    // A subclass whose backgroundImage is null gets a card with no back, showing its face.
    const QImage back = backgroundImage();
    if (!back.isNull()) {
        m_cardBack = new kit::ImageView(back);
        m_cardBack->setFrame(QRectF(QPointF(0, 0), kit::ImageView::pointSize(back)));
        m_cardBack->setTag(kBackTag);
        insertSubviewAbove(m_cardBack, m_cardFront);
    }
    setupChipViews();
}

void CardView::setUpFrontContent()
{
    const QImage logo = logoImage();
    if (logo.isNull() || !m_cardFront)
        return;
    m_cardLogo = new kit::ImageView(logo);
    m_cardLogo->sizeToFit();
    m_cardFront->addSubview(m_cardLogo);
    m_cardLogo->setCenter(m_cardFront->boundsCenter());
}

void CardView::setupChipViews()
{
    const QImage mine = chipBackgroundImage();
    if (!mine.isNull()) {
        m_myBetsBg = makeMyBetsBadge(mine);
        // The badge's right edge meets the card's right edge and its top is 5 points below the
        // card's top; for example, on a card 80 wide a 30×20 badge is centred at (65, 15).
        m_myBetsBg->setCenter(QPointF(width() - m_myBetsBg->width() / 2, m_myBetsBg->height() / 2 + 5));
        addSubview(m_myBetsBg);
        // makeMyBetsBadge puts the label in as the badge's first subview.
        m_myBetsLabel = qobject_cast<kit::Label*>(m_myBetsBg->subviews().value(0));
    }

    // The total's badge is centred horizontally, with its top 10 points below the card's middle,
    // and stays hidden until the total rises above 0.
    m_otherBetsBg = new kit::ImageView(kit::ImageCache::imageNamed(kOtherChipsImage));
    m_otherBetsBg->sizeToFit();
    const QSizeF badge = m_otherBetsBg->size();
    m_otherBetsBg->setFrame(QRectF(width() / 2 - badge.width() / 2, height() / 2 + 10, badge.width(), badge.height()));
    addSubview(m_otherBetsBg);
    m_otherBetsBg->setHidden(true);
    m_otherBetsLabel = new kit::Label(QRectF(QPointF(0, 0), badge), m_otherBetsBg);
    m_otherBetsLabel->setText(QStringLiteral("0"));
    m_otherBetsLabel->setAdjustsFontSizeToFitWidth(true);
    m_otherBetsLabel->setFont(kit::Font::systemFont(10));
    m_otherBetsLabel->setTextColor(Qt::white);
    // The label reaches 15 points past the badge's right edge: the amount starts right of the chip picture
    // and runs to the right, so that it stays on the badge.
    m_otherBetsLabel->setTextAlignment(kit::TextAlignment::Left);
    m_otherBetsLabel->setCenter(QPointF(badge.width() / 2 + 15, badge.height() / 2));
}

kit::ImageView* CardView::makeMyBetsBadge(const QImage& chip)
{
    auto* badge = new kit::ImageView(chip);
    badge->sizeToFit();
    badge->setHidden(true);
    // The label fills the badge with centred text; the badge starts hidden and showMyBets shows it
    // once the stake is above 0.
    auto* label = new kit::Label(QRectF(QPointF(0, 0), badge->size()), badge);
    label->setText(QStringLiteral("0"));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setFont(kit::Font::systemFont(10));
    label->setTextColor(Qt::white);
    label->setTextAlignment(kit::TextAlignment::Center);
    label->setCenter(badge->boundsCenter());
    return badge;
}

// ---- stakes -------------------------------------------------------------------------------------------------

kit::ImageView* CardView::addMyBetsEcho(kit::View* host)
{
    // Without a host, or when the card has no own-stake badge, nothing is added.
    if (!host || !m_myBetsBg)
        return nullptr;
    kit::ImageView* echo = makeMyBetsBadge(m_myBetsBg->image());
    // convertRect gives the badge's frame in host coordinates, and the width ratio scales both
    // axes; for example, a 30-wide badge that shows 15 wide on the host gets a scale of 0.5. The
    // width check avoids dividing by zero.
    const QRectF onHost = convertRect(m_myBetsBg->frame(), host);
    host->addSubview(echo);
    echo->setUserInteractionEnabled(false);
    if (echo->width() > 0)
        echo->setTransformScale(onHost.width() / echo->width(), onHost.width() / echo->width());
    echo->setCenter(onHost.center());
    // Only the label is kept, weakly; showMyBets then gives the new echo the current amount and
    // visibility at once.
    m_myBetsEchoes.append(qobject_cast<kit::Label*>(echo->subviews().value(0)));
    showMyBets();
    return echo;
}

void CardView::showMyBets()
{
    if (m_myBetsBg)
        m_myBetsBg->setHidden(m_myBets <= 0);
    showCoinText(m_myBetsLabel, m_myBets);
    // Echo labels that were deleted or taken out of their badge are dropped; for the rest, the
    // badge (the label's superview) is hidden while the stake is 0.
    m_myBetsEchoes.removeIf([](const QPointer<kit::Label>& echo) { return echo.isNull() || !echo->superview(); });
    for (kit::Label* echo : std::as_const(m_myBetsEchoes)) {
        echo->superview()->setHidden(m_myBets <= 0);
        showCoinText(echo, m_myBets);
    }
}

void CardView::showCoinText(kit::Label* label, qint64 amount)
{
    if (label)
        label->setText(Tools::formattedCoinString(amount));
}

void CardView::addMyBet(qint64 amount)
{
    const qint64 before = m_myBets;
    // For example, with an own stake of 100 and amount −250, the stake becomes 0 and the total
    // moves by −100, not −250.
    m_myBets = qMax<qint64>(m_myBets + amount, 0);
    showMyBets();
    // The total holds the user's own stake: it moves by what the own stake really moved.
    addOtherBet(m_myBets - before);
}

void CardView::addOtherBet(qint64 amount)
{
    m_otherBets = qMax<qint64>(m_otherBets + amount, 0);
    if (m_otherBetsBg)
        m_otherBetsBg->setHidden(m_otherBets <= 0);
    showCoinText(m_otherBetsLabel, m_otherBets);
}

void CardView::clearMyBets()
{
    // The total is lowered before the own stake is zeroed; the other order would subtract 0.
    addOtherBet(-m_myBets);
    m_myBets = 0;
    showMyBets();
}

void CardView::clearAllBets()
{
    // clearMyBets hides the own badge and echoes; after it, the total is set to 0 whatever other
    // players had staked, and its badge is hidden.
    clearMyBets();
    m_otherBets = 0;
    if (m_otherBetsBg)
        m_otherBetsBg->setHidden(true);
}

// ---- motion -------------------------------------------------------------------------------------------------

void CardView::flickXWithCompletion(std::function<void(CardView*)> completion)
{
    // The key check makes a second call during a flick return at once, and its completion never
    // runs.
    if (animationForKey(kFlickAnimation))
        return;
    auto* spring = CardViewDetail::rotationXSpring(this, 10, std::move(completion));
    spring->speed = 10;
    // A loose spring (friction 8) that wobbles back to the rotation the card already has.
    spring->tension = kit::SpringAnimation::springConstants(10, 10).first;
    spring->friction = 8;
    spring->velocity = 5.0;
    addAnimation(spring, kFlickAnimation);
}

void CardView::flopDownX(double angle, std::function<void(CardView*)> completion)
{
    // Clearing the card's animations first keeps a running flick or tilt from competing with this
    // one; flopUpXWithCompletion does the same and uses a bouncier spring (18 against 8).
    removeAllAnimations();
    auto* spring = CardViewDetail::rotationXSpring(this, 8, std::move(completion));
    spring->to = angle;
    addAnimation(spring, kRotationAnimation);
}

void CardView::flopUpXWithCompletion(std::function<void(CardView*)> completion)
{
    removeAllAnimations();
    auto* spring = CardViewDetail::rotationXSpring(this, 18, std::move(completion));
    spring->to = 0.0;
    addAnimation(spring, kRotationAnimation);
}

void CardView::setSelected(bool selected)
{
    // Repeating a selection returns here, so the baseline is not overwritten with the raised
    // height.
    if (selected == m_selected)
        return;
    if (selected) {
        // The resting height is recorded before the rise; deselecting returns the card to it.
        m_yPositionBeforeSelect = center().y();
        Glow::addGlow(this, selectionGlowColor(), false, 6);
        auto* rise = new kit::BasicAnimation;
        rise->keyPath = QStringLiteral("position");
        rise->to = QPointF(center().x(), m_yPositionBeforeSelect - 8);
        rise->duration = 0.5;
        QPointer<CardView> self(this);
        // The bob starts only when the rise finished and the card still lives; it heads toward 6
        // points above the baseline and reverses, repeating forever.
        rise->completion = [self](bool finished) {
            if (!finished || !self)
                return;
            auto* bob = new kit::BasicAnimation;
            bob->keyPath = QStringLiteral("position");
            bob->to = QPointF(self->center().x(), self->m_yPositionBeforeSelect - 6);
            bob->duration = 0.5;
            bob->autoreverses = true;
            bob->repeatCount = kit::BasicAnimation::kForever;
            self->addAnimation(bob, kSelectMoveReverse);
        };
        addAnimation(rise, kSelectMove);
    } else {
        // Removing both keys covers a deselect during the rise and during the bob; the card then
        // snaps back to its recorded height.
        removeAnimationForKey(kSelectMove);
        removeAnimationForKey(kSelectMoveReverse);
        setCenter(QPointF(center().x(), m_yPositionBeforeSelect));
        Glow::removeGlow(this);
    }
    m_selected = selected;
}
