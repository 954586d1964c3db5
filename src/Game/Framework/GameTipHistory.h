#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

// The tips a room's game has shown its user, kept across the rebuilds of the game (a cut link, a new login:
// every "playgame" reply builds the game anew, and the new game resumes the round from the reply).
//
// A tip says what just happened, once. A resumed game would announce the phase it meets again ("开始下注啦"
// with seconds of betting left, "本局未下注,不能加注" a second time), so while a game resumes, a tip already
// shown in the same phase is not shown anew: the one still on screen when the game was rebuilt stays as it
// stood (no spring), and one that had gone stays gone. The phase is the round's status and betting window as
// the server last said them (its round messages, followed here, or the reply). A tip was shown in the phase
// met again when it was shown in a phase of that status and window of the same round: the round the reply
// names by its start ("start_time"), which a round followed live started at when its "startgame" came
// (within kSameRoundSeconds, for the two clocks and the way between them); or, where a start is not known,
// when that phase had not ended, as the game counted it then, more than kOverrunMs before (the same phase of
// a later round is a round away). Outside a resume every tip is shown, so a tip that answers a tap says so
// at every tap.
//
// The room's game factory holds one for the room and hands it to each game it builds. Main thread only.
class GameTipHistory : public QObject {
    Q_OBJECT
public:
    enum class Showing {
        Anew,       // springs in
        AsItStands, // the tip on screen before the rebuild, shown at full size at once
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
    void endResume() { m_resuming = false; }
    bool isResuming() const { return m_resuming; }

    // A game is about to show the tip, with secondsLeft in its phase (0 when no countdown runs): whether and
    // how it shows it. The tip is remembered as the one on screen unless the answer is Not (then none is).
    Showing willShow(const QString& name, qint64 secondsLeft);
    // The tip on screen went away.
    void hidden() { m_standing = false; }
    // The name of the tip on screen, or an empty text.
    QString standing() const;
    // Forgets every tip (another room, another game).
    void clear();

private:
    struct Phase {
        int status = -1;
        int window = 0;
        bool operator==(const Phase& other) const { return status == other.status && window == other.window; }
    };
    struct Entry {
        QString name;
        Phase phase;
        qint64 roundStart = 0; // seconds since the epoch; 0: not known
        qint64 phaseEndMs = 0; // on kit::Clock: when the phase's countdown was to end
    };
    // Whether the entry was shown in the phase the game is in now.
    bool inThisPhase(const Entry& entry, qint64 now) const;
    // The phase of a status; the window counts only while betting or revealing (1 when not given).
    static Phase phaseOf(qint64 status, const QVariant& betIndex);
    void observe(const QString& command, qint64 status);

    QList<Entry> m_entries;
    Phase m_phase;
    qint64 m_roundStart = 0;
    bool m_standing = false;
    bool m_resuming = false;
};
