#pragma once

#include "Platform/Logging/LogLibrary.h"
#include "Platform/Sqlite/SqliteDatabase.h"

#include <QHash>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Opens a database file that the app keeps its records in, and never gives up on it: a damaged file is
// moved aside after what still reads of it is copied into its replacement; a file that cannot be written
// (a full disk, a read-only folder, a missing permission, a busy file) stays where it is, untouched, is
// reported once and read as it is, or the store lives in memory for this run. A symbolic link at the file or
// at one of its companions (write-ahead log, journal, index) is moved aside as the link itself, unread, so
// that nothing is read or written where it points.
struct SqliteStore {
    // A row read back from the damaged file, by column name ("rowid" included).
    using Row = QHash<QString, SqliteValue>;

    enum class State {
        writable,
        // What stood at the file's place (a damaged file, a symbolic link) was moved aside this run; a new
        // file is written.
        startedAnew,
        // The file is read as it is; writes fail with their error.
        readOnly,
        // Nothing of the file is read or written this run.
        inMemory,
        // The file was written by a newer version: left untouched, the store lives in memory.
        newerVersionInMemory,
    };

    // Where an older version kept the columns of a table it did not have: the rows of `from`, one per row
    // of `table` with the same row id, each column of `table` read from a column of `from`.
    struct FormerPlace {
        QString table;
        QString from;
        // Pairs of the column's name in `table` and in `from`.
        std::vector<std::pair<QString, QString>> columns;
    };

    struct Schema {
        // How the store is named in log lines: "The object database".
        QString description{};
        // Brings an opened file to the schema (with `readWrite` access: creates what is missing, migrates an
        // older file) and checks that every table and column the schema needs is there. A file that lacks
        // one is damaged.
        std::function<std::expected<void, SqliteError>(SqliteDatabase&, SqliteDatabase::Access)> prepare{};
        // The tables copied out of a damaged file, referenced ones first.
        QStringList tables{};
        // For a damaged file without one of `tables`: where its version kept that table's columns.
        std::vector<FormerPlace> formerPlaces{};
        // Whether a row read out of a damaged file still decodes as its record.
        std::function<bool(const QString& table, const Row& row)> decodes = [](const QString&, const Row&) {
            return true;
        };
        // The schema version the app writes; a file above it is never opened for writing. 0: no versions.
        int currentVersion = 0;
        // Where the store's log lines say they come from.
        std::optional<SourceLocation> logLocation{};
    };

    struct Opened {
        SqliteDatabase database;
        State state;
    };

    static Opened open(const QString& path, const Schema& schema);
};
