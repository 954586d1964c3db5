// Start-up and exit benchmark on a real X display.
//
// Starts its own virtual X server (Xvfb, no window manager), then runs the application binary and, as
// yardsticks, two minimal Qt windows with one label (bench_startup_minimal_window: a graphics view, and with
// --widget plain widgets) there, one after the other in turns, each with --report-first-frame, and reports
// for each, per run:
//   window mapped   spawn -> the X server maps the program's top-level window (seen by this program,
//                   which listens to the root window's structure events)
//   first frame     spawn -> the first frame of the view is painted (the program prints its
//                   CLOCK_MONOTONIC time then, with the time main() began and the time the launch was done)
//   real frame      spawn -> the first frame that draws the program's real screen (the application's login
//                   screen, or its guide at a first launch, rather than the launch picture of its first frame;
//                   the launch picture then fades out over it). A minimal window's first frame is its real one.
//   blank           window mapped -> first frame: how long the mapped window shows nothing
//   exit            the window manager's close request (WM_DELETE_WINDOW, sent by this program once the
//                   program has settled) -> the process has ended
//   memory          resident memory at the first frame, at the real frame, and settled: once the program has
//                   been idle (under 2 % of a core for a second, at least --settle-ms after the real frame)
// and, to tell where the time goes, when main() began, when the launch was done and the processor time
// (all threads) used up to the first and the real frame, which unlike the wall times hardly depends on other
// load; where the settled memory is: anonymous (heap) and file-backed (libraries, fonts, mapped files).
// The application is measured at its first launch (an empty home of its own for each run: the guide) and at
// later launches (one home that an earlier launch made: the login screen).
// The figures are min / median / max over the runs; a warm-up run of each comes first and is not counted.
// Last come the application's frames against the yardsticks' and its memory against theirs.
//
//   bench_startup [path/to/app] [runs] [--settle-ms N] [--minimal path/to/minimal-window]
//
// With --offscreen it measures the old way instead: offscreen platform, spawn -> first and real frame, no
// window.
#include "kit/FirstFrameReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace StartupBench {

using kit::FirstFrameReport::monotonicNanoseconds;

double msBetween(qint64 from, qint64 to)
{
    return double(to - from) / 1e6;
}

struct Run {
    double toMain = 0;         // spawn -> main()
    double toLaunched = 0;     // spawn -> launch done (screens made, window shown)
    double toMapped = -1;      // spawn -> window mapped
    double toFrame = 0;        // spawn -> first frame painted
    double toReal = 0;         // spawn -> first frame of the real screen painted
    double blank = -1;         // window mapped -> first frame painted
    double exit = -1;          // close request -> process gone
    double cpuMs = 0;          // processor time of all threads up to the first frame
    double realCpuMs = 0;      // ... up to the real frame
    double rssMB = 0;          // at the first frame
    double realRssMB = 0;      // at the real frame
    double settledRssMB = -1;  // once idle after the real frame
    double settledAnonMB = -1; // of which anonymous
    double settledFileMB = -1; // of which file-backed
    double toSettled = -1;     // real frame -> idle
};

// A child process with its standard output on a pipe.
struct Child {
    pid_t pid = -1;
    int out = -1;
    std::string text;
};

