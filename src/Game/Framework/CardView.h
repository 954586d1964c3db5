#pragma once
#include "kit/ImageView.h"
#include "kit/Label.h"
#include "kit/View.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>

// Every card of a game screen: a face (the front), an optional back lying over it, an optional logo on the
// face and two stake badges: the user's own stake on the card and the total of all players' stakes.
//
// Card ids: playing cards are 0 to 51, suit = id % 4 (diamond, club, heart, spade), rank index = id / 4
// (a, 2 ... 10, j, q, k); the bet cards of the table games use small ids from 1 that only pick their logo.
//
// Make cards with cardView<T>(id) (or cardViewOfClass by class name): the virtual steps of init then run
// with the class's own pictures and face.
class CardView : public kit::View {
    Q_OBJECT
public:
    static constexpr int kFrontTag = 9000;
    static constexpr int kBackTag = 9001;
    static inline const QString kFlickAnimation = QStringLiteral("flickAnimation");
    static inline const QString kRotationAnimation = QStringLiteral("rotationAnimation");
    static inline const QString kSelectMove = QStringLiteral("select_move");
    static inline const QString kSelectMoveReverse = QStringLiteral("select_moveReverse");
    static inline const QString kOtherChipsImage = QStringLiteral("card_other_chips_bg");
    static QColor selectionGlowColor() { return QColor(243, 132, 19); }

    template <typename T = CardView> static T* cardView(int cardID)
    {
        T* card = new T();
        card->init(cardID);
        return card;
    }
    // A card of a registered class (the framework's card classes and those registered by the games), or
    // nullptr for an unknown name.
    static CardView* cardViewOfClass(const QString& className, int cardID);
    // The registered class of that name, or nullptr.
    static const QMetaObject* cardClass(const QString& className);
    template <typename T> static void registerCardClass()
    {
        registerCardClass(&T::staticMetaObject, [] { return new T(); });
    }
    static void registerCardClass(const QMetaObject* meta, std::function<CardView*()> make);

    // ---- card ids ---------------------------------------------------------------------------------------
    static int suitOf(int cardID) { return cardID % 4; }
    static int rankIndexOf(int cardID) { return cardID / 4; }
    // "diamond", "club", "heart", "spade"; empty outside 0 to 3.
    static QString suitWord(int suit);
    // "a", "2" ... "10", "j", "q", "k"; empty outside 0 to 12.
    static QString rankWord(int rankIndex);
    static bool isRedSuit(int suit) { return suit == 0 || suit == 2; }
    // "poker_<rank>.png", "poker_<suit>.png", "poker_<suit>_<rank>.png" of a playing card.
    static QString rankImageName(int cardID);
    static QString suitImageName(int cardID);
    static QString courtImageName(int cardID);

    CardView();
    ~CardView() override;

    // Builds the card (see the class comment); its frame is the front picture's size at (0, 0).
    virtual void init(int cardID);
    virtual void setUpFrontContent();
    virtual void setupChipViews();
    virtual QImage logoImage();
    virtual QImage backgroundImage();
    virtual QImage frontImage();
    virtual QImage chipBackgroundImage();

    int cardID() const { return m_cardID; }
    kit::ImageView* cardFront() const { return m_cardFront; }
    kit::ImageView* cardBack() const { return m_cardBack; }
    kit::ImageView* cardLogo() const { return m_cardLogo; }
    qint64 myBets() const { return m_myBets; }
    kit::ImageView* myBetsBg() const { return m_myBetsBg; }
    kit::Label* myBetsLabel() const { return m_myBetsLabel; }
    qint64 otherBets() const { return m_otherBets; }
    kit::ImageView* otherBetsBg() const { return m_otherBetsBg; }
    kit::Label* otherBetsLabel() const { return m_otherBetsLabel; }

    // The user's own stake (also added to the total). A negative amount takes back at most the user's own
    // stake, and the total drops by what was taken back.
    void addMyBet(qint64 amount);
    void clearMyBets();
    // A copy of the own-stake badge in host (a layer over the card), where the badge stands on screen and
    // showing what it shows for as long as both live. Null without a badge.
    kit::ImageView* addMyBetsEcho(kit::View* host);
    // The total of all stakes on the card; never below 0.
    void addOtherBet(qint64 amount);
    void clearAllBets();

    // A short wobble about the horizontal axis; nothing (and no completion) while one runs.
    void flickXWithCompletion(std::function<void(CardView*)> completion);
    // Tilts the card about its horizontal axis to the angle (radians), or back upright.
    void flopDownX(double angle, std::function<void(CardView*)> completion);
    void flopUpXWithCompletion(std::function<void(CardView*)> completion);

    bool isSelected() const { return m_selected; }
    qreal yPositionBeforeSelect() const { return m_yPositionBeforeSelect; }
    // Raises the card 8 points with a glow and a gentle bob, or puts it back.
    void setSelected(bool selected);

protected:
    int m_cardID = 0;
    QPointer<kit::ImageView> m_cardFront;
    QPointer<kit::ImageView> m_cardBack;
    QPointer<kit::ImageView> m_cardLogo;

private:
    void showCoinText(kit::Label* label, qint64 amount);
    // The own-stake badge: the chip picture with the amount on it (the label, its only subview).
    kit::ImageView* makeMyBetsBadge(const QImage& chip);
    // Shows the own stake on the badge and its copies.
    void showMyBets();

    qint64 m_myBets = 0;
    qint64 m_otherBets = 0;
    QPointer<kit::ImageView> m_myBetsBg;
    QPointer<kit::Label> m_myBetsLabel;
    QList<QPointer<kit::Label>> m_myBetsEchoes;
    QPointer<kit::ImageView> m_otherBetsBg;
    QPointer<kit::Label> m_otherBetsLabel;
    bool m_selected = false;
    qreal m_yPositionBeforeSelect = 0;
};
