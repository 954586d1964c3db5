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
    QPointer<GameTipHistory> self(this);
    kit::NotificationCenter::defaultCenter().addObserver(
        this, LogUtil::serviceNotificationNameForCommand(command), [self, status](const kit::Notification& n) {
            if (!self)
                return;
            self->m_phase = phaseOf(status, n.object.toMap().value(QStringLiteral("bet_index")));
            if (status == GameStatus::Started)
                self->m_roundStart = QDateTime::currentSecsSinceEpoch();
        });
}

GameTipHistory::Phase GameTipHistory::phaseOf(qint64 status, const QVariant& betIndex)
{
    Phase phase;
    phase.status = int(status);
    if (status == GameStatus::Betting || status == GameStatus::Revealing)
        phase.window = betIndex.isValid() && !betIndex.isNull() ? betIndex.toInt() : 1;
    return phase;
}

void GameTipHistory::beginResume(const QVariantMap& reply)
{
    m_phase = phaseOf(reply.value(QStringLiteral("status")).toLongLong(), reply.value(QStringLiteral("bet_index")));
    m_roundStart = qMax<qint64>(0, reply.value(QStringLiteral("start_time")).toLongLong());
    m_resuming = true;
}

GameTipHistory::Showing GameTipHistory::willShow(const QString& name, qint64 secondsLeft)
{
    const qint64 now = kit::Clock::shared().now();
    if (m_resuming) {
        if (m_standing && !m_entries.isEmpty() && m_entries.last().name == name)
            return Showing::AsItStands;
        for (const Entry& entry : std::as_const(m_entries)) {
            if (entry.name == name && inThisPhase(entry, now)) {
                m_standing = false;
                return Showing::Not;
            }
        }
    }
    m_entries.append({name, m_phase, m_roundStart, now + qMax<qint64>(0, secondsLeft) * 1000});
    while (m_entries.size() > kKept)
        m_entries.removeFirst();
    m_standing = true;
    return Showing::Anew;
}

bool GameTipHistory::inThisPhase(const Entry& entry, qint64 now) const
{
    if (!(entry.phase == m_phase))
        return false;
    if (entry.roundStart > 0 && m_roundStart > 0 && qAbs(entry.roundStart - m_roundStart) <= kSameRoundSeconds)
        return true;
    return now <= entry.phaseEndMs + kOverrunMs;
}

QString GameTipHistory::standing() const
{
    return m_standing && !m_entries.isEmpty() ? m_entries.last().name : QString();
}

void GameTipHistory::clear()
{
    m_entries.clear();
    m_standing = false;
}
