/*
 * Writes a crash log when the process dies of a fatal signal. start() copies the folder, the app
 * id and the user into fixed static buffers and installs one handler for all five signals;
 * setUserIdentifier() refreshes the user buffer later. The handler builds the file name and header
 * with hand-made text and number formatting and adds a backtrace written straight to the file. It
 * then restores the signal's earlier action and raises the signal again.
 */
#include "sdk/LocalCrashReporter.h"
#include "kit/PrivateFiles.h"
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace sdk {

// Everything the signal handler reads lives in plain static buffers, written before a crash, so the
// handler needs no allocation, no lock and no Qt.
namespace LocalCrashReporterDetail {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kSignalCount = int(sizeof(kSignals) / sizeof(kSignals[0]));
constexpr int kMaxFrames = 64;

// State is shared between the Qt side and the handler. userLength and handling are sig_atomic_t so
// the handler reads each whole, and previous holds the old actions in kSignals order.
struct State {
    char directory[2048];
    char appId[64];
    char user[256];
    volatile sig_atomic_t userLength;
    volatile sig_atomic_t handling;
    struct sigaction previous[kSignalCount];
    bool installed;
};
State g_state{};

// Copies text into a fixed buffer (truncated, always terminated); returns the copied length.
size_t copyInto(char* dst, size_t capacity, const QByteArray& text)
{
    // One byte is kept for the terminator: a 300-byte user name copied into the 256-byte user
    // buffer keeps 255 bytes.
    const size_t n = qMin(size_t(text.size()), capacity - 1);
    std::memcpy(dst, text.constData(), n);
    dst[n] = '\0';
    return n;
}

// A line assembled on the stack with async-signal-safe operations only.
struct Text {
    char buf[4096];
    size_t len = 0;
    void add(const char* s, size_t n)
    {
        // Characters past the 4095th are dropped, so the buffer stays terminated however much is
        // added.
        for (size_t i = 0; i < n && len < sizeof(buf) - 1; ++i)
            buf[len++] = s[i];
        buf[len] = '\0';
    }
    void add(const char* s) { add(s, std::strlen(s)); }
    void addNumber(long long v, int width = 0)
    {
        char digits[24];
        int n = 0;
        const bool negative = v < 0;
        unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        do {
            digits[n++] = char('0' + u % 10);
            u /= 10;
        } while (u && n < 23);
        // Zeros pad the digits up to width before the digits are reversed. For example, 5 with
        // width 2 prints 05, and -7 with width 2 prints -07.
        while (n < width && n < 23)
            digits[n++] = '0';
        if (negative)
            add("-", 1);
        while (n)
            add(&digits[--n], 1);
    }
};

void writeAll(int fd, const char* data, size_t len)
{
    // Loops because write() may take only part of the data. An interrupted call is retried; any
    // other error, or a write of zero bytes, stops quietly.
    while (len > 0) {
        const ssize_t n = ::write(fd, data, len);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        len -= size_t(n);
    }
}

const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    default:
        return "?";
    }
}

// UTC "YYYY-MM-DDTHH:MM:SSZ" from Unix seconds, by arithmetic alone (no time zone files, no locks).
void addUtcTime(Text& t, long long secs)
{
    long long days = secs / 86400;
    long long rem = secs % 86400;
    // Division truncates toward zero, so a time before 1970 is moved into the previous day: secs
    // -1 gives days -1 and rem 86399, which prints as 23:59:59.
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    t.addNumber(year, 4);
    t.add("-");
    t.addNumber(month, 2);
    t.add("-");
    t.addNumber(day, 2);
    t.add("T");
    t.addNumber(rem / 3600, 2);
    t.add(":");
    t.addNumber(rem % 3600 / 60, 2);
    t.add(":");
    t.addNumber(rem % 60, 2);
    t.add("Z");
}

void writeCrashLog(int sig)
{
    // The folder buffer is empty when start() found the folder too long, and then no log is
    // written.
    if (g_state.directory[0] == '\0')
        return;
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long secs = now.tv_sec;
    const long long pid = getpid();

    // The name joins the seconds and the pid: folder /d, second 1700000000 and pid 42 give
    // /d/crash-1700000000-42.log, opened for the owner only.
    Text path;
    path.add(g_state.directory);
    path.add("/crash-");
    path.addNumber(secs);
    path.add("-");
    path.addNumber(pid);
    path.add(".log");
    const int fd = ::open(path.buf, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;

    Text head;
    head.add("signal: ");
    head.addNumber(sig);
    head.add(" (");
    head.add(signalName(sig));
    head.add(")\ntime: ");
    addUtcTime(head, secs);
    head.add(" (");
    head.addNumber(secs);
    head.add(")\npid: ");
    head.addNumber(pid);
    head.add("\napp id: ");
    head.add(g_state.appId);
    head.add("\nuser: ");
    head.add(g_state.user, size_t(g_state.userLength));
    head.add("\nbacktrace:\n");
    writeAll(fd, head.buf, head.len);

    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
}

int signalIndex(int sig)
{
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == sig)
            return i;
    return -1;
}

