#pragma once

#include "Platform/Sqlite/SqliteDatabase.h"

#include <expected>

// The tables of the object database: one per object class, a child table with positions per list, and
// links as foreign keys.
namespace ObjectDatabaseSchema {

inline constexpr int currentVersion = 5;

// Creates the tables, columns and indexes of the current schema that the file lacks. A column added to
// existing rows starts null (or at its class's default when it is not optional).
std::expected<void, SqliteError> createMissing(SqliteDatabase& database);

// A damage error naming the first table or column of the current schema that the file lacks; columns
// the schema does not know are no fault.
std::expected<void, SqliteError> checkComplete(SqliteDatabase& database);

// The tables, each after the tables it refers to.
QStringList tableNames();

// Brings a file written at `oldVersion` up to the current schema, inside the caller's transaction.
std::expected<void, SqliteError> migrate(SqliteDatabase& database, int oldVersion);

} // namespace ObjectDatabaseSchema
