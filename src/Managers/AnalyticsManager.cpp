/*
 * Passes events, the user id and user properties to the analytics backend, writing a log line
 * ahead of each event and id. The properties in that line are put into words by describe and
 * describeValue, which call each other to walk nested objects. The backend gets the original
 * properties, not this text.
 */
#include "Managers/AnalyticsManager.h"

#include "Platform/PlatformSet.h"

#include <QStringList>

namespace {

QString describeValue(const nlohmann::json& value)
{
    if (value.is_string()) {
        return QString::fromStdString(value.dump());
    }
    // Only a nested object goes back to describe and takes its bracket form; an array is dumped as
    // JSON, along with the objects inside it.
    if (value.is_object()) {
        return AnalyticsManager::describe(value);
    }
    return QString::fromStdString(value.dump());
}

} // namespace

AnalyticsManager::AnalyticsManager(std::shared_ptr<Analytics> analytics, std::shared_ptr<LogLibrary> logLibrary)
    : m_analytics(std::move(analytics))
    , m_logLibrary(std::move(logLibrary))
{
}

AnalyticsManager& AnalyticsManager::shared()
{
    static AnalyticsManager instance(PlatformSet::current().analytics, PlatformSet::current().logLibrary);
    return instance;
}

QString AnalyticsManager::describe(const std::optional<Properties>& properties)
{
    // Anything but a filled object reads as [:], an array or a number included, though send still
    // passes it on unchanged.
    if (!properties || !properties->is_object() || properties->empty()) {
        return QStringLiteral("[:]");
    }
    QStringList pairs;
    for (auto entry = properties->begin(); entry != properties->end(); ++entry) {
        // Dumping the key as JSON adds its quotes and escapes: {"a": 1, "b": {"c": "x"}} becomes
        // ["a": 1, "b": ["c": "x"]].
        pairs.append(QString::fromStdString(nlohmann::json(entry.key()).dump()) + QStringLiteral(": ") +
                     describeValue(entry.value()));
    }
    return '[' + pairs.join(QStringLiteral(", ")) + ']';
}

void AnalyticsManager::send(const QString& event, const std::optional<Properties>& properties)
{
    m_logLibrary->write(LogLevel::info,
                        QStringLiteral("Sending - ") + event + QStringLiteral(": ") + describe(properties),
                        SourceLocation::current());
    m_analytics->logEvent(event, properties);
}

void AnalyticsManager::unifyIdentity(const QString& withID)
{
    m_logLibrary->write(LogLevel::info, QStringLiteral("Unifying identity for ROI with id: ") + withID,
                        SourceLocation::current());
    m_analytics->setUserId(withID);
}

void AnalyticsManager::setUserProperties(const UserProperties& properties)
{
    for (const auto& [name, value] : properties) {
        m_analytics->setUserProperty(name, value);
    }
}
