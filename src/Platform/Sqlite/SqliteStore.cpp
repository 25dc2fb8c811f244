#include "Platform/Sqlite/SqliteStore.h"

#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/StorageAlerts.h"
#include "Platform/Logging/LogLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

using Access = SqliteDatabase::Access;

QString quoted(const QString& name)
{
    return '"' + QString(name).replace('"', QLatin1String("\"\"")) + '"';
}

// The rows of one table that still read in a damaged file, "rowid" first among the columns, read from
// `source`'s columns of the same position in `selected`.
struct ReadableTable {
    QString name;
    QStringList columns;
    std::vector<std::vector<SqliteValue>> rows;
    QString source = name;
    QStringList selected = columns;
};

// Reads one direction of a table until its end or the first page that no longer reads; a damaged page in
// the middle stops the forward read, and the backward one then takes the rows behind it.
void readRows(SqliteDatabase& database, ReadableTable& table, bool backward, QSet<std::int64_t>& seen)
{
    QStringList selected;
    for (const QString& column : table.selected) {
        selected << (column == QLatin1String("rowid") ? column : quoted(column));
    }
    auto statement = database.prepare(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid %3")
            .arg(selected.join(", "), quoted(table.source), backward ? QStringLiteral("DESC") : QStringLiteral("ASC")));
    if (!statement) {
        return;
    }
    while (true) {
        const auto stepped = statement->step();
        if (!stepped || !*stepped) {
            return;
        }
        const std::int64_t rowId = statement->integer(0);
        if (seen.contains(rowId)) {
            return;
        }
        seen.insert(rowId);
        std::vector<SqliteValue> row;
        for (int column = 0; column < table.columns.size(); ++column) {
            row.push_back(statement->value(column));
        }
        table.rows.push_back(std::move(row));
    }
}

// A table the file lacks, read from where the file's version kept its columns; none when it kept them
// nowhere.
std::optional<ReadableTable> formerTable(SqliteDatabase& database, const QString& name,
                                         const std::vector<SqliteStore::FormerPlace>& formerPlaces)
{
    const auto place = std::ranges::find(formerPlaces, name, &SqliteStore::FormerPlace::table);
    if (place == formerPlaces.end()) {
        return std::nullopt;
    }
    const auto present = database.columnNames(place->from);
    ReadableTable table{name, {QStringLiteral("rowid")}, {}, place->from, {QStringLiteral("rowid")}};
    for (const auto& [column, formerColumn] : place->columns) {
        if (!present || !present->contains(formerColumn)) {
            return std::nullopt;
        }
        table.columns << column;
        table.selected << formerColumn;
    }
    return table;
}

// Every row of the schema's tables that still reads in the file, read before the file is moved aside so
// that its write-ahead log is read with it.
std::vector<ReadableTable> readWhatReads(const QString& path, const SqliteStore::Schema& schema)
{
    std::vector<ReadableTable> readable;
    auto database = SqliteDatabase::open(path, Access::readOnly);
    if (!database) {
        return readable;
    }
    for (const QString& name : schema.tables) {
        const auto columns = database->columnNames(name);
        if (!columns) {
            continue;
        }
        std::optional<ReadableTable> found =
            columns->isEmpty() ? formerTable(*database, name, schema.formerPlaces)
                               : ReadableTable{name, QStringList{QStringLiteral("rowid")} + *columns, {}};
        if (!found) {
            continue;
        }
        ReadableTable& table = *found;
        QSet<std::int64_t> seen;
        readRows(*database, table, false, seen);
        readRows(*database, table, true, seen);
        std::ranges::sort(table.rows, [](const auto& left, const auto& right) {
            return std::get<std::int64_t>(left[0]) < std::get<std::int64_t>(right[0]);
        });
        readable.push_back(std::move(table));
    }
    return readable;
}

// The column a table's integer primary key names: the row id itself, copied as "rowid".
QString rowIdAlias(SqliteDatabase& database, const QString& table)
{
    QStringList keys;
    QString type;
    (void)database.query(QStringLiteral("SELECT name, type FROM pragma_table_info(?) WHERE pk > 0"), {table},
                         [&](const SqliteStatement& row) {
                             keys << row.text(0);
                             type = row.text(1);
                         });
    return keys.size() == 1 && type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0 ? keys[0] : QString();
}

