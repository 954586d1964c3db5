#pragma once
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <csignal>
#include <functional>

namespace devservertest {

// One run of the devserver program (beside the test binary); its ports once it has printed them (0 when it
// did not start: then it has ended, or not started within the limit).
struct ProgramRun {
    QProcess process;
    quint16 http = 0;
    quint16 game = 0;

    // inChild: run in the child before the program is executed (its limits, say).
    explicit ProgramRun(const QStringList& arguments, std::function<void()> inChild = {})
    {
        if (inChild)
            process.setChildProcessModifier(inChild);
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/devserver"), arguments);
        testsupport::waitUntil([&] {
            process.waitForReadyRead(50);
            const QString out = QString::fromUtf8(process.peek(1 << 16));
            http = quint16(QRegularExpression(QStringLiteral("HTTP API on http://127.0.0.1:(\\d+)/")).match(out).captured(1).toUInt());
            game = quint16(QRegularExpression(QStringLiteral("game server on 127.0.0.1:(\\d+)")).match(out).captured(1).toUInt());
            return (http && game) || process.state() == QProcess::NotRunning;
        }, 20000);
    }
    ~ProgramRun() { stop(); }
    QString apiBase() const { return QStringLiteral("http://127.0.0.1:%1/ClientApi/").arg(http); }
    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(process.processId()), SIGCONT);
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
        process.waitForFinished();
    }
};

} // namespace devservertest
