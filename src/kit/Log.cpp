/*
 * Routes the kit log calls into spdlog through one stderr sink that both loggers share. A
 * synchronous logger takes errors, and an asynchronous one, fed by a single-thread pool, takes
 * warnings and info. Both format each record through formatLogLine. setupLogging builds them once
 * under a once_flag, and every log call runs it first, so logging before explicit setup works. An
 * atexit hook drains the queue and shuts spdlog down.
 */
#include "kit/Log.h"

#include <spdlog/async.h>
#include <spdlog/formatter.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <memory>
#include <mutex>

namespace kit {

QString formatLogLine(int flag, const QString& message)
{
    // Flags from 17 up are returned bare, so (32, "x") gives "x\n". A lower flag without a letter,
    // such as 3, still gets the separator: " | x\n".
    if (flag >= 17)
        return message + QLatin1Char('\n');
    QString letter;
    switch (flag) {
    case LogFlagError: letter = QStringLiteral("E"); break;
    case LogFlagWarning: letter = QStringLiteral("W"); break;
    case LogFlagInfo: letter = QStringLiteral("I"); break;
    case LogFlagDebug: letter = QStringLiteral("D"); break;
    case LogFlagVerbose: letter = QStringLiteral("V"); break;
    default: break;
    }
    return QStringLiteral("%1 | %2\n").arg(letter, message);
}

namespace LogDetail {

int flagForLevel(spdlog::level::level_enum level)
{
    // Both critical and err map to the error flag; trace and any other level fall to verbose.
    switch (level) {
    case spdlog::level::critical:
    case spdlog::level::err: return LogFlagError;
    case spdlog::level::warn: return LogFlagWarning;
    case spdlog::level::info: return LogFlagInfo;
    case spdlog::level::debug: return LogFlagDebug;
    default: return LogFlagVerbose;
    }
}

// Formats every record through formatLogLine (the payload is UTF-8).
class LineFormatter final : public spdlog::formatter {
public:
    void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override
    {
        // The payload is a view with an explicit size, not a null-terminated string, so it is
        // decoded by length.
        const QString text = QString::fromUtf8(msg.payload.data(), qsizetype(msg.payload.size()));
        const QByteArray line = formatLogLine(flagForLevel(msg.level), text).toUtf8();
        dest.append(line.constData(), line.constData() + line.size());
    }
    std::unique_ptr<spdlog::formatter> clone() const override { return std::make_unique<LineFormatter>(); }
};

struct Loggers {
    std::shared_ptr<spdlog::logger> sync;  // errors: written before the call returns
    std::shared_ptr<spdlog::logger> async; // warnings: written by the logging thread
};

std::once_flag g_once;
Loggers g_loggers;

// Flushes the async logger before spdlog::shutdown stops its thread pool, so warnings still queued
// reach stderr.
void shutdownAtExit()
{
    if (g_loggers.async)
        g_loggers.async->flush();
    spdlog::shutdown();
}

} // namespace LogDetail

void setupLogging()
{
    std::call_once(LogDetail::g_once, [] {
        auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        sink->set_formatter(std::make_unique<LogDetail::LineFormatter>());
        auto sync = std::make_shared<spdlog::logger>("kit", sink);
        // A full queue drops the oldest warning rather than stalling the main thread. Warnings are
        // rare (the level admits nothing lower), so a short queue suffices and keeps start-up lean (each
        // place is made at once: some 400 bytes).
        spdlog::init_thread_pool(128, 1);
        auto async = std::make_shared<spdlog::async_logger>("kit-async", sink, spdlog::thread_pool(),
                                                            spdlog::async_overflow_policy::overrun_oldest);
        for (const auto& logger : {sync, std::static_pointer_cast<spdlog::logger>(async)}) {
            // At warn level, info lines are dropped before they reach the queue. flush_on(err)
            // makes each error flush the shared sink at once.
            logger->set_level(spdlog::level::warn);
            logger->flush_on(spdlog::level::err);
        }
        LogDetail::g_loggers = {sync, async};
        std::atexit(LogDetail::shutdownAtExit);
    });
}

void logError(const QString& message)
{
    setupLogging();
    const QByteArray text = message.toUtf8();
    LogDetail::g_loggers.sync->log(spdlog::level::err, spdlog::string_view_t(text.constData(), size_t(text.size())));
}

void logWarning(const QString& message)
{
    setupLogging();
    const QByteArray text = message.toUtf8();
    LogDetail::g_loggers.async->log(spdlog::level::warn, spdlog::string_view_t(text.constData(), size_t(text.size())));
}

void logInfo(const QString& message)
{
    setupLogging();
    const QByteArray text = message.toUtf8();
    LogDetail::g_loggers.async->log(spdlog::level::info, spdlog::string_view_t(text.constData(), size_t(text.size())));
}

void flushLog()
{
    setupLogging();
    // Only the async logger needs this, since the sync one writes each line before log() returns.
    LogDetail::g_loggers.async->flush();
}

} // namespace kit
