#pragma once
#include <QObject>
#include <QPointer>
#include <QVariantMap>

class GameControl;
class GameTipHistory;
class GameView;
class ZVLiveItem;

// Base of the game managers. A manager stands for one running game of a room: it owns the game's view and,
// in the games that have one, its round controller, and wires them together. The base class supplies the
// creation sequence, the hand-over of the "playgame" reply to the controller, the clean-up, the bet bar's
// balance kept in step with the user's coins, and the wiring of the anchor's start button.
//
// Subclasses build their view (and controller) on first use: they override gameView() / gameControl()
// and keep what they build in m_gameView / m_gameControl, which the manager owns. Make managers with
// create<T>(...): the initialiser runs once the object is complete, so a subclass's getters and
// initialiser take part.
class GameManager : public QObject {
    Q_OBJECT
public:
    template <class T = GameManager> static T* create(qint64 gameId, ZVLiveItem* anchorInfo, bool isAnchor,
                                                      QObject* parent = nullptr)
    {
        T* manager = new T(parent);
        static_cast<GameManager*>(manager)->initWithGameId(gameId, anchorInfo, isAnchor);
        return manager;
    }
    template <class T = GameManager> static T* create(qint64 gameId, qint64 anchorId, bool isAnchor,
                                                      QObject* parent = nullptr)
    {
        T* manager = new T(parent);
        static_cast<GameManager*>(manager)->initWithGameId(gameId, anchorId, isAnchor);
        return manager;
    }

    explicit GameManager(QObject* parent = nullptr);
    // Releases the view (taken out of its superview) and the controller.
    ~GameManager() override;

    // Stores the three values, then updateMyCoin() (which builds the subclass's view) and setup().
    virtual void initWithGameId(qint64 gameId, qint64 anchorId, bool isAnchor);
    // The anchor id from the item's anchor record (0 for no item), the initialiser above, then the item.
    virtual void initWithGameId(qint64 gameId, ZVLiveItem* anchorInfo, bool isAnchor);
    // Hands the "playgame" reply to the controller, when there is one, so the round under way resumes.
    virtual void playGame(const QVariantMap& reply);
    // The room's record of its games' tips, for the view's tips from now on (GameView::setTipHistory).
    void setTipHistory(GameTipHistory* history);
    // The seconds left in the round's phase as the game counts them (0 when no countdown runs): the
    // controller's countdown.
    virtual qint64 phaseSecondsLeft();
    // Cleans up the view, then the controller.
    virtual void cleanup();
    // Wires view and controller; empty here.
    virtual void bindViewAndControl();
    // Shows the user's balance in the bet bar (its chip limit and its label).
    virtual void updateMyCoin();
    // Follows the user's balance for as long as the manager lives.
    virtual void setup();
    // Anchor only: enables or disables the control bar's start button.
    virtual void enableStartGameButton(bool enabled);
    // Anchor only: a touch on the start button sends "startgame" and disables the button; a refused start
    // enables it again.
    virtual void setupStartGame();

    qint64 gameId() const { return m_gameId; }
    virtual GameView* gameView();
    virtual GameControl* gameControl();
    qint64 anchorId() const { return m_anchorId; }
    ZVLiveItem* anchorInfo() const;
    bool isAnchor() const { return m_isAnchor; }

protected:
    QPointer<GameView> m_gameView;
    QPointer<GameControl> m_gameControl;

private:
    qint64 m_gameId = 0;
    qint64 m_anchorId = 0;
    QPointer<ZVLiveItem> m_anchorInfo;
    bool m_isAnchor = false;
};
