/*
 * Turns each error or message into one JSON object marked with its kind and appends it to the same
 * file, so both kinds stay in the order they were recorded.
 */
#include "Platform/LocalBackend/LocalCrashReporter.h"

#include "Platform/Foundation/Home.h"

#include <QDir>

LocalCrashReporter::LocalCrashReporter(const QString& filePath)
    : m_file(filePath)
{
}

void LocalCrashReporter::record(const ReportedError& error)
{
    // Starts as an object, so an error without user info is written with {} and not null.
    nlohmann::json userInfo = nlohmann::json::object();
    for (auto entry = error.userInfo.cbegin(); entry != error.userInfo.cend(); ++entry) {
        userInfo[entry.key().toStdString()] = entry.value().toStdString();
    }
    nlohmann::json line = JsonLinesFile::entry("non_fatal");
    line["domain"] = error.domain.toStdString();
    line["code"] = error.code;
    line["user_info"] = std::move(userInfo);
    m_file.append(line);
}

void LocalCrashReporter::log(const QString& message)
{
    nlohmann::json line = JsonLinesFile::entry("log");
    line["message"] = message.toStdString();
    m_file.append(line);
}

QString LocalCrashReporter::defaultFilePath()
{
    return QDir(Home::folder(QStringLiteral("LocalBackend"))).filePath(QStringLiteral("crash-reports.jsonl"));
}
