/*
 * Wraps SQLite's C calls in two move-only owners, a connection and its statements, and turns
 * failed result codes into SqliteError values. After open(), SQL runs through execute(), which
 * reuses statements kept by their text, through query() or prepare(), which compile anew, or
 * through executeScript(), which takes no parameters. Parameters are counted and bound before the
 * first step, and columns are read while a step stands on a row. SQLite's own mutex is turned off,
 * so a connection and its statements must not be used by two threads at once.
 */
#include "Platform/Sqlite/SqliteDatabase.h"

#include <sqlite3.h>

#include <utility>

namespace {

// The connection's message describes its latest call, so this must run before another call
// replaces it. Without a connection only the general text for the code is available.
SqliteError errorOf(sqlite3* database, int code)
{
    const char* message = database != nullptr ? sqlite3_errmsg(database) : sqlite3_errstr(code);
    return {code, QString::fromUtf8(message)};
}

// The index counts from 1, as SQLite does. The variant's held type picks the call, so an integer
// is stored as an integer and not as text.
int bind(sqlite3_stmt* statement, int index, const SqliteValue& value)
{
    return std::visit(
        [&](const auto& held) -> int {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, std::nullptr_t>) {
                return sqlite3_bind_null(statement, index);
            } else if constexpr (std::is_same_v<Held, std::int64_t>) {
                return sqlite3_bind_int64(statement, index, held);
            } else if constexpr (std::is_same_v<Held, double>) {
                return sqlite3_bind_double(statement, index, held);
            } else if constexpr (std::is_same_v<Held, QString>) {
                // The UTF-8 copy dies on return, hence SQLITE_TRANSIENT, which makes SQLite take
                // its own copy before then.
                const QByteArray utf8 = held.toUtf8();
                return sqlite3_bind_text64(statement, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                                           SQLITE_TRANSIENT, SQLITE_UTF8);
            } else {
                // A blob is never bound as null, so empty bytes read back as empty bytes.
                return sqlite3_bind_blob64(statement, index, held.isEmpty() ? "" : held.constData(),
                                           static_cast<sqlite3_uint64>(held.size()), SQLITE_TRANSIENT);
            }
        },
        value);
}

// Past this many kept statements the oldest texts are no longer the ones being repeated: all are dropped.
constexpr std::size_t maxExecutedStatements = 64;

} // namespace