// Copies the rows that decode into the new file in one transaction, with the columns both files have; a
// row the new schema refuses (a broken link, a missing value) stays behind. The number of rows kept.
int copyRows(SqliteDatabase& fresh, const std::vector<ReadableTable>& tables, const SqliteStore::Schema& schema)
{
    if (!fresh.execute(QStringLiteral("BEGIN IMMEDIATE"))) {
        return 0;
    }
    int kept = 0;
    for (const ReadableTable& table : tables) {
        const auto freshColumns = fresh.columnNames(table.name);
        if (!freshColumns) {
            continue;
        }
        const QString alias = rowIdAlias(fresh, table.name);
        std::vector<int> copied;
        QStringList names;
        for (int column = 0; column < table.columns.size(); ++column) {
            const QString& name = table.columns[column];
            if (name == QLatin1String("rowid") || (freshColumns->contains(name) && name != alias)) {
                copied.push_back(column);
                names << (name == QLatin1String("rowid") ? name : quoted(name));
            }
        }
        const QString insert =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(quoted(table.name), names.join(", "), QStringList(names.size(), QStringLiteral("?")).join(", "));
        for (const auto& values : table.rows) {
            SqliteStore::Row row;
            for (int column = 0; column < table.columns.size(); ++column) {
                row.insert(table.columns[column], values[column]);
            }
            if (!alias.isEmpty()) {
                row.insert(alias, values[0]);
            }
            if (!schema.decodes(table.name, row)) {
                continue;
            }
            std::vector<SqliteValue> parameters;
            for (const int column : copied) {
                parameters.push_back(values[column]);
            }
            if (fresh.execute(insert, parameters)) {
                ++kept;
            }
        }
    }
    if (!fresh.execute(QStringLiteral("COMMIT"))) {
        (void)fresh.execute(QStringLiteral("ROLLBACK"));
        return 0;
    }
    return kept;
}

std::expected<SqliteDatabase, SqliteError> openPrepared(const QString& path, Access access,
                                                        const SqliteStore::Schema& schema)
{
    auto database = SqliteDatabase::open(path, access);
    if (!database) {
        return database;
    }
    if (auto checked = database->checkIntegrity(); !checked) {
        return std::unexpected(checked.error());
    }
    if (auto prepared = schema.prepare(*database, access); !prepared) {
        return std::unexpected(prepared.error());
    }
    return database;
}

// The schema version of an existing file, read without writing anything: a connection that may write
// would fold the write-ahead log into the file when it closes.
std::optional<std::int64_t> storedVersion(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    auto database = SqliteDatabase::open(path, Access::readOnly);
    std::optional<std::int64_t> version;
    if (database) {
        (void)database->query(QStringLiteral("PRAGMA user_version"), {},
                              [&](const SqliteStatement& row) { version = row.integer(0); });
    }
    return version;
}

SqliteDatabase inMemory(const SqliteStore::Schema& schema)
{
    auto database = openPrepared(QStringLiteral(":memory:"), Access::readWrite, schema);
    if (!database) {
        qFatal("An in-memory database cannot be created: %s", qPrintable(database.error().message));
    }
    return std::move(*database);
}

// The files SQLite keeps beside a database and writes.
constexpr const char* companions[] = {"-wal", "-journal", "-shm"};

// Moves the file with its write-ahead log and index aside; false when the file itself could not be moved.
QString moveAsideWithCompanions(const QString& path)
{
    const QString aside = FileSystem::moveAside(path);
    if (aside.isEmpty()) {
        return aside;
    }
    for (const char* companion : companions) {
        if (const QFileInfo file(path + QLatin1String(companion)); file.exists() || file.isSymLink()) {
            QFile::rename(file.filePath(), aside + QLatin1String(companion));
        }
    }
    return aside;
}

enum class LinksFound { none, movedAside, notMoved };

