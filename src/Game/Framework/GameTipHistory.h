#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

// The tips a room's game has shown its user, kept across the rebuilds of the game (a cut link, a new login:
// every "playgame" reply builds the game anew, and the new game resumes the round from the reply).
//
// A tip says what just happened, once a phase. The phase is the round's status and betting window as the
// server last said them (its round messages, followed here, or a "playgame" reply), in one round; the wait
// between two rounds (a settled round's result, the board cleared after it, the wait for the anchor) is one
// phase, as nothing new happens in it. A tip told in the phase and standing is left as it stands when it is
// asked for again (no spring), and one told in the phase and gone since stays gone. Only a tip that answers a
// tap (GameView::answerWithTip) says so at every tap.
//
// A rebuilt game resumes the round from the reply: until endResume() its tips are a resumed game's. The tip
// the game ends its resume with is compared with what stood when the link went (GameView holds the tips it
// asks for while it resumes until then): the tip still on screen stays at full size without springing in
// again, whatever phase the reply names; one told in the reply's phase and gone since stays gone. The round
// met again is the one the reply names by its start ("start_time"), which a round followed live started at
// when its "startgame" came (within kSameRoundSeconds, for the two clocks and the way between them); where a
// start is not known, the phase met again is the one the game was in, while it had not ended, as the game
// counted it then, more than kOverrunMs before (the same phase of a later round is a round away).
//
// The room's game factory holds one for the room and hands it to each game it builds. Main thread only.
class GameTipHistory : public QObject {
    Q_OBJECT
public:
    enum class Showing {
        Anew,       // springs in
        AsItStands, // the tip on screen already, left at full size
        Not,        // told in this phase already and gone since: no tip
    };
    // How long a phase may run past its countdown and still be met again (the reveal's turns come when the
    // anchor, or the server in his stead, turns the cards).
    static constexpr qint64 kOverrunMs = 10000;
    // How far apart two starts of a round may lie and be one round's.
    static constexpr qint64 kSameRoundSeconds = 5;
    // The tips remembered; older ones belong to phases long over.
    static constexpr int kKept = 16;

    // Follows the round's phase in the server's round messages for as long as it lives.
    explicit GameTipHistory(QObject* parent = nullptr);

    // A game rebuilt from the "playgame" reply resumes the round: until endResume() its tips are a resumed
    // game's, in the reply's phase.
    void beginResume(const QVariantMap& reply);
    // The resume is over: resumeEnding() lets the rebuilt game show the tip it resumed with, then its tips
    // are told as any game's.
    void endResume();
    bool isResuming() const { return m_resuming; }

    // A game is about to show the tip, with secondsLeft in its phase (0 when no countdown runs): whether and
    // how it shows it. answering: the tip answers the user's tap, and is shown anew each time. A tip shown
    // anew is remembered as the one on screen.
    Showing willShow(const QString& name, qint64 secondsLeft, bool answering = false);
    // The tip on screen went away.
    void hidden() { m_standing = false; }
    // The name of the tip on screen, or an empty text.
    QString standing() const;
    // Whether the tip was told in the phase the game is in (a resumed game: the reply's phase).
    bool isTold(const QString& name) const;
    // Forgets every tip (another room, another game).
    void clear();

Q_SIGNALS:
    // Posted by endResume() while the resume still holds: the rebuilt game shows its tip now.
    void resumeEnding();

private:
    struct Phase {
        int status = -1;
        int window = 0;
        bool operator==(const Phase& other) const { return status == other.status && window == other.window; }
    };
    struct Entry {
        QString name;
        Phase phase;
        int round = 0;          // the round serial it was told in
        qint64 phaseEndMs = 0;  // on kit::Clock: when the phase's countdown was to end
    };
    // Whether the entry was told in the phase the game is in now.
    bool inThisPhase(const Entry& entry) const;
    // The phase of a status; the window counts only while betting or revealing (1 when not given), and the
    // wait before a round is the settled round's.
    static Phase phaseOf(qint64 status, const QVariant& betIndex);
    void observe(const QString& command, qint64 status);

    QList<Entry> m_entries;
    Phase m_phase;
    // Counts the rounds met: a "startgame", or a reply that names another round than the one followed.
    int m_round = 0;
    // When the round followed started, in seconds since the epoch (0: not known).
    qint64 m_roundStart = 0;
    bool m_standing = false;
    bool m_resuming = false;
};
