/*
 * Keeps a short history of shown tips, each with its round, phase and phase end, so a game can
 * tell whether a tip is new, still on screen or already told in this phase. Service notifications
 * move m_phase, and "startgame" counts a new round and stamps its start. beginResume decides from
 * a "playgame" reply whether it continues the round already seen. willShow is asked before each
 * tip, and endResume emits resumeEnding and then leaves the resuming state.
 */
#include "Game/Framework/GameTipHistory.h"

#include "Game/Framework/GameStatus.h"
#include "Service/LogUtil.h"
#include "kit/Clock.h"
#include "kit/NotificationCenter.h"

#include <QDateTime>
#include <QPointer>
#include <QtGlobal>
#include <utility>

GameTipHistory::GameTipHistory(QObject* parent) : QObject(parent)
{
    observe(QStringLiteral("startgame"), GameStatus::Started);
    observe(QStringLiteral("startbet"), GameStatus::Betting);
    observe(QStringLiteral("endbet"), GameStatus::Revealing);
    observe(QStringLiteral("result"), GameStatus::Settled);
}

void GameTipHistory::observe(const QString& command, qint64 status)
{
    // The guarded pointer makes a notification that arrives after this object is destroyed do
    // nothing.
    QPointer<GameTipHistory> self(this);
    kit::NotificationCenter::defaultCenter().addObserver(
        this, LogUtil::serviceNotificationNameForCommand(command), [self, status](const kit::Notification& n) {
            if (!self)
                return;
            self->m_phase = phaseOf(status, n.object.toMap().value(QStringLiteral("bet_index")));
            if (status == GameStatus::Started) {
                ++self->m_round;
                self->m_roundStart = QDateTime::currentSecsSinceEpoch();
            }
        });
}

GameTipHistory::Phase GameTipHistory::phaseOf(qint64 status, const QVariant& betIndex)
{
    Phase phase;
    // No round counts as settled. Betting and revealing also carry a window: bet_index, or 1 when
    // it is missing or null. For example, endbet with bet_index 2 gives status 3 and window 2.
    phase.status = int(status == GameStatus::NoRound ? GameStatus::Settled : status);
    if (status == GameStatus::Betting || status == GameStatus::Revealing)
        phase.window = betIndex.isValid() && !betIndex.isNull() ? betIndex.toInt() : 1;
    return phase;
}

void GameTipHistory::beginResume(const QVariantMap& reply)
{
    const Phase phase = phaseOf(reply.value(QStringLiteral("status")).toLongLong(), reply.value(QStringLiteral("bet_index")));
    // A negative or missing start becomes 0, which means no start is known.
    const qint64 start = qMax<qint64>(0, reply.value(QStringLiteral("start_time")).toLongLong());
    bool sameRound = false;
    if (start > 0 && m_roundStart > 0) {
        // Two rounds count as the same when their starts differ by at most kSameRoundSeconds.
        sameRound = qAbs(start - m_roundStart) <= kSameRoundSeconds;
    } else if (phase == m_phase) {
        // No start to tell the rounds apart: the phase the game was in, met before it could have ended.
        const qint64 now = kit::Clock::shared().now();
        // The round is the same if any entry of this phase and round still has its phase end plus
        // kOverrunMs ahead of now.
        for (const Entry& entry : std::as_const(m_entries))
            sameRound = sameRound || (entry.phase == m_phase && entry.round == m_round && now <= entry.phaseEndMs + kOverrunMs);
    }
    // A new round bumps the counter, so no older entry matches inThisPhase any more.
    if (!sameRound)
        ++m_round;
    // In the same round, a reply without a start keeps the start already known.
    if (start > 0 || !sameRound)
        m_roundStart = start;
    m_phase = phase;
    m_resuming = true;
}

void GameTipHistory::endResume()
{
    if (!m_resuming)
        return;
    // A slot connected to resumeEnding may delete this object, so the flag is cleared only if it
    // survives.
    QPointer<GameTipHistory> self(this);
    Q_EMIT resumeEnding();
    if (self)
        m_resuming = false;
}

GameTipHistory::Showing GameTipHistory::willShow(const QString& name, qint64 secondsLeft, bool answering)
{
    const qint64 now = kit::Clock::shared().now();
    // An answering tip skips every check and is always recorded anew.
    if (!answering) {
        const bool onScreen = m_standing && !m_entries.isEmpty() && m_entries.last().name == name;
        // A resumed game's tip that stood when the link went stands on, whatever the reply's phase.
        if (onScreen && (m_resuming || inThisPhase(m_entries.last())))
            return Showing::AsItStands;
        for (const Entry& entry : std::as_const(m_entries)) {
            if (entry.name == name && inThisPhase(entry)) {
                // A resumed game shows none; a game that goes on leaves what it shows.
                if (m_resuming)
                    m_standing = false;
                return Showing::Not;
            }
        }
    }
    // The entry's phase ends secondsLeft from now, with negatives counted as 0. Fifteen seconds
    // gives now + 15000 ms.
    m_entries.append({name, m_phase, m_round, now + qMax<qint64>(0, secondsLeft) * 1000});
    // Only the newest kKept entries stay; the oldest go first.
    while (m_entries.size() > kKept)
        m_entries.removeFirst();
    m_standing = true;
    return Showing::Anew;
}

bool GameTipHistory::inThisPhase(const Entry& entry) const
{
    return entry.phase == m_phase && entry.round == m_round;
}

bool GameTipHistory::isTold(const QString& name) const
{
    for (const Entry& entry : m_entries) {
        if (entry.name == name && inThisPhase(entry))
            return true;
    }
    return false;
}

QString GameTipHistory::standing() const
{
    // Gives the last tip's name while it stands, otherwise an empty string.
    return m_standing && !m_entries.isEmpty() ? m_entries.last().name : QString();
}

void GameTipHistory::clear()
{
    m_entries.clear();
    // After clearing, every name counts as untold and nothing as standing.
    m_standing = false;
}