// Moves every symbolic link at the file's place or a companion's aside, as the link itself; the file's own
// companions go with a link in its place, as they belong to what it pointed to.
LinksFound moveLinksAside(const QString& path, const std::function<void(const QString&)>& logError,
                          const QString& description)
{
    LinksFound found = LinksFound::none;
    const auto moved = [&](const QString& link, const QString& aside) {
        if (aside.isEmpty()) {
            found = LinksFound::notMoved;
            logError(QStringLiteral("%1's file %2 is a symbolic link that cannot be moved aside; this run keeps "
                                    "its objects in memory")
                         .arg(description, link));
            return;
        }
        if (found == LinksFound::none) {
            found = LinksFound::movedAside;
        }
        logError(QStringLiteral("%1's file %2 was a symbolic link; the link was moved to %3, what it pointed to "
                                "was neither read nor written, and a new file is started")
                     .arg(description, link, aside));
    };
    if (QFileInfo(path).isSymLink()) {
        moved(path, moveAsideWithCompanions(path));
    }
    for (const char* companion : companions) {
        if (const QString file = path + QLatin1String(companion); QFileInfo(file).isSymLink()) {
            moved(file, FileSystem::moveAside(file));
        }
    }
    return found;
}

} // namespace

SqliteStore::Opened SqliteStore::open(const QString& path, const Schema& schema)
{
    const auto logError = [&](const QString& message) {
        Log::error(message, schema.logLocation.value_or(SourceLocation::current()));
    };
    const LinksFound links = moveLinksAside(path, logError, schema.description);
    if (links == LinksFound::notMoved) {
        return {inMemory(schema), State::inMemory};
    }
    if (const auto version = schema.currentVersion > 0 ? storedVersion(path) : std::nullopt;
        version && *version > schema.currentVersion) {
        logError(QStringLiteral("%1 at %2 was written by a newer version (schema %3, this one writes %4); it is "
                                "left as it is and this run keeps its objects in memory")
                     .arg(schema.description, path)
                     .arg(*version)
                     .arg(schema.currentVersion));
        return {inMemory(schema), State::newerVersionInMemory};
    }
    auto opened = openPrepared(path, Access::readWrite, schema);
    if (opened) {
        return {std::move(*opened), links == LinksFound::movedAside ? State::startedAnew : State::writable};
    }
    SqliteError failure = opened.error();
    if (failure.isDamage()) {
        const std::vector<ReadableTable> readable = readWhatReads(path, schema);
        if (const QString aside = moveAsideWithCompanions(path); !aside.isEmpty()) {
            auto fresh = openPrepared(path, Access::readWrite, schema);
            if (fresh) {
                const int kept = copyRows(*fresh, readable, schema);
                logError(QStringLiteral("%1 at %2 is damaged (%3); moved to %4, starting with a new one that "
                                        "keeps the %5 rows that still read")
                             .arg(schema.description, path, failure.message, aside)
                             .arg(kept));
                return {std::move(*fresh), State::startedAnew};
            }
            failure = fresh.error();
        }
    }
    // The disk, not the file, is at fault: the file stays where it is, unwritten.
    StorageAlerts::report(StorageAlert::cannotSave);
    auto readOnly = openPrepared(path, Access::readOnly, schema);
    if (!readOnly) {
        // A read-only folder cannot hold the index of a write-ahead log that a clean exit removed; read
        // as unchangeable, the file needs none.
        readOnly = openPrepared(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1"),
                                Access::readOnly, schema);
    }
    if (readOnly && QFileInfo::exists(path)) {
        logError(QStringLiteral("%1 at %2 cannot be opened for writing (%3); it is read as it is, and nothing "
                                "new is kept")
                     .arg(schema.description, path, failure.message));
        return {std::move(*readOnly), State::readOnly};
    }
    logError(QStringLiteral("%1 at %2 cannot be opened (%3); it is left as it is, and this run keeps its "
                            "objects in memory")
                 .arg(schema.description, path, failure.message));
    return {inMemory(schema), State::inMemory};
}
