#pragma once

#include "Platform/Backend/CrashReporter.h"
#include "Platform/Foundation/JsonLinesFile.h"

// Appends every record to `<home>/LocalBackend/crash-reports.jsonl`, so a person can read what would
// have been reported.
class LocalCrashReporter final : public CrashReporter {
public:
    explicit LocalCrashReporter(const QString& filePath = defaultFilePath());
    void record(const ReportedError& error) override;
    void log(const QString& message) override;

    static QString defaultFilePath();

private:
    JsonLinesFile m_file;
};
