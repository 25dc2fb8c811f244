#pragma once

#include "Platform/Sqlite/SqliteDatabase.h"
#include "Platform/Sqlite/SqliteStore.h"

#include <expected>
#include <vector>

// The tables of the object database: one per object class, a child table with positions per list, and
// links as foreign keys.
namespace ObjectDatabaseSchema {

inline constexpr int currentVersion = 6;

// Creates the tables, columns and indexes of the current schema that the file lacks. A column added to
// existing rows starts null (or at its class's default when it is not optional).
std::expected<void, SqliteError> createMissing(SqliteDatabase& database);

// A damage error naming the first table or column of the current schema that the file lacks; columns
// the schema does not know are no fault.
std::expected<void, SqliteError> checkComplete(SqliteDatabase& database);

// Lets an older file that is read as it is (it cannot be migrated now) be read with the queries of the
// current schema, without writing to it.
std::expected<void, SqliteError> showAsCurrent(SqliteDatabase& database);

// Where older files kept the columns of a table they lack, for the rows read out of a damaged file.
std::vector<SqliteStore::FormerPlace> formerPlaces();

// The tables, each after the tables it refers to.
QStringList tableNames();

// Brings a file written at `oldVersion` up to the current schema, inside the caller's transaction.
std::expected<void, SqliteError> migrate(SqliteDatabase& database, int oldVersion);

} // namespace ObjectDatabaseSchema
