/*
 * Stores each document as JSON text in one SQLite table, keyed by collection path and id. Public
 * reads and writes take m_mutex and then use private helpers that expect it to be held. Results
 * for completions and listeners are computed on the calling thread and delivered on the main
 * thread. A successful write or delete computes new snapshots for the matching listeners before
 * the lock is released, so each snapshot includes that change.
 */
#include "Platform/LocalBackend/LocalDocumentDatabase.h"

#include "Platform/Backend/DocumentQueryEvaluation.h"
#include "Platform/Backend/DocumentValue.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileSystem.h"
#include "Platform/Foundation/Home.h"
#include "Platform/Json/StrictJson.h"
#include "Platform/Logging/LogLibrary.h"
#include "Platform/Sqlite/SqliteStore.h"

#include <QDir>

namespace {

// Can run at every writable opening, since an existing table is kept. The primary key is what the
// ON CONFLICT clause in setDocument relies on; without it that statement fails.
constexpr auto schema = R"sql(
PRAGMA journal_mode = WAL;
CREATE TABLE IF NOT EXISTS documents (
    collection TEXT NOT NULL,
    id TEXT NOT NULL,
    data TEXT NOT NULL,
    PRIMARY KEY (collection, id)
);
)sql";

struct SplitPath {
    QString collection;
    QString id;
};

// Cuts at the last slash: "users/u1/characters/c1" gives the collection "users/u1/characters" and
// the id "c1". Validate the path first, because without a slash both parts would be the whole
// text.
SplitPath split(const QString& documentPath)
{
    const qsizetype slash = documentPath.lastIndexOf('/');
    return {documentPath.left(slash), documentPath.mid(slash + 1)};
}

BackendError storageError(const SqliteError& error)
{
    return BackendError(BackendError::Code::unavailable, QStringLiteral("The local database failed: ") + error.message);
}

BackendError invalidPath(const QString& path)
{
    return BackendError(BackendError::Code::invalidArgument, QStringLiteral("Invalid document path \"%1\".").arg(path));
}

// The outcome is complete before it is handed over; the lambda is mutable so that it can be moved
// into the completion, not copied.
template <class Snapshot>
void post(const std::function<void(std::expected<Snapshot, BackendError>)>& completion,
          std::expected<Snapshot, BackendError> outcome)
{
    Dispatch::onMain([completion, outcome = std::move(outcome)]() mutable { completion(std::move(outcome)); });
}

// A document's text above this is refused like an unreadable one, before it is parsed: no real document
// comes near it, and a huge one would stop every read of its collection.
constexpr qsizetype maxDocumentBytes = 1024 * 1024;

// A documents table without one of its columns is damage, found before anything is written, so the file is
// moved aside as it was.
std::expected<void, SqliteError> prepareSchema(SqliteDatabase& database, SqliteDatabase::Access access)
{
    const QString table = QStringLiteral("documents");
    const auto columns = database.columnNames(table);
    if (!columns) {
        return std::unexpected(columns.error());
    }
    // No columns means no table yet. A writable database gets one from the script below; a
    // read-only one cannot, so it must pass the full check.
    if (!columns->isEmpty() || access == SqliteDatabase::Access::readOnly) {
        if (auto complete = database.requireColumns(
                table, {QStringLiteral("collection"), QStringLiteral("id"), QStringLiteral("data")});
            !complete) {
            return complete;
        }
    }
    return access == SqliteDatabase::Access::readWrite ? database.executeScript(schema)
                                                       : std::expected<void, SqliteError>();
}

// A stored document's fields; none when the stored text is not a JSON object.
std::optional<nlohmann::json> storedFields(const QByteArray& text)
{
    // The limit is 1,048,576 bytes; a text of exactly that size is still parsed.
    if (text.size() > maxDocumentBytes) {
        return std::nullopt;
    }
    auto data = StrictJson::parse(text);
    // Valid JSON such as [1, 2] counts as unreadable too, because a document must have named
    // fields.
    return data && data->is_object() ? std::optional(std::move(*data)) : std::nullopt;
}

} // namespace

std::unique_ptr<LocalDocumentDatabase> LocalDocumentDatabase::open(const QString& path)
{
    const SqliteStore::Schema documentsSchema{
        .description = QStringLiteral("The local document database"),
        .prepare = prepareSchema,
        .tables = {QStringLiteral("documents")},
        .decodes =
            [](const QString&, const SqliteStore::Row& row) {
                // The value may arrive as bytes or as text, and both are accepted. Null or a
                // number in this column means the row does not decode.
                const SqliteValue data = row.value(QStringLiteral("data"));
                const QByteArray* bytes = std::get_if<QByteArray>(&data);
                const QString* text = std::get_if<QString>(&data);
                return (bytes != nullptr || text != nullptr) &&
                       storedFields(bytes != nullptr ? *bytes : text->toUtf8()).has_value();
            },
    };
    // Uses the same storedFields test as the reads, so opening and reading agree on which rows are
    // readable.
    SqliteStore::Opened opened = SqliteStore::open(path, documentsSchema);
    return std::unique_ptr<LocalDocumentDatabase>(new LocalDocumentDatabase(std::move(opened.database)));
}

