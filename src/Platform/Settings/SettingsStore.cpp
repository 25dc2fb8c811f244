/*
 * Keeps typed settings in one JSON object in memory, filled once by the constructor and written
 * back whole after a set. The typed getters lock and go through entry(), which yields a value only
 * when its stored kind is the one asked for. The setters go through set(), which replaces the
 * entry and writes the file under the same lock. Loading checks the entries first, so the getters
 * can convert a value without checking it again.
 */
#include "Platform/Settings/SettingsStore.h"

#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/Home.h"
#include "Platform/Json/StrictJson.h"
#include "Platform/Logging/LogLibrary.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <limits>
#include <optional>

namespace {

// These words are stored in the file: changing one makes the entries already saved under it fail
// isValidEntry() on the next load.
constexpr auto flagKind = "flag";
constexpr auto integerKind = "integer";
constexpr auto textKind = "text";
constexpr auto dataKind = "data";

// An entry is {"kind": <kind>, "value": <value of that kind>}; data is kept as Base64 text.
bool isValidEntry(const nlohmann::json& entry)
{
    // The order of the tests matters: operator[] on a const object needs the key to exist, so
    // contains() must come first. A third member is refused too, since the size must be exactly 2.
    if (!entry.is_object() || entry.size() != 2 || !entry.contains("kind") || !entry.contains("value") ||
        !entry["kind"].is_string()) {
        return false;
    }
    const std::string& kind = entry["kind"].get_ref<const std::string&>();
    const nlohmann::json& value = entry["value"];
    if (kind == flagKind) {
        return value.is_boolean();
    }
    // 9223372036854775807 passes and 9223372036854775808 does not; a negative number is held as
    // signed and skips the comparison. A number held as floating point, such as 1.0, is refused.
    if (kind == integerKind) {
        // A number above the largest 64-bit signed integer would wrap when read.
        return value.is_number_integer() &&
               !(value.is_number_unsigned() &&
                 value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()));
    }
    if (kind == textKind) {
        return value.is_string();
    }
    // Decoding strictly here lets data() decode later without checking. The default decoding would
    // skip over bad characters and give other bytes.
    if (kind == dataKind) {
        return value.is_string() && QByteArray::fromBase64Encoding(QByteArray::fromStdString(value.get<std::string>()),
                                                                   QByteArray::AbortOnBase64DecodingErrors)
                                            .decodingStatus == QByteArray::Base64DecodingStatus::Ok;
    }
    return false;
}

// Far above any real settings file; a larger one is refused unread rather than parsed on every start.
constexpr qint64 maxFileBytes = 4 * 1024 * 1024;

// A partly readable document counts as a success with its bad keys listed, so load() can tell it
// from one that failed as a whole and has no entries to keep.
struct ReadDocument {
    nlohmann::json entries = nlohmann::json::object();
    // The keys of the entries that do not read, each left out of `entries`.
    QStringList unreadableKeys;
};

// The document's readable entries, or why the document as a whole cannot be read.
std::expected<ReadDocument, QString> readDocument(QFile& file)
{
    if (!file.open(QIODevice::ReadOnly)) {
        return std::unexpected(file.errorString());
    }
    if (file.size() > maxFileBytes) {
        return std::unexpected(QStringLiteral("the file is larger than %1 bytes").arg(maxFileBytes));
    }
    // The read is bounded as well, so a file that grows after the size check still cannot fill
    // memory.
    auto document = StrictJson::parse(file.read(maxFileBytes + 1));
    if (!document) {
        return std::unexpected(document.error().text());
    }
    if (!document->is_object()) {
        return std::unexpected(QStringLiteral("the document is not an object"));
    }
    ReadDocument read;
    for (auto item = document->begin(); item != document->end(); ++item) {
        if (isValidEntry(item.value())) {
            read.entries[item.key()] = std::move(item.value());
        } else {
            read.unreadableKeys << QString::fromStdString(item.key());
        }
    }
    return read;
}

} // namespace

SettingsStore::SettingsStore(QString filePath)
    : m_filePath(std::move(filePath))
{
    // Runs without the lock, as no other thread can know the store while it is being constructed.
    load();
}

QString SettingsStore::filePath(const QString& suiteName)
{
    // The name goes straight into the path, so callers must pass a plain file name; a release
    // build normally leaves this assertion out.
    Q_ASSERT(FileSystem::isPlainFileName(suiteName));
    return QDir(Home::folder(QStringLiteral("Settings"))).filePath(suiteName + QStringLiteral(".json"));
}