bool SqliteError::isDamage() const
{
    // Extended codes keep the primary code in their low byte: 779, a corrupt index, is 11 + 3 *
    // 256, and masking gives 11, SQLITE_CORRUPT. Without the mask such codes would not match.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

SqliteStatement::SqliteStatement(sqlite3* database, sqlite3_stmt* statement)
    : m_database(database)
    , m_statement(statement)
{
}

// The source is left with null handles, so its destructor finalises nothing: sqlite3_finalize does
// nothing on null.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_database(std::exchange(other.m_database, nullptr))
    , m_statement(std::exchange(other.m_statement, nullptr))
{
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    // Without this test, moving a statement onto itself would finalise it and then keep the dead
    // handle.
    if (this != &other) {
        sqlite3_finalize(m_statement);
        m_database = std::exchange(other.m_database, nullptr);
        m_statement = std::exchange(other.m_statement, nullptr);
    }
    return *this;
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

// Columns may be read only after this gives true, and only until the next step. A busy database is
// returned as an error; nothing is retried here.
std::expected<bool, SqliteError> SqliteStatement::step()
{
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW) {
        return true;
    }
    if (code == SQLITE_DONE) {
        return false;
    }
    return std::unexpected(errorOf(m_database, code));
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

// SQLite converts rather than fails: SQL null reads as 0, and so does text that does not start
// with a number. Use optionalInteger() or isNull() where null matters.
std::int64_t SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QString SqliteStatement::text(int column) const
{
    // The text is fetched before its length, because fetching may convert the value and change its
    // byte count. SQL null gives a null pointer and length 0, thus an empty string.
    const auto* characters = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(characters, sqlite3_column_bytes(m_statement, column));
}

std::optional<QString> SqliteStatement::optionalText(int column) const
{
    // Null is tested before the text is read, since the column's type is no longer reliable after
    // a conversion.
    return isNull(column) ? std::nullopt : std::optional(text(column));
}

std::optional<std::int64_t> SqliteStatement::optionalInteger(int column) const
{
    return isNull(column) ? std::nullopt : std::optional(integer(column));
}

QByteArray SqliteStatement::blob(int column) const
{
    // The bytes belong to SQLite and last only until the next step, so they are copied. An empty
    // blob and SQL null both come out empty here; value() tells them apart.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    return QByteArray(bytes, sqlite3_column_bytes(m_statement, column));
}

SqliteValue SqliteStatement::value(int column) const
{
    // The type is that of this row's value, not of the column's declaration, so it may differ from
    // row to row. SQL null falls to the default.
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return integer(column);
    case SQLITE_FLOAT:
        return real(column);
    case SQLITE_TEXT:
        return text(column);
    case SQLITE_BLOB:
        return blob(column);
    default:
        return nullptr;
    }
}

std::expected<SqliteDatabase, SqliteError> SqliteDatabase::open(const QString& path, Access access)
{
    sqlite3* database = nullptr;
    // Read-only access does not create a file, so opening a missing one fails.
    const int flags = access == Access::readWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    // A "file:" address may carry SQLite's options; the app's own paths are absolute and never start so.
    const int code =
        sqlite3_open_v2(path.toUtf8().constData(), &database, flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
    // SQLite may hand back a handle even when opening fails. Owning it before the code is tested
    // closes it on both paths, and the error text is read while it is still open.
    SqliteDatabase connection(database);
    if (code != SQLITE_OK) {
        return std::unexpected(errorOf(database, code));
    }
    sqlite3_extended_result_codes(database, 1);
    return connection;
}

SqliteError SqliteError::damage(const QString& message)
{
    // This code makes isDamage() true, so damage found by the checks below is treated like damage
    // SQLite reports.
    return {SQLITE_CORRUPT, message};
}

SqliteError SqliteError::cannotWrite(const QString& message)
{
    // This code makes isDamage() false, so the file is not taken for a broken one.
    return {SQLITE_READONLY, message};
}

SqliteDatabase::SqliteDatabase(sqlite3* database)
    : m_database(database)
{
}

// The kept statements stay valid, as they refer to the SQLite handle and not to this object.
SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : m_database(std::exchange(other.m_database, nullptr))
    , m_executedStatements(std::move(other.m_executedStatements))
{
    other.m_executedStatements.clear();
}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept
{
    if (this != &other) {
        // The old connection's statements are finalised before it closes, and only then are the
        // other's handle and statements taken over.
        m_executedStatements.clear();
        sqlite3_close_v2(m_database);
        m_database = std::exchange(other.m_database, nullptr);
        m_executedStatements = std::move(other.m_executedStatements);
        other.m_executedStatements.clear();
    }
    return *this;
}

SqliteDatabase::~SqliteDatabase()
{
    m_executedStatements.clear();
    // A statement from prepare() that is still alive delays the real closing until it is
    // finalised.
    sqlite3_close_v2(m_database);
}

SqliteError SqliteDatabase::lastError(int code) const
{
    return errorOf(m_database, code);
}

// Only the first statement in the text is compiled and the rest is ignored, so several statements
// belong in executeScript().
std::expected<SqliteStatement, SqliteError> SqliteDatabase::prepareUnbound(const QString& sql, unsigned int flags)
{
    sqlite3_stmt* raw = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int code =
        sqlite3_prepare_v3(m_database, utf8.constData(), static_cast<int>(utf8.size()), flags, &raw, nullptr);
    SqliteStatement statement(m_database, raw);
    if (code != SQLITE_OK) {
        return std::unexpected(lastError(code));
    }
    return statement;
}

std::expected<void, SqliteError> SqliteDatabase::bindAll(const SqliteStatement& statement, const QString& sql,
                                                         const std::vector<SqliteValue>& parameters)
{
    sqlite3_stmt* raw = statement.m_statement;
    // SQLite would run an unbound parameter as null without complaint, so the count must match
    // exactly: "VALUES (?, ?)" with one value gives SQLITE_RANGE. std::cmp_not_equal compares the
    // signed and unsigned counts by value.
    if (std::cmp_not_equal(sqlite3_bind_parameter_count(raw), parameters.size())) {
        return std::unexpected(SqliteError{SQLITE_RANGE, QStringLiteral("wrong number of parameters for: ") + sql});
    }
    for (std::size_t index = 0; index < parameters.size(); ++index) {
        if (const int bound = bind(raw, static_cast<int>(index) + 1, parameters[index]); bound != SQLITE_OK) {
            return std::unexpected(lastError(bound));
        }
    }
    return {};
}

// Compiles anew on each call and gives the caller the statement. The bound values are copies, so
// `parameters` need not outlive the call.
std::expected<SqliteStatement, SqliteError> SqliteDatabase::prepare(const QString& sql,
                                                                    const std::vector<SqliteValue>& parameters)
{
    auto statement = prepareUnbound(sql, 0);
    if (!statement) {
        return statement;
    }
    if (auto bound = bindAll(*statement, sql, parameters); !bound) {
        return std::unexpected(bound.error());
    }
    return statement;
}

std::expected<void, SqliteError> SqliteDatabase::execute(const QString& sql, const std::vector<SqliteValue>& parameters)
{
    // The exact text is the key, so values belong in parameters: writing them into the SQL would
    // make a new entry for each one.
    auto kept = m_executedStatements.find(sql);
    if (kept == m_executedStatements.end()) {
        // The flag tells SQLite that the statement will be kept and reused for long.
        auto prepared = prepareUnbound(sql, SQLITE_PREPARE_PERSISTENT);
        if (!prepared) {
            return std::unexpected(prepared.error());
        }
        // Clearing comes before the insert, so the new statement survives: the 65th distinct text
        // leaves a map of one. A text that fails to compile has already returned and costs no kept
        // statement.
        if (m_executedStatements.size() >= maxExecutedStatements) {
            m_executedStatements.clear();
        }
        kept = m_executedStatements.emplace(sql, std::move(*prepared)).first;
    }
    SqliteStatement& statement = kept->second;
    // From here failures go into `result` instead of returning, so the reset below runs in every
    // case; a statement left in mid-run would refuse new bindings. Rows the statement yields are
    // stepped over and dropped.
    std::expected<void, SqliteError> result = bindAll(statement, sql, parameters);
    while (result) {
        const auto stepped = statement.step();
        if (!stepped) {
            result = std::unexpected(stepped.error());
        } else if (!*stepped) {
            break;
        }
    }
    // Ready for the next run, holding no copy of this run's values.
    sqlite3_reset(statement.m_statement);
    // A reset alone keeps the bound values. Its return code is ignored because it would only
    // repeat a step's failure, already in `result`.
    sqlite3_clear_bindings(statement.m_statement);
    return result;
}

std::expected<void, SqliteError> SqliteDatabase::query(const QString& sql, const std::vector<SqliteValue>& parameters,
                                                       const std::function<void(const SqliteStatement&)>& row)
{
    auto statement = prepare(sql, parameters);
    if (!statement) {
        return std::unexpected(statement.error());
    }
    while (true) {
        const auto stepped = statement->step();
        if (!stepped) {
            return std::unexpected(stepped.error());
        }
        if (!*stepped) {
            return {};
        }
        // The statement is lent for this call only and moves on afterwards, so `row` must copy
        // what it needs. Rows handed over before a later step fails are not taken back.
        row(*statement);
    }
}

std::expected<void, SqliteError> SqliteDatabase::executeScript(const QString& sql)
{
    char* message = nullptr;
    // Execution stops at the first failing statement; the ones before it keep their effect unless
    // the script itself opened a transaction.
    const int code = sqlite3_exec(m_database, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        SqliteError error{code, QString::fromUtf8(message != nullptr ? message : sqlite3_errstr(code))};
        // SQLite allocated the message, so it is released with SQLite's own function, after the
        // copy into `error`.
        sqlite3_free(message);
        return std::unexpected(error);
    }
    return {};
}

std::int64_t SqliteDatabase::lastInsertRowId() const
{
    // Covers the latest insert on this connection, so read it before the next one; it is 0 when
    // there has been none.
    return sqlite3_last_insert_rowid(m_database);
}

std::expected<void, SqliteError> SqliteDatabase::checkIntegrity()
{
    QString integrity;
    // A sound file gives the single row "ok"; otherwise the rows describe the problems and are
    // joined into the error's message. A check that could not run keeps its own error, which need
    // not mean damage.
    const auto checked =
        query(QStringLiteral("PRAGMA quick_check"), {}, [&](const SqliteStatement& row) { integrity += row.text(0); });
    if (!checked) {
        return checked;
    }
    if (integrity != QLatin1String("ok")) {
        return std::unexpected(SqliteError::damage(integrity));
    }
    return {};
}

std::expected<QStringList, SqliteError> SqliteDatabase::columnNames(const QString& table)
{
    QStringList names;
    const auto listed = query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table},
                              [&](const SqliteStatement& row) { names << row.text(0); });
    if (!listed) {
        return std::unexpected(listed.error());
    }
    return names;
}

std::expected<void, SqliteError> SqliteDatabase::requireColumns(const QString& table, const QStringList& columns)
{
    const auto present = columnNames(table);
    if (!present) {
        return std::unexpected(present.error());
    }
    // A table has at least one column, so an empty list means there is no such table.
    if (present->isEmpty()) {
        return std::unexpected(SqliteError::damage(QStringLiteral("the table %1 is missing").arg(table)));
    }
    for (const QString& column : columns) {
        // The comparison is case-sensitive, unlike SQL's own, so `columns` must be spelt as in the
        // schema.
        if (!present->contains(column)) {
            return std::unexpected(
                SqliteError::damage(QStringLiteral("the table %1 has no column %2").arg(table, column)));
        }
    }
    return {};
}
