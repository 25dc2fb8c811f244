#pragma once

#include "Platform/Backend/DocumentDatabase.h"
#include "Platform/Backend/ListenerSet.h"
#include "Platform/Sqlite/SqliteDatabase.h"

#include <memory>
#include <mutex>

// Documents kept in SQLite (`<home>/LocalBackend/documents.sqlite`). Reads come from the main thread;
// the local functions write from worker threads. Every write commits, then posts the new state to each
// listener it touches in commit order; a listener first gets the state at the moment it registers.
class LocalDocumentDatabase final : public DocumentDatabase {
public:
    // A damaged file is moved aside and a new one keeps the documents that still read; a file the disk
    // keeps from being written stays as it is and is read as it is, else the documents live in memory.
    static std::unique_ptr<LocalDocumentDatabase> open(const QString& path = defaultPath());
    static QString defaultPath();

    void getDocuments(const DocumentQuery& query, Completion<QuerySnapshot> completion) override;
    void getDocument(const QString& documentPath, Completion<DocumentSnapshot> completion) override;
    ListenerRegistration addSnapshotListener(const DocumentQuery& query, Completion<QuerySnapshot> listener) override;
    ListenerRegistration addDocumentListener(const QString& documentPath,
                                             Completion<DocumentSnapshot> listener) override;

    // Reads one document, or the query's documents, at once; safe from any thread (the local functions
    // read the catalogue this way).
    std::expected<DocumentSnapshot, BackendError> document(const QString& documentPath);
    std::expected<QuerySnapshot, BackendError> documents(const DocumentQuery& query);

    // Writes the whole document, or with `merge` only the given top-level fields. Server-timestamp
    // requests take the time of the write. Safe from any thread.
    std::expected<void, BackendError> setDocument(const QString& documentPath, const nlohmann::json& fields,
                                                  bool merge = false);
    std::expected<void, BackendError> deleteDocument(const QString& documentPath);

private:
    struct QueryListener {
        DocumentQuery query;
        Completion<QuerySnapshot> callback;
    };
    struct DocumentListener {
        QString path;
        Completion<DocumentSnapshot> callback;
    };

    explicit LocalDocumentDatabase(SqliteDatabase database);

    // Called with m_mutex held.
    std::expected<QuerySnapshot, BackendError> runQuery(const DocumentQuery& query);
    std::expected<DocumentSnapshot, BackendError> readDocument(const QString& documentPath);
    void notifyListeners(const QString& documentPath);

    std::mutex m_mutex;
    SqliteDatabase m_database;
    ListenerSet<QueryListener> m_queryListeners;
    ListenerSet<DocumentListener> m_documentListeners;
};
