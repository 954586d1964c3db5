#include "sdk/LocalCrashReporter.h"
#include "common/CaseNames.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

namespace CrashReporterTestCases {

using testsupport::PrintTo;

void writeThroughNull()
{
    volatile int* volatile p = nullptr;
    *p = 1;
}

struct FatalCase {
    const char* name;
    int signal;
    void (*crash)();
};

const FatalCase kFatalCases[] = {
    {"null write", SIGSEGV, writeThroughNull},
    {"abort", SIGABRT, [] { std::abort(); }},
    {"trap", SIGILL, [] { __builtin_trap(); }},
    {"bus error", SIGBUS, [] { std::raise(SIGBUS); }},
    {"arithmetic", SIGFPE, [] { std::raise(SIGFPE); }},
};

class CrashReporterDeath : public ::testing::TestWithParam<FatalCase> {};

// The child process starts the reporter and crashes; it must still die of the same signal, and leave one
// crash log behind.
TEST_P(CrashReporterDeath, WritesACrashLogAndDiesOfTheSameSignal)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString crashDir = QDir(dir.path()).filePath("crashes");
    const FatalCase c = GetParam();

    EXPECT_EXIT(
        {
            sdk::LocalCrashReporter reporter(crashDir);
            reporter.setUserIdentifier("10086");
            reporter.start("900012345");
            c.crash();
        },
        ::testing::KilledBySignal(c.signal), "");

    const QFileInfoList logs = QDir(crashDir).entryInfoList({"crash-*.log"}, QDir::Files);
    ASSERT_EQ(logs.size(), 1) << c.name;
    EXPECT_EQ(logs.at(0).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    QFile file(logs.at(0).absoluteFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("signal: %1 (").arg(c.signal))) << qPrintable(text);
    // The calendar time is the UTC form of the Unix seconds beside it.
    const QRegularExpressionMatch time = QRegularExpression("\ntime: (\\S+) \\((\\d+)\\)\n").match(text);
    ASSERT_TRUE(time.hasMatch()) << qPrintable(text);
    EXPECT_EQ(time.captured(1), QDateTime::fromSecsSinceEpoch(time.captured(2).toLongLong(), Qt::UTC)
                                    .toString("yyyy-MM-ddTHH:mm:ssZ"));
    EXPECT_TRUE(text.contains("\napp id: 900012345\n"));
    EXPECT_TRUE(text.contains("\nuser: 10086\n"));
    const QString trace = text.section("backtrace:\n", 1);
    EXPECT_GE(trace.count('\n'), 2) << qPrintable(text); // at least the handler and the crashing frame
}

void exitWith42(int)
{
    std::_Exit(42);
}

// A handler that was there before keeps its say: after the log is written the signal goes to it.
TEST(LocalCrashReporter, HandsTheSignalOnToTheHandlerThatWasThereBefore)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir dir;
    const QString crashDir = QDir(dir.path()).filePath("crashes");
    EXPECT_EXIT(
        {
            std::signal(SIGSEGV, exitWith42);
            sdk::LocalCrashReporter reporter(crashDir);
            reporter.start("900012345");
            std::raise(SIGSEGV);
        },
        ::testing::ExitedWithCode(42), "");
    EXPECT_EQ(QDir(crashDir).entryList({"crash-*.log"}, QDir::Files).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(FatalSignals, CrashReporterDeath, ::testing::ValuesIn(kFatalCases), testsupport::CaseNames());

} // namespace CrashReporterTestCases
