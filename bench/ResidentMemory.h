#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

namespace benchfigures {

// The resident memory of a process in MB, as the system counts it (VmRSS); this process's for pid 0. 0 when
// it cannot be read.
inline double residentMb(qint64 pid = 0)
{
    QFile status(pid > 0 ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

} // namespace benchfigures