bool spawn(const QString& app, const QStringList& args, const QStringList& env, Child& child)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    std::vector<QByteArray> argStore {app.toLocal8Bit()};
    for (const QString& a : args)
        argStore.push_back(a.toLocal8Bit());
    std::vector<QByteArray> envStore;
    for (const QString& e : env)
        envStore.push_back(e.toLocal8Bit());
    std::vector<char*> argv, envp;
    for (QByteArray& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (QByteArray& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        dup2(fds[1], 1);
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0)
            dup2(devnull, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(fds[1]);
    child.pid = pid;
    child.out = fds[0];
    return true;
}

// Reads what the child wrote so far; false at its end of file.
bool readSome(Child& child)
{
    char buf[4096];
    const ssize_t n = read(child.out, buf, sizeof buf);
    if (n > 0)
        child.text.append(buf, size_t(n));
    return n > 0;
}

struct FirstFrame {
    qint64 frame = 0, main = 0, launched = 0, rssKb = 0, cpuUs = 0;
    qint64 realFrame = 0, realRssKb = 0, realCpuUs = 0;
};

// True once the program has printed both its first-frame and its real-frame line.
bool parseFrames(const std::string& text, FirstFrame& out)
{
    static const QRegularExpression kFirst(QStringLiteral(
        "first-frame monotonic_ns=(\\d+) main_monotonic_ns=(\\d+) launched_monotonic_ns=(\\d+) rss_kb=(-?\\d+) "
        "cpu_us=(\\d+)"));
    static const QRegularExpression kReal(QStringLiteral("real-frame monotonic_ns=(\\d+) rss_kb=(-?\\d+) cpu_us=(\\d+)"));
    const QString lines = QString::fromStdString(text);
    const QRegularExpressionMatch first = kFirst.match(lines);
    const QRegularExpressionMatch real = kReal.match(lines);
    if (!first.hasMatch() || !real.hasMatch())
        return false;
    out.frame = first.captured(1).toLongLong();
    out.main = first.captured(2).toLongLong();
    out.launched = first.captured(3).toLongLong();
    out.rssKb = first.captured(4).toLongLong();
    out.cpuUs = first.captured(5).toLongLong();
    out.realFrame = real.captured(1).toLongLong();
    out.realRssKb = real.captured(2).toLongLong();
    out.realCpuUs = real.captured(3).toLongLong();
    return true;
}

// ---- a running program, seen through /proc ----------------------------------------------------------

// Processor time (user and system, all threads) a process has used, in milliseconds; -1 when it is gone.
double processCpuMs(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command name (which may hold spaces, inside parentheses): utime and stime are the
    // 14th and 15th fields of the line, the 12th and 13th after the name.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

struct Memory {
    double rssMB = -1, anonMB = -1, fileMB = -1;
};

// Resident memory from /proc/PID/status: all of it, anonymous, and file-backed with shared memory.
Memory processMemory(pid_t pid)
{
    Memory m;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return m;
    double file = 0, shared = 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const double mb = double(line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong()) / 1024.0;
        if (line.startsWith("VmRSS:"))
            m.rssMB = mb;
        else if (line.startsWith("RssAnon:"))
            m.anonMB = mb;
        else if (line.startsWith("RssFile:"))
            file = mb;
        else if (line.startsWith("RssShmem:"))
            shared = mb;
    }
    m.fileMB = file + shared;
    return m;
}

// Waits, for at least minMs and at most maxMs, until the process has used under 2 % of a core over the last
// second. Returns how long that took, or -1 when it never settled (or ended).
double waitUntilIdle(pid_t pid, int minMs, int maxMs)
{
    constexpr int kStepMs = 100;
    constexpr int kWindowSteps = 10;
    constexpr double kIdleShare = 0.02;
    const qint64 start = monotonicNanoseconds();
    std::vector<double> cpu; // one sample per step
    for (;;) {
        const double now = processCpuMs(pid);
        if (now < 0)
            return -1;
        cpu.push_back(now);
        const double waited = msBetween(start, monotonicNanoseconds());
        if (waited >= minMs && cpu.size() > size_t(kWindowSteps)
            && cpu.back() - cpu[cpu.size() - 1 - kWindowSteps] < kIdleShare * kStepMs * kWindowSteps)
            return waited;
        if (waited >= maxMs)
            return -1;
        timespec nap {0, kStepMs * 1000000L};
        nanosleep(&nap, nullptr);
    }
}

// Waits for the child to end (up to timeoutMs); returns the time it ended, or 0 (then it is killed).
qint64 reap(pid_t pid, int timeoutMs)
{
    const qint64 deadline = monotonicNanoseconds() + qint64(timeoutMs) * 1000000;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return monotonicNanoseconds();
        if (monotonicNanoseconds() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return 0;
        }
        // Short naps keep the measured exit time within a fraction of a millisecond.
        timespec nap {0, 200000};
        nanosleep(&nap, nullptr);
    }
}

// ---- the X side -----------------------------------------------------------------------------------------

// A private X server started for the runs.
struct XServer {
    pid_t pid = -1;
    QString display;