QString LocalDocumentDatabase::defaultPath()
{
    return QDir(Home::folder(QStringLiteral("LocalBackend"))).filePath(QStringLiteral("documents.sqlite"));
}

LocalDocumentDatabase::LocalDocumentDatabase(SqliteDatabase database)
    : m_database(std::move(database))
{
}

// Needs m_mutex held by the caller. SQL picks only the collection; evaluateQuery applies the rest
// of the query in memory, so the cost grows with the whole collection and not with the result.
std::expected<QuerySnapshot, BackendError> LocalDocumentDatabase::runQuery(const DocumentQuery& query)
{
    if (!isValidCollectionPath(query.collectionPath)) {
        return std::unexpected(invalidPath(query.collectionPath));
    }
    std::vector<DocumentSnapshot> documents;
    // Gives evaluateQuery the rows in a stable order. An update in setDocument keeps the rowid, so
    // a changed document keeps its place.
    const auto read = m_database.query(
        QStringLiteral("SELECT id, data FROM documents WHERE collection = ? ORDER BY rowid"), {query.collectionPath},
        [&](const SqliteStatement& row) {
            const QString id = row.text(0);
            auto data = storedFields(row.blob(1));
            // One bad row is logged and left out, and the rest of the collection is still
            // returned.
            if (!data) {
                Log::error(QStringLiteral("Skipping unreadable document %1/%2").arg(query.collectionPath, id));
                return;
            }
            documents.push_back({id, query.collectionPath + '/' + id, true, std::move(*data)});
        });
    if (!read) {
        return std::unexpected(storageError(read.error()));
    }
    return evaluateQuery(query, std::move(documents));
}

// Needs m_mutex held by the caller. A missing document is no error.
std::expected<DocumentSnapshot, BackendError> LocalDocumentDatabase::readDocument(const QString& documentPath)
{
    if (!isValidDocumentPath(documentPath)) {
        return std::unexpected(invalidPath(documentPath));
    }
    const auto [collection, id] = split(documentPath);
    // Stays like this, with exists false and empty fields, when there is no row or when its text
    // cannot be read.
    DocumentSnapshot snapshot{id, documentPath, false, nlohmann::json::object()};
    const auto read = m_database.query(QStringLiteral("SELECT data FROM documents WHERE collection = ? AND id = ?"),
                                       {collection, id}, [&](const SqliteStatement& row) {
                                           if (auto data = storedFields(row.blob(0))) {
                                               snapshot.exists = true;
                                               snapshot.data = std::move(*data);
                                           }
                                       });
    if (!read) {
        return std::unexpected(storageError(read.error()));
    }
    return snapshot;
}

// The query runs here, on the calling thread; only the completion moves to the main thread.
void LocalDocumentDatabase::getDocuments(const DocumentQuery& query, Completion<QuerySnapshot> completion)
{
    const std::lock_guard lock(m_mutex);
    post(completion, runQuery(query));
}

void LocalDocumentDatabase::getDocument(const QString& documentPath, Completion<DocumentSnapshot> completion)
{
    const std::lock_guard lock(m_mutex);
    post(completion, readDocument(documentPath));
}

// Returns the result directly on the calling thread, so a worker can read without going through
// the main thread.
std::expected<DocumentSnapshot, BackendError> LocalDocumentDatabase::document(const QString& documentPath)
{
    const std::lock_guard lock(m_mutex);
    return readDocument(documentPath);
}

std::expected<QuerySnapshot, BackendError> LocalDocumentDatabase::documents(const DocumentQuery& query)
{
    const std::lock_guard lock(m_mutex);
    return runQuery(query);
}

ListenerRegistration LocalDocumentDatabase::addSnapshotListener(const DocumentQuery& query,
                                                                Completion<QuerySnapshot> listener)
{
    // Held across both the registration and the first read. A write from another thread therefore
    // comes either before, and is in the first snapshot, or after, and finds the listener
    // registered.
    const std::lock_guard lock(m_mutex);
    ListenerRegistration registration = m_queryListeners.add({query, std::move(listener)});
    const auto entry = m_queryListeners.newest();
    // An invalid path or a database failure reaches the listener too, as an error in place of the
    // snapshot.
    Dispatch::onMain([entry, snapshot = runQuery(query)] {
        if (const auto live = entry.lock()) {
            live->listener.callback(snapshot);
        }
    });
    return registration;
}

