#include "Platform/LocalBackend/LocalCrashReporter.h"

#include "Platform/Date.h"
#include "Platform/Home.h"

#include <QDir>

LocalCrashReporter::LocalCrashReporter(const QString& filePath)
    : m_file(filePath) {}

void LocalCrashReporter::record(const ReportedError& error) {
    nlohmann::json userInfo = nlohmann::json::object();
    for (auto entry = error.userInfo.cbegin(); entry != error.userInfo.cend(); ++entry) {
        userInfo[entry.key().toStdString()] = entry.value().toStdString();
    }
    m_file.append({{"time", DateTime::secondsSince1970(DateTime::now())},
                   {"kind", "non_fatal"},
                   {"domain", error.domain.toStdString()},
                   {"code", error.code},
                   {"user_info", userInfo}});
}

void LocalCrashReporter::log(const QString& message) {
    m_file.append({{"time", DateTime::secondsSince1970(DateTime::now())},
                   {"kind", "log"},
                   {"message", message.toStdString()}});
}

QString LocalCrashReporter::defaultFilePath() {
    return QDir(Home::folder(QStringLiteral("LocalBackend"))).filePath(QStringLiteral("crash-reports.jsonl"));
}