    bool start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        pid = fork();
        if (pid < 0)
            return false;
        if (pid == 0) {
            close(fds[0]);
            const int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c = 0;
        pollfd p {fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return false;
        display = QStringLiteral(":") + QString::fromStdString(number);
        return true;
    }
    ~XServer()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

// What a window manager sends when the user closes a window.
void requestClose(xcb_connection_t* c, xcb_window_t window)
{
    xcb_client_message_event_t ev {};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = atom(c, "WM_PROTOCOLS");
    ev.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    ev.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
}

void setFrames(qint64 spawned, const FirstFrame& ff, Run& run)
{
    run.toMain = msBetween(spawned, ff.main);
    run.toLaunched = msBetween(spawned, ff.launched);
    run.toFrame = msBetween(spawned, ff.frame);
    run.toReal = msBetween(spawned, ff.realFrame);
    run.cpuMs = double(ff.cpuUs) / 1000.0;
    run.realCpuMs = double(ff.realCpuUs) / 1000.0;
    run.rssMB = double(ff.rssKb) / 1024.0;
    run.realRssMB = double(ff.realRssKb) / 1024.0;
}

bool runOnX(const QString& app, const QStringList& args, const QStringList& env, xcb_connection_t* c, int settleMs,
            Run& run)
{
    // Drop structure events of earlier runs.
    while (xcb_generic_event_t* e = xcb_poll_for_event(c))
        free(e);
    Child child;
    const qint64 spawned = monotonicNanoseconds();
    if (!spawn(app, QStringList {QString::fromLatin1(kit::FirstFrameReport::kReportFlag)} + args, env, child))
        return false;
    xcb_window_t window = 0;
    qint64 mapped = 0;
    FirstFrame ff;
    bool haveFrame = false;
    bool open = true;
    const qint64 deadline = spawned + 30LL * 1000000000;
    while ((!haveFrame || !mapped) && monotonicNanoseconds() < deadline) {
        pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {child.out, POLLIN, 0}};
        poll(fds, open ? 2 : 1, 100);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
                if (!m->override_redirect && !mapped) {
                    mapped = monotonicNanoseconds();
                    window = m->window;
                }
            }
            free(e);
        }
        if (open && (fds[1].revents & (POLLIN | POLLHUP)))
            open = readSome(child);
        if (!haveFrame)
            haveFrame = parseFrames(child.text, ff);
        if (!open && !haveFrame)
            break;
    }
    if (!haveFrame || !mapped) {
        if (!open && !haveFrame) {
            // How it ended, a crash told apart from an exit (it has closed its output: it ends, or is ended).
            int status = 0;
            pid_t ended = 0;
            for (int i = 0; i < 50 && (ended = waitpid(child.pid, &status, WNOHANG)) == 0; ++i)
                usleep(100000);
            if (ended == child.pid) {
                std::fprintf(stderr, "startup: %s ended before its real frame (%s %d)\n", qPrintable(app),
                             WIFSIGNALED(status) ? "signal" : "exit status",
                             WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
                close(child.out);
                return false;
            }
            std::fprintf(stderr, "startup: %s closed its output before its real frame\n", qPrintable(app));
        } else {
            std::fprintf(stderr, "startup: no %s within 30 s\n", haveFrame ? "mapped window" : "first- and real-frame line");
        }
        kill(child.pid, SIGKILL);
        reap(child.pid, 5000);
        close(child.out);
        return false;
    }
    // Let the launch settle (timers, replies, the launch picture's fade), as a person would look at the window
    // before closing it; the memory then is what the screen holds while it waits for the user.
    const double realToNow = msBetween(ff.realFrame, monotonicNanoseconds());
    const int settleFor = std::max(0, settleMs - int(realToNow));
    const double idleAfter = waitUntilIdle(child.pid, settleFor, settleFor + 20000);
    if (idleAfter >= 0) {
        const Memory settled = processMemory(child.pid);
        run.toSettled = realToNow + idleAfter;
        run.settledRssMB = settled.rssMB;
        run.settledAnonMB = settled.anonMB;
        run.settledFileMB = settled.fileMB;
    } else {
        std::fprintf(stderr, "startup: %s did not settle within 20 s of --settle-ms after its real frame\n",
                     qPrintable(app));
    }
    const qint64 closeAt = monotonicNanoseconds();
    requestClose(c, window);
    const qint64 ended = reap(child.pid, 20000);
    close(child.out);
    run.toMapped = msBetween(spawned, mapped);
    setFrames(spawned, ff, run);
    run.blank = msBetween(mapped, ff.frame);
    run.exit = ended ? msBetween(closeAt, ended) : -1;
    if (!ended)
        std::fprintf(stderr, "startup: the application did not end within 20 s of the close request\n");
    return ended != 0;
}