void onFatalSignal(int sig, siginfo_t*, void*)
{
    const int saved = errno;
    // A fault while the log is being written enters here again; the flag lets that second entry
    // skip the log and go straight to re-raising.
    if (!g_state.handling) {
        g_state.handling = 1;
        writeCrashLog(sig);
    }
    // Hand the signal back to whoever had it before (normally the default action: the process ends).
    const int i = signalIndex(sig);
    if (i >= 0)
        sigaction(sig, &g_state.previous[i], nullptr);
    else
        signal(sig, SIG_DFL);
    sigset_t mask;
    sigemptyset(&mask);
    sigaddset(&mask, sig);
    // The signal is blocked while its own handler runs, so it is unblocked first; otherwise the
    // raise would not reach the restored action.
    sigprocmask(SIG_UNBLOCK, &mask, nullptr);
    raise(sig);
    // errno is put back in case the restored action returns to the interrupted code.
    errno = saved;
}

void install()
{
    // installed is set before any other step, so a later start(), from any reporter instance,
    // installs nothing a second time.
    if (g_state.installed)
        return;
    g_state.installed = true;
    // The first backtrace() loads the unwinder, which allocates: do it now, not in the handler.
    void* warmUp[1];
    backtrace(warmUp, 1);
    // An alternate stack for the handler, so an overflowed stack can still be reported (kept for the
    // whole process).
    static char* altStack = static_cast<char*>(std::malloc(size_t(64 * 1024)));
    if (altStack) {
        stack_t ss{};
        ss.ss_sp = altStack;
        ss.ss_size = size_t(64 * 1024);
        sigaltstack(&ss, nullptr);
    }
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction sa {};
        sa.sa_sigaction = onFatalSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
        // Each signal's old action is saved at the same index as the signal in kSignals, for the
        // handler to restore.
        sigaction(kSignals[i], &sa, &g_state.previous[i]);
    }
}

void setUser(const QString& userId)
{
    // The length drops to zero before the copy, so a crash during the copy logs an empty user
    // rather than a half-written one.
    g_state.userLength = 0;
    g_state.userLength = sig_atomic_t(copyInto(g_state.user, sizeof(g_state.user), userId.toUtf8()));
}

} // namespace LocalCrashReporterDetail

// An empty directory becomes the crashes folder inside the writable application data location; the
// folder itself is created by start().
LocalCrashReporter::LocalCrashReporter(const QString& directory)
    : m_directory(directory.isEmpty()
                      ? QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("crashes"))
                      : directory)
{
}

void LocalCrashReporter::start(const QString& appId)
{
    namespace d = LocalCrashReporterDetail;
    record(QStringLiteral("start"), {appId});
    m_appId = appId;
    m_started = true;
    // The folder is created before the handler can need it. The handler opens files by the encoded
    // byte path copied below.
    kit::PrivateFiles::makeFolder(m_directory);
    const QByteArray dir = QFile::encodeName(m_directory);
    // A folder too long for the buffer disables the logs rather than writing somewhere else.
    if (size_t(dir.size()) < sizeof(d::g_state.directory))
        d::copyInto(d::g_state.directory, sizeof(d::g_state.directory), dir);
    else
        d::g_state.directory[0] = '\0';
    d::copyInto(d::g_state.appId, sizeof(d::g_state.appId), appId.toUtf8());
    // A user set before start() reaches the handler buffer only here.
    d::setUser(m_userId);
    d::install();
}

void LocalCrashReporter::setUserIdentifier(const QString& userId)
{
    record(QStringLiteral("setUserIdentifier"), {userId});
    m_userId = userId;
    // Before start() the identifier is only remembered; start() copies it into the handler buffer.
    if (m_started)
        LocalCrashReporterDetail::setUser(userId);
}

bool LocalCrashReporter::handlersInstalled()
{
    return LocalCrashReporterDetail::g_state.installed;
}

} // namespace sdk