ListenerRegistration LocalDocumentDatabase::addDocumentListener(const QString& documentPath,
                                                                Completion<DocumentSnapshot> listener)
{
    const std::lock_guard lock(m_mutex);
    ListenerRegistration registration = m_documentListeners.add({documentPath, std::move(listener)});
    const auto entry = m_documentListeners.newest();
    // A document that does not exist yet is reported with exists false, so the listener can wait
    // for it to be created.
    Dispatch::onMain([entry, snapshot = readDocument(documentPath)] {
        if (const auto live = entry.lock()) {
            live->listener.callback(snapshot);
        }
    });
    return registration;
}

std::expected<void, BackendError> LocalDocumentDatabase::setDocument(const QString& documentPath,
                                                                     const nlohmann::json& fields, bool merge)
{
    // Checked before split, which needs a valid path, and before the merge and storage, which need
    // an object.
    if (!isValidDocumentPath(documentPath) || !fields.is_object()) {
        return std::unexpected(invalidPath(documentPath));
    }
    const std::lock_guard lock(m_mutex);
    // One time serves the whole write, so two markers in the same fields get equal values. Markers
    // are replaced before merging, so the stored text holds only final values.
    nlohmann::json data = DocumentValue::resolvingServerTimestamps(fields, DateTime::now());
    if (merge) {
        const auto existing = readDocument(documentPath);
        // A failed read ends the write; going on would drop the fields that were to be kept.
        if (!existing) {
            return std::unexpected(existing.error());
        }
        nlohmann::json merged = existing->data;
        // Replaces top-level fields whole and does not merge nested objects: {"a": 1, "m": {"x":
        // 1}} updated with {"m": {"y": 2}} gives {"a": 1, "m": {"y": 2}}. For a missing document
        // it starts from {}, so merging also creates.
        merged.update(data);
        data = std::move(merged);
    }
    const auto [collection, id] = split(documentPath);
    // Inserts or updates in one statement, so the document is never absent in between. Without
    // merge the old fields are replaced completely.
    const auto written =
        m_database.execute(QStringLiteral("INSERT INTO documents (collection, id, data) VALUES (?, ?, ?) "
                                          "ON CONFLICT (collection, id) DO UPDATE SET data = excluded.data"),
                           {collection, id, QString::fromStdString(data.dump())});
    if (!written) {
        return std::unexpected(storageError(written.error()));
    }
    // Comes only after a successful write and with the lock still held, so no other write through
    // this object slips in before the snapshots are read.
    notifyListeners(documentPath);
    return {};
}

// Deleting a document that does not exist succeeds as well, and its listeners are still notified.
std::expected<void, BackendError> LocalDocumentDatabase::deleteDocument(const QString& documentPath)
{
    if (!isValidDocumentPath(documentPath)) {
        return std::unexpected(invalidPath(documentPath));
    }
    const std::lock_guard lock(m_mutex);
    const auto [collection, id] = split(documentPath);
    const auto deleted =
        m_database.execute(QStringLiteral("DELETE FROM documents WHERE collection = ? AND id = ?"), {collection, id});
    if (!deleted) {
        return std::unexpected(storageError(deleted.error()));
    }
    notifyListeners(documentPath);
    return {};
}

// Needs m_mutex held by the caller, as it reads through runQuery and readDocument.
void LocalDocumentDatabase::notifyListeners(const QString& documentPath)
{
    const QString collection = split(documentPath).collection;
    for (const auto& entry : m_queryListeners.entries()) {
        const auto live = entry.lock();
        // The collection must match exactly: a write to "users/u1/characters/c1" reaches queries
        // on "users/u1/characters" but not those on "users".
        if (!live || live->listener.query.collectionPath != collection) {
            continue;
        }
        // The query is run again for each matching listener, and the snapshot is sent even when
        // its result has not changed.
        Dispatch::onMain([entry, snapshot = runQuery(live->listener.query)] {
            // Locked a second time because the listener may have been removed before the main
            // thread gets here.
            if (const auto current = entry.lock()) {
                current->listener.callback(snapshot);
            }
        });
    }
    for (const auto& entry : m_documentListeners.entries()) {
        const auto live = entry.lock();
        if (!live || live->listener.path != documentPath) {
            continue;
        }
        // After a delete this snapshot has exists false, which is how the listener learns that the
        // document is gone.
        Dispatch::onMain([entry, snapshot = readDocument(documentPath)] {
            if (const auto current = entry.lock()) {
                current->listener.callback(snapshot);
            }
        });
    }
}