void SettingsStore::load()
{
    QFile file(m_filePath);
    // No file is the normal first start: the store stays empty, nothing is logged, and the first
    // set() creates the file.
    if (!file.exists()) {
        return;
    }
    auto document = readDocument(file);
    // Closed before moveAside() below, because some platforms refuse to move an open file.
    file.close();
    if (document && document->unreadableKeys.isEmpty()) {
        m_entries = std::move(document->entries);
        return;
    }
    // The file is kept whole under another name; the entries that read go on in a new one.
    const QString problem = document ? QStringLiteral("the entries \"%1\" do not read as their kind")
                                           .arg(document->unreadableKeys.join(QStringLiteral("\", \"")))
                                     : document.error();
    // Taken before the move is tried, so the readable entries are available even if it fails. When
    // the whole document failed, m_entries stays an empty object.
    if (document) {
        m_entries = std::move(document->entries);
    }
    const QString aside = FileSystem::moveAside(m_filePath);
    if (aside.isEmpty()) {
        m_writesToFile = false;
        Log::error(QStringLiteral("Settings file %1 cannot be read whole (%2) nor moved aside; settings are kept in "
                                  "memory only")
                       .arg(m_filePath, problem));
        return;
    }
    Log::error(QStringLiteral("Settings file %1 cannot be read whole (%2); moved to %3, keeping the %4 entries "
                              "that read")
                   .arg(m_filePath, problem, aside)
                   .arg(m_entries.size()));
    // With nothing kept, no new file is made until the next set().
    if (!m_entries.empty()) {
        writeFile();
    }
}

// The pointer leads into m_entries, so the caller must hold m_mutex until it has copied the value
// out. Null means either a missing key or another kind.
const nlohmann::json* SettingsStore::entry(const QString& key, const char* kind) const
{
    const auto found = m_entries.find(key.toStdString());
    if (found == m_entries.end()) {
        return nullptr;
    }
    // This compares the text of the kind, not the pointers.
    if (found->at("kind") != kind) {
        // Read as never written, as the kind says; told once a key, since every launch reads it again.
        if (!m_reportedKindMismatches.contains(key)) {
            m_reportedKindMismatches.insert(key);
            Log::error(
                QStringLiteral("The setting \"%1\" is stored as %2 and read as %3; it reads as never written")
                    .arg(key, QString::fromStdString(found->at("kind").get<std::string>()), QString::fromLatin1(kind)));
        }
        return nullptr;
    }
    return &found->at("value");
}

bool SettingsStore::boolValue(const QString& key) const
{
    const std::lock_guard lock(m_mutex);
    const nlohmann::json* value = entry(key, flagKind);
    // A missing key, another kind and a stored false all give false; integer() gives 0 in the same
    // way. Only contains() tells whether the key is there.
    return value != nullptr && value->get<bool>();
}

std::optional<QString> SettingsStore::string(const QString& key) const
{
    const std::lock_guard lock(m_mutex);
    const nlohmann::json* value = entry(key, textKind);
    return value == nullptr ? std::nullopt : std::optional(QString::fromStdString(value->get<std::string>()));
}

qint64 SettingsStore::integer(const QString& key) const
{
    const std::lock_guard lock(m_mutex);
    const nlohmann::json* value = entry(key, integerKind);
    return value == nullptr ? 0 : value->get<qint64>();
}

std::optional<QByteArray> SettingsStore::data(const QString& key) const
{
    const std::lock_guard lock(m_mutex);
    const nlohmann::json* value = entry(key, dataKind);
    if (value == nullptr) {
        return std::nullopt;
    }
    return QByteArray::fromBase64(QByteArray::fromStdString(value->get<std::string>()));
}

bool SettingsStore::contains(const QString& key) const
{
    const std::lock_guard lock(m_mutex);
    // Looks at the key alone: for a key stored as text this is true, while integer() gives 0.
    return m_entries.contains(key.toStdString());
}

void SettingsStore::setBool(bool value, const QString& key)
{
    set(key, flagKind, value);
}

void SettingsStore::setString(const QString& value, const QString& key)
{
    set(key, textKind, value.toStdString());
}

void SettingsStore::setInteger(qint64 value, const QString& key)
{
    set(key, integerKind, value);
}

void SettingsStore::setData(const QByteArray& value, const QString& key)
{
    set(key, dataKind, value.toBase64().toStdString());
}

void SettingsStore::set(const QString& key, const char* kind, nlohmann::json value)
{
    const std::lock_guard lock(m_mutex);
    // The nested pairs become a JSON object of the shape isValidEntry() accepts. An older entry is
    // replaced whole, so its kind may change.
    m_entries[key.toStdString()] = {{"kind", kind}, {"value", std::move(value)}};
    // The kind may be new, so a later mismatch is worth logging once more.
    m_reportedKindMismatches.remove(key);
    // Written under the lock, so the file always holds the latest whole document.
    writeFile();
}

void SettingsStore::writeFile()
{
    if (!m_writesToFile) {
        return;
    }
    const auto written = FileSystem::writeAtomically(m_filePath, QByteArray::fromStdString(m_entries.dump(2)));
    // A failed write is only logged: memory keeps the new value, and the next set() tries the
    // whole document again.
    if (!written) {
        Log::error(QStringLiteral("Settings file %1 cannot be written: %2").arg(m_filePath, written.error()));
    }
}
