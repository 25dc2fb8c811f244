/*
 * Writes each call to a file first, then reports success to the delegate on the main thread, with
 * no network answer to wait for. The tracking status is read once in the constructor, so a change
 * to its file counts only for the next object. Events are recorded before initialization too, but
 * the delegate hears only of those tracked after it.
 */
#include "Platform/LocalBackend/LocalAttribution.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Home.h"
#include "Platform/Json/QtJson.h"

#include <QDir>
#include <QFile>

namespace {

constexpr Attribution::TrackingStatus trackingDenied = 2;
constexpr Attribution::TrackingStatus highestKnownStatus = 3;

// Surrounding whitespace is ignored: "3" with a line break gives 3, while "7", "abc" or a missing
// file gives 2. The flag tells a stored 0, which is kept, from text that is no number.
Attribution::TrackingStatus storedTrackingStatus(const QString& path)
{
    QFile file(path);
    bool isNumber = false;
    const unsigned int status = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toUInt(&isNumber) : 0;
    return isNumber && status <= highestKnownStatus ? status : trackingDenied;
}

} // namespace

LocalAttribution::LocalAttribution(const QString& folderPath)
    : m_file(QDir(folderPath).filePath(QStringLiteral("attribution.jsonl")))
    , m_trackingStatus(storedTrackingStatus(QDir(folderPath).filePath(QStringLiteral("tracking-consent"))))
{
}

QString LocalAttribution::defaultFolderPath()
{
    return Home::folder(QStringLiteral("LocalBackend"));
}

void LocalAttribution::initialize(const AttributionConfig& config)
{
    nlohmann::json entry = JsonLinesFile::entry("initialize");
    entry["environment"] = config.environment;
    entry["tracking_consent_wait_seconds"] = config.trackingConsentWait.count();
    m_file.append(entry);
    // Set before the flag, so a thread that sees m_initialized as true also finds the delegate.
    m_delegate = config.delegate;
    m_initialized = true;
    // The delegate is held as a plain pointer and not owned, so it must still exist when this call
    // runs.
    Dispatch::onMain([delegate = config.delegate] {
        if (delegate != nullptr) {
            delegate->sessionTrackingSucceeded(nlohmann::json{{"message", "Session recorded on this machine"}});
        }
    });
}

void LocalAttribution::trackEvent(const QString& eventToken)
{
    nlohmann::json entry = JsonLinesFile::entry("event");
    entry["token"] = eventToken;
    m_file.append(entry);
    if (!m_initialized) {
        return;
    }
    Dispatch::onMain([delegate = m_delegate.load(), eventToken] {
        if (delegate != nullptr) {
            delegate->eventTrackingSucceeded(nlohmann::json{{"eventToken", eventToken.toStdString()}});
        }
    });
}

void LocalAttribution::addGlobalCallbackParameter(const QString& key, const QString& value)
{
    nlohmann::json entry = JsonLinesFile::entry("global_callback_parameter");
    entry["key"] = key;
    entry["value"] = value;
    m_file.append(entry);
}

// Asks nobody: the completion gets the status read at construction. It is called without a check,
// so it must not be empty.
void LocalAttribution::requestTrackingAuthorization(std::function<void(TrackingStatus)> completion)
{
    Dispatch::onMain([completion = std::move(completion), status = m_trackingStatus] { completion(status); });
}