bool runOffscreen(const QString& app, const QStringList& args, const QStringList& env, Run& run)
{
    Child child;
    const qint64 spawned = monotonicNanoseconds();
    if (!spawn(app, QStringList {QString::fromLatin1(kit::FirstFrameReport::kExitFlag)} + args, env, child))
        return false;
    while (readSome(child)) {
    }
    close(child.out);
    if (!reap(child.pid, 30000))
        return false;
    FirstFrame ff;
    if (!parseFrames(child.text, ff)) {
        std::fprintf(stderr, "startup: no first- and real-frame line\n");
        return false;
    }
    setFrames(spawned, ff, run);
    return true;
}

// The values that were measured (negative ones were not), in order.
std::vector<double> measured(std::vector<double> values)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }), values.end());
    std::sort(values.begin(), values.end());
    return values;
}

// The median of measured values, or -1 when there are none.
double median(const std::vector<double>& sorted)
{
    const size_t n = sorted.size();
    if (n == 0)
        return -1;
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

void report(const char* what, const std::vector<double>& column, const char* unit, double goal = -1)
{
    const std::vector<double> values = measured(column);
    if (values.empty())
        return;
    const double mid = median(values);
    std::printf("  %-34s min %8.1f  median %8.1f  max %8.1f %s", what, values.front(), mid, values.back(), unit);
    if (goal > 0)
        std::printf("   (goal < %.0f %s: %s)", goal, unit, mid < goal ? "met" : "NOT met");
    std::printf("\n");
}

// One measured program and its runs.
struct Program {
    const char* name;
    QString path;
    QStringList args;
    bool freshHome = false; // each run in an empty home of its own (a first launch)
    std::vector<Run> runs;

    std::vector<double> column(double Run::*field) const
    {
        std::vector<double> v;
        for (const Run& r : runs)
            v.push_back(r.*field);
        return v;
    }
};

// The environment with its home folders (and a private runtime folder, so a copy of the application that
// runs elsewhere for this user is not found there: the application would hand over to it and end) in `home`;
// empty when the runtime folder cannot be made.
QStringList environmentIn(const QStringList& base, const QString& home)
{
    const QString runtime = home + QStringLiteral("/run");
    if (!QDir().mkpath(runtime) || !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return {};
    QStringList env = base;
    env << QStringLiteral("HOME=") + home << QStringLiteral("XDG_CONFIG_HOME=") + home + QStringLiteral("/config")
        << QStringLiteral("XDG_DATA_HOME=") + home + QStringLiteral("/data")
        << QStringLiteral("XDG_CACHE_HOME=") + home + QStringLiteral("/cache")
        << QStringLiteral("XDG_RUNTIME_DIR=") + runtime;
    return env;
}

// Runs the program once with the environment `base` (which names no home folder) and `home`, or an empty
// home of its own when the program asks for one.
bool runOnce(const Program& p, const QStringList& base, const QString& home,
             const std::function<bool(const QStringList&)>& run)
{
    QTemporaryDir fresh;
    const QStringList env = !p.freshHome ? environmentIn(base, home)
                            : fresh.isValid() ? environmentIn(base, fresh.path())
                                              : QStringList();
    if (env.isEmpty()) {
        std::fprintf(stderr, "startup: cannot make a home for the program\n");
        return false;
    }
    return run(env);
}

void reportProgram(const Program& p, bool offscreen, bool goals)
{
    std::printf("%s (%s%s%s):\n", p.name, qPrintable(p.path), p.args.isEmpty() ? "" : " ", qPrintable(p.args.join(u' ')));
    if (!offscreen)
        report("process start -> window mapped", p.column(&Run::toMapped), "ms", goals ? 300 : -1);
    report("process start -> first frame", p.column(&Run::toFrame), "ms");
    report("process start -> real frame", p.column(&Run::toReal), "ms");
    if (!offscreen) {
        report("window mapped -> first frame", p.column(&Run::blank), "ms");
        report("close request -> process gone", p.column(&Run::exit), "ms", goals ? 200 : -1);
    }
    report("resident memory at first frame", p.column(&Run::rssMB), "MB");
    report("resident memory at real frame", p.column(&Run::realRssMB), "MB");
    report("resident memory, settled", p.column(&Run::settledRssMB), "MB", goals ? 50 : -1);
    std::printf("  where the time and the memory go:\n");
    report("  spawn -> main()", p.column(&Run::toMain), "ms");
    report("  spawn -> launch done", p.column(&Run::toLaunched), "ms");
    // Wall times grow with the machine's load; the processor time up to the frames hardly does.
    report("  processor time to first frame", p.column(&Run::cpuMs), "ms");
    report("  processor time to real frame", p.column(&Run::realCpuMs), "ms");
    report("  real frame -> settled", p.column(&Run::toSettled), "ms");
    report("  settled: anonymous (heap)", p.column(&Run::settledAnonMB), "MB");
    report("  settled: file-backed and shared", p.column(&Run::settledFileMB), "MB");
}

double medianOf(const Program& p, double Run::*field)
{
    return median(measured(p.column(field)));
}

// "what: a / b" of two medians, with its goal when it has one.
void ratio(const char* what, double a, double b, double goal = -1)
{
    if (a <= 0 || b <= 0)
        return;
    std::printf("%-70s %.2f", what, a / b);
    if (goal > 0)
        std::printf("   (goal < %.2f: %s)", goal, a / b < goal ? "met" : "NOT met");
    std::printf("\n");
}

} // namespace StartupBench

int main(int argc, char** argv)
{
    using namespace StartupBench;
    QCoreApplication qapp(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const bool offscreen = args.removeAll(QStringLiteral("--offscreen")) > 0;
    int settleMs = 3000;
    if (const int i = int(args.indexOf(QStringLiteral("--settle-ms"))); i >= 0 && i + 1 < args.size()) {
        settleMs = std::max(0, args.at(i + 1).toInt());
        args.remove(i, 2);
    }
    const QDir binDir(QCoreApplication::applicationDirPath());
    QString minimal = binDir.filePath(QStringLiteral("bench_startup_minimal_window"));
    if (const int i = int(args.indexOf(QStringLiteral("--minimal"))); i >= 0 && i + 1 < args.size()) {
        minimal = args.at(i + 1);
        args.remove(i, 2);
    }
    const QString app = !args.isEmpty() ? args.at(0) : binDir.filePath(QStringLiteral("app"));
    const int runs = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 20;
    for (const QString& binary : {app, minimal}) {
        if (!QFileInfo(binary).isExecutable()) {
            std::fprintf(stderr, "startup: no program binary at %s\n", qPrintable(binary));
            return 2;
        }
    }
    signal(SIGPIPE, SIG_IGN);

    // The programs' environment without its home folders, which each run gets: the later launches and the
    // yardsticks one private home (the application's warm-up run is its first launch there), each first launch
    // an empty one.
    QStringList env;
    for (char** e = environ; *e; ++e) {
        const QString entry = QString::fromLocal8Bit(*e);
        static const QStringList kReplaced = {QStringLiteral("QT_QPA_PLATFORM="), QStringLiteral("DISPLAY="),
                                              QStringLiteral("HOME="), QStringLiteral("XDG_CONFIG_HOME="),
                                              QStringLiteral("XDG_DATA_HOME="), QStringLiteral("XDG_CACHE_HOME="),
                                              QStringLiteral("XDG_RUNTIME_DIR="), QStringLiteral("WAYLAND_DISPLAY="),
                                              QStringLiteral("APP_INSTANCE_KEY=")};
        if (std::none_of(kReplaced.begin(), kReplaced.end(), [&](const QString& k) { return entry.startsWith(k); }))
            env << entry;
    }
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "startup: cannot make a private home\n");
        return 2;
    }

    // The application and the minimal windows take turns, so all meet the same load on the machine.
    std::vector<Program> programs {{"application, later launch (the login)", app, {}, false, {}},
                                   {"application, first launch (an empty home: the guide)", app, {}, true, {}},
                                   {"minimal window (graphics view, one label)", minimal, {}, false, {}},
                                   {"plain QWidget (one QLabel)", minimal, {QStringLiteral("--widget")}, false, {}}};
    if (offscreen) {
        env << QStringLiteral("QT_QPA_PLATFORM=offscreen");
        for (int i = -1; i < runs; ++i) {
            for (Program& p : programs) {
                Run run;
                if (!runOnce(p, env, home.path(), [&](const QStringList& e) { return runOffscreen(p.path, p.args, e, run); }))
                    return 1;
                if (i >= 0)
                    p.runs.push_back(run);
            }
        }
    } else {
        XServer x;
        if (!x.start()) {
            std::fprintf(stderr, "startup: cannot start Xvfb\n");
            return 2;
        }
        xcb_connection_t* c = xcb_connect(x.display.toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(c)) {
            std::fprintf(stderr, "startup: cannot connect to %s\n", qPrintable(x.display));
            return 2;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        env << QStringLiteral("QT_QPA_PLATFORM=xcb") << QStringLiteral("DISPLAY=") + x.display;
        for (int i = -1; i < runs; ++i) {
            for (Program& p : programs) {
                Run run;
                if (!runOnce(p, env, home.path(),
                             [&](const QStringList& e) { return runOnX(p.path, p.args, e, c, settleMs, run); }))
                    return 1;
                if (i >= 0)
                    p.runs.push_back(run);
            }
        }
        xcb_disconnect(c);
    }

    double load[3] = {-1, -1, -1};
    getloadavg(load, 3);
    std::printf("startup, %d runs of each program in turns (%s; load average at the end %.2f %.2f %.2f)\n", runs,
                offscreen ? "offscreen" : "Xvfb, no window manager", load[0], load[1], load[2]);
    reportProgram(programs[0], offscreen, true);
    reportProgram(programs[1], offscreen, true);
    reportProgram(programs[2], offscreen, false);
    reportProgram(programs[3], offscreen, false);
    const Program& application = programs[0];
    const Program& firstLaunch = programs[1];
    const Program& graphicsView = programs[2];
    const Program& plainWidget = programs[3];
    std::printf("medians:\n");
    ratio("application first frame / minimal window first frame", medianOf(application, &Run::toFrame),
          medianOf(graphicsView, &Run::toFrame), 1.3);
    ratio("application first frame / plain QWidget first frame", medianOf(application, &Run::toFrame),
          medianOf(plainWidget, &Run::toFrame));
    ratio("application real frame / minimal window first frame", medianOf(application, &Run::toReal),
          medianOf(graphicsView, &Run::toFrame));
    ratio("application real frame / plain QWidget first frame", medianOf(application, &Run::toReal),
          medianOf(plainWidget, &Run::toFrame), 1.3);
    ratio("application at a first launch, real frame / plain QWidget first frame", medianOf(firstLaunch, &Run::toReal),
          medianOf(plainWidget, &Run::toFrame), 1.3);
    // How long the mapped window stays blank at a first launch against a later one.
    ratio("application blank window, first launch / later launch", medianOf(firstLaunch, &Run::blank),
          medianOf(application, &Run::blank));
    // The processor time hardly depends on the machine's load, unlike the wall times above.
    ratio("application / plain QWidget, processor time to the real frame", medianOf(application, &Run::realCpuMs),
          medianOf(plainWidget, &Run::realCpuMs));
    for (const Program* measuredApp : {&application, &firstLaunch}) {
        const double appSettled = medianOf(*measuredApp, &Run::settledRssMB);
        for (const Program* yardstick : {&graphicsView, &plainWidget}) {
            const double settled = medianOf(*yardstick, &Run::settledRssMB);
            if (appSettled > 0 && settled > 0)
                std::printf("%s - %s, settled memory: %+.1f MB\n", measuredApp->name, yardstick->name,
                            appSettled - settled);
        }
    }
    return 0;
}
