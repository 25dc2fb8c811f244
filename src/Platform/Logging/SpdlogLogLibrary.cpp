#include "Platform/Logging/SpdlogLogLibrary.h"

#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/Home.h"

#include <QDir>
#include <QFileInfo>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdio>

namespace {

constexpr std::size_t maxLogFileBytes = 5 * 1024 * 1024;
constexpr std::size_t keptLogFiles = 3;

spdlog::level::level_enum toSpdlog(LogLevel level)
{
    switch (level) {
    case LogLevel::debug:
        return spdlog::level::debug;
    case LogLevel::info:
        return spdlog::level::info;
    case LogLevel::warning:
        return spdlog::level::warn;
    case LogLevel::error:
        return spdlog::level::err;
    }
    return spdlog::level::info;
}

} // namespace

SpdlogLogLibrary::SpdlogLogLibrary(const QString& logFilePath)
{
    // The log cannot report its own file: what stood in its place is told on the console.
    if (const QFileInfo existing(logFilePath); existing.isDir()) {
        const QString aside = FileSystem::moveAside(logFilePath);
        std::fprintf(stderr, "corvel: the log file %s was a folder; moved to %s\n", logFilePath.toUtf8().constData(),
                     aside.toUtf8().constData());
    }
    // The file sink opens the path itself, and would append through a link wherever it points.
    if (FileSystem::replaceLinkByFile(logFilePath)) {
        std::fprintf(stderr, "corvel: the log file %s was a symbolic link; a file of its own took its place\n",
                     logFilePath.toUtf8().constData());
    }
    std::vector<spdlog::sink_ptr> sinks{std::make_shared<spdlog::sinks::stderr_color_sink_mt>()};
    try {
        sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(logFilePath.toStdString(),
                                                                               maxLogFileBytes, keptLogFiles));
    } catch (const spdlog::spdlog_ex& error) {
        std::fprintf(stderr, "corvel: the log file cannot be opened, logging to the console only: %s\n", error.what());
    }
    m_logger = std::make_shared<spdlog::logger>("corvel", sinks.begin(), sinks.end());
    m_logger->set_level(spdlog::level::debug);
    m_logger->flush_on(spdlog::level::err);
    // On a full disk every flush of the file fails, and spdlog would say so on the console in its own words
    // as often as once a second. Once is enough: the console still gets every line, and the stores tell the
    // user that nothing can be saved.
    m_logger->set_error_handler([reported = std::make_shared<std::atomic_flag>()](const std::string& error) {
        if (!reported->test_and_set()) {
            std::fprintf(stderr, "corvel: the log file cannot be written, so some of its lines are missing: %s\n",
                         error.c_str());
        }
    });
}

void SpdlogLogLibrary::write(LogLevel level, const QString& message, const SourceLocation& location)
{
    const std::string file = location.file.toStdString();
    const std::string function = location.function.toStdString();
    m_logger->log(spdlog::source_loc{file.c_str(), location.line, function.c_str()}, toSpdlog(level), "{}",
                  message.toStdString());
}

QString SpdlogLogLibrary::defaultLogFilePath()
{
    const QString folder = QDir(Home::path()).filePath(QStringLiteral("Logs"));
    if (const QString aside = FileSystem::makeFolder(folder); !aside.isEmpty()) {
        std::fprintf(
            stderr,
            "corvel: the log folder %s was a file or a symbolic link; moved to %s, and the folder was made anew\n",
            folder.toUtf8().constData(), aside.toUtf8().constData());
    }
    return QDir(folder).filePath(QStringLiteral("corvel.log"));
}
