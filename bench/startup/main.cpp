// Start-up benchmark: starts the application binary offscreen with --exit-after-first-frame, 20 times, and
// reports the time from spawning the process to its first painted frame and the resident memory right after
// that frame (min / median / max). The application prints its CLOCK_MONOTONIC time at the first frame, so the
// time covers loading, the launch steps and the first paint.
//
//   bench_startup [path/to/app] [runs]
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace StartupBench {

qint64 monotonicNanoseconds()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct Run {
    double ms = 0;        // spawn -> first frame
    double toMainMs = 0;  // spawn -> main() (loading and static initialisation)
    double rssMB = 0;
};

bool runOnce(const QString& app, const QProcessEnvironment& env, Run& out)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 spawned = monotonicNanoseconds();
    process.start(app, {QStringLiteral("--exit-after-first-frame")});
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        std::fprintf(stderr, "startup: the application did not paint a frame within 30 s\n");
        return false;
    }
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression kLine(QStringLiteral("first-frame monotonic_ns=(\\d+) main_monotonic_ns=(\\d+) rss_kb=(-?\\d+)"));
    const QRegularExpressionMatch m = kLine.match(text);
    if (!m.hasMatch()) {
        std::fprintf(stderr, "startup: no first-frame line (exit code %d)\n%s\n", process.exitCode(),
                     process.readAllStandardError().constData());
        return false;
    }
    out.ms = double(m.captured(1).toLongLong() - spawned) / 1e6;
    out.toMainMs = double(m.captured(2).toLongLong() - spawned) / 1e6;
    out.rssMB = double(m.captured(3).toLongLong()) / 1024.0;
    return true;
}

void report(const char* what, std::vector<double> values, const char* unit, double goal = -1)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    std::printf("%-28s min %8.1f  median %8.1f  max %8.1f %s", what, values.front(), median, values.back(), unit);
    if (goal > 0)
        std::printf("   (goal < %.0f %s: %s)", goal, unit, median < goal ? "met" : "NOT met");
    std::printf("\n");
}

} // namespace StartupBench

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    const QString app = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("app"));
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    if (!QFileInfo(app).isExecutable()) {
        std::fprintf(stderr, "startup: no application binary at %s\n", qPrintable(app));
        return 2;
    }

    // A private home for the runs: the first launch writes its defaults, the measured ones are later launches.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("DISABLE_SOUND"), QStringLiteral("1"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));

    StartupBench::Run warmUp;
    if (!StartupBench::runOnce(app, env, warmUp))
        return 1;
    std::vector<double> times, toMain, memory;
    for (int i = 0; i < runs; ++i) {
        StartupBench::Run run;
        if (!StartupBench::runOnce(app, env, run))
            return 1;
        times.push_back(run.ms);
        toMain.push_back(run.toMainMs);
        memory.push_back(run.rssMB);
    }
    std::printf("startup, %d runs (offscreen, %s)\n", runs, qPrintable(app));
    StartupBench::report("process start -> first frame", times, "ms", 150);
    StartupBench::report("resident memory after it", memory, "MB", 60);
    StartupBench::report("  of which spawn -> main()", toMain, "ms");
    return 0;
}
