#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A value bound to a statement's parameter: SQL null, integer, real, text or blob.
using SqliteValue = std::variant<std::nullptr_t, std::int64_t, double, QString, QByteArray>;

// SQLite's result code and message of a failed call.
struct SqliteError {
    int code = 0;
    QString message;

    // A file that is not a database, or whose pages or schema are broken: the file's own fault, unlike a
    // failing disk, a missing permission or a busy file, which leave the file as sound as it was.
    bool isDamage() const;
    // A failed integrity check, or a table that lacks a column its records need.
    static SqliteError damage(const QString& message);
    // A file that must stay as it is for now.
    static SqliteError cannotWrite(const QString& message);

    QString localizedDescription() const { return message; }
    QString domain() const { return QStringLiteral("corvel.SqliteError"); }
    friend bool operator==(const SqliteError&, const SqliteError&) = default;
};

// Binds an optional text as text or null.
inline SqliteValue sqliteValue(const std::optional<QString>& text)
{
    return text ? SqliteValue(*text) : SqliteValue(nullptr);
}

// One prepared statement with its parameters bound; finalised when destroyed.
class SqliteStatement {
public:
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    // Advances to the next row: true on a row, false when done.
    std::expected<bool, SqliteError> step();

    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    std::optional<QString> optionalText(int column) const;
    std::optional<std::int64_t> optionalInteger(int column) const;
    QByteArray blob(int column) const;
    // The column's value as stored, whatever its kind.
    SqliteValue value(int column) const;

private:
    friend class SqliteDatabase;
    SqliteStatement(sqlite3* database, sqlite3_stmt* statement);

    sqlite3* m_database = nullptr;
    sqlite3_stmt* m_statement = nullptr;
};

// One connection to a database file, closed when destroyed. Every value reaches SQL through a bound
// parameter; only fixed schema text is run as a script.
class SqliteDatabase {
public:
    enum class Access { readWrite, readOnly };

    // Opens the file, creating it for `readWrite` when missing; ":memory:" opens a database in memory.
    static std::expected<SqliteDatabase, SqliteError> open(const QString& path, Access access = Access::readWrite);

    SqliteDatabase(SqliteDatabase&& other) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    ~SqliteDatabase();

    std::expected<SqliteStatement, SqliteError> prepare(const QString& sql,
                                                        const std::vector<SqliteValue>& parameters = {});
    // Runs one statement to its end. The statement stays prepared for the next run of the same text: a bulk
    // write runs a few statements for every row, and preparing one costs more than running it.
    std::expected<void, SqliteError> execute(const QString& sql, const std::vector<SqliteValue>& parameters = {});
    // Runs each row of a query through `row`.
    std::expected<void, SqliteError> query(const QString& sql, const std::vector<SqliteValue>& parameters,
                                           const std::function<void(const SqliteStatement&)>& row);
    // Runs fixed SQL text of several statements; it must carry no outside values.
    std::expected<void, SqliteError> executeScript(const QString& sql);

    std::int64_t lastInsertRowId() const;

    // Runs SQLite's quick integrity check; a file that fails it is damaged.
    std::expected<void, SqliteError> checkIntegrity();
    // The names of a table's columns; empty when there is no such table.
    std::expected<QStringList, SqliteError> columnNames(const QString& table);
    // A damage error naming the first of `columns` that `table` lacks; extra columns are no fault.
    std::expected<void, SqliteError> requireColumns(const QString& table, const QStringList& columns);

private:
    explicit SqliteDatabase(sqlite3* database);
    SqliteError lastError(int code) const;
    std::expected<SqliteStatement, SqliteError> prepareUnbound(const QString& sql, unsigned int flags);
    std::expected<void, SqliteError> bindAll(const SqliteStatement& statement, const QString& sql,
                                             const std::vector<SqliteValue>& parameters);

    sqlite3* m_database = nullptr;
    // What `execute` prepared, by SQL text; finalised before the connection closes.
    std::unordered_map<QString, SqliteStatement> m_executedStatements;
};
