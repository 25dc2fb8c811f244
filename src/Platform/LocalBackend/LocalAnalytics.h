#pragma once

#include "Platform/Backend/Analytics.h"
#include "Platform/Foundation/JsonLinesFile.h"

// Analytics kept on this machine: every event, user id and user property is appended to
// `<home>/LocalBackend/analytics.jsonl`. The app-instance id is made once and kept beside it.
class LocalAnalytics final : public Analytics {
public:
    explicit LocalAnalytics(const QString& folderPath = defaultFolderPath());

    static QString defaultFolderPath();

    void logEvent(const QString& name, const std::optional<nlohmann::json>& parameters) override;
    void setUserId(const QString& userId) override;
    void setUserProperty(const QString& name, const QString& value) override;
    std::optional<QString> appInstanceId() const override { return m_appInstanceId; }

private:
    JsonLinesFile m_file;
    std::optional<QString> m_appInstanceId;
};
