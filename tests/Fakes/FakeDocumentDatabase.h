/*
 * Documents are kept in vectors by collection path, and reads and listeners are answered from them
 * through the main queue. Every answer is worked out at the moment of the call or write and only
 * its delivery waits, so a later write does not alter an answer already posted. A write stores the
 * document first and then sends each listener a fresh snapshot of its own query or path. Nothing
 * here is locked, so use it from one thread.
 */
#pragma once

#include "Platform/Backend/DocumentDatabase.h"
#include "Platform/Backend/DocumentQueryEvaluation.h"
#include "Platform/Backend/ListenerSet.h"
#include "Platform/Foundation/Dispatch.h"

#include <map>

// An in-memory document database with the local one's delivery rules: answers and snapshots posted to the
// main queue, current state first, then every change. A test writes documents, fails reads and breaks
// listeners.
class FakeDocumentDatabase final : public DocumentDatabase {
public:
    void getDocuments(const DocumentQuery& query, Completion<QuerySnapshot> completion) override
    {
        // Failed reads count too; adding a listener does not.
        ++readCount;
        // The error is copied, not used up, so every read fails until the test resets `readError`.
        // Listeners do not look at it.
        post(std::move(completion), readError ? std::expected<QuerySnapshot, BackendError>(std::unexpected(*readError))
                                              : std::expected<QuerySnapshot, BackendError>(run(query)));
    }

    void getDocument(const QString& path, Completion<DocumentSnapshot> completion) override
    {
        ++readCount;
        post(std::move(completion), readError
                                        ? std::expected<DocumentSnapshot, BackendError>(std::unexpected(*readError))
                                        : std::expected<DocumentSnapshot, BackendError>(document(path)));
    }

    ListenerRegistration addSnapshotListener(const DocumentQuery& query, Completion<QuerySnapshot> listener) override
    {
        auto registration = m_queryListeners.add({query, std::move(listener)});
        // The newest entry is the one just added, so only this listener gets the current state;
        // the others hear nothing until the next write.
        deliver(m_queryListeners.newest());
        return registration;
    }

    ListenerRegistration addDocumentListener(const QString& path, Completion<DocumentSnapshot> listener) override
    {
        auto registration = m_documentListeners.add({path, std::move(listener)});
        deliver(m_documentListeners.newest());
        return registration;
    }

    void setDocument(const QString& path, nlohmann::json data)
    {
        // The last slash parts the collection from the id: "users/u1/items/7" is document "7" in
        // collection "users/u1/items".
        const qsizetype slash = path.lastIndexOf('/');
        auto& documents = m_collections[path.left(slash)];
        const QString id = path.mid(slash + 1);
        const auto existing = std::ranges::find(documents, id, &DocumentSnapshot::id);
        if (existing != documents.end()) {
            // New data replaces the old as a whole, with no merging of fields, and the document
            // keeps its place in the collection.
            existing->data = std::move(data);
        } else {
            // The `true` marks the document as existing; document() returns `false` there for a
            // path that was never written.
            documents.push_back({id, path, true, std::move(data)});
        }
        // Must come after the store, because the snapshots are computed inside this call.
        notify();
    }

    // Ends every open listener with `error`, as a lost permission would.
    void failListeners(const BackendError& error)
    {
        for (const auto& entry : m_queryListeners.entries()) {
            // Entries are held weakly; one that has expired is skipped.
            if (const auto live = entry.lock()) {
                post(live->listener.callback, std::expected<QuerySnapshot, BackendError>(std::unexpected(error)));
            }
        }
        for (const auto& entry : m_documentListeners.entries()) {
            if (const auto live = entry.lock()) {
                post(live->listener.callback, std::expected<DocumentSnapshot, BackendError>(std::unexpected(error)));
            }
        }
    }

    int activeListenerCount() const
    {
        return static_cast<int>(m_queryListeners.entries().size() + m_documentListeners.entries().size());
    }

    // Forgets how often it was read; the documents, the read error and the listeners stay.
    void clear() { readCount = 0; }

    std::optional<BackendError> readError;
    int readCount = 0;

private:
    struct QueryListener {
        DocumentQuery query;
        Completion<QuerySnapshot> callback;
    };
    struct DocumentListener {
        QString path;
        Completion<DocumentSnapshot> callback;
    };

    template <class T> static void post(Completion<T> completion, std::expected<T, BackendError> outcome)
    {
        // The completion and its outcome move into the posted task, so neither depends on the
        // caller's variables still being there.
        Dispatch::onMain([completion = std::move(completion), outcome = std::move(outcome)] { completion(outcome); });
    }

    QuerySnapshot run(const DocumentQuery& query) const
    {
        const auto found = m_collections.find(query.collectionPath);
        // A collection nobody wrote to gives an empty result, not an error. The lookup uses find()
        // because operator[] would add the collection, which a const method cannot do.
        return evaluateQuery(query, found == m_collections.end() ? std::vector<DocumentSnapshot>{} : found->second);
    }

    DocumentSnapshot document(const QString& path) const
    {
        const qsizetype slash = path.lastIndexOf('/');
        const QString id = path.mid(slash + 1);
        const auto found = m_collections.find(path.left(slash));
        if (found != m_collections.end()) {
            const auto existing = std::ranges::find(found->second, id, &DocumentSnapshot::id);
            if (existing != found->second.end()) {
                return *existing;
            }
        }
        // A missing document is an answer as well: it carries the id and path asked for and an
        // empty object, so callers can read its data without a null check.
        return {id, path, false, nlohmann::json::object()};
    }

    void deliver(std::weak_ptr<ListenerSet<QueryListener>::Entry> entry)
    {
        if (const auto live = entry.lock()) {
            // The task captures the weak entry, not `live`, so a waiting snapshot does not keep
            // the listener alive. The second lock() drops the snapshot if the entry has gone in
            // the meantime.
            Dispatch::onMain([entry, snapshot = run(live->listener.query)] {
                if (const auto current = entry.lock()) {
                    current->listener.callback(snapshot);
                }
            });
        }
    }

    void deliver(std::weak_ptr<ListenerSet<DocumentListener>::Entry> entry)
    {
        if (const auto live = entry.lock()) {
            Dispatch::onMain([entry, snapshot = document(live->listener.path)] {
                if (const auto current = entry.lock()) {
                    current->listener.callback(snapshot);
                }
            });
        }
    }

    void notify()
    {
        // Every listener is told, whichever collection changed, so one may receive the same
        // snapshot again. Two writes in a row post two snapshots, the first without the second
        // write.
        for (const auto& entry : m_queryListeners.entries()) {
            deliver(entry);
        }
        for (const auto& entry : m_documentListeners.entries()) {
            deliver(entry);
        }
    }

    std::map<QString, std::vector<DocumentSnapshot>> m_collections;
    ListenerSet<QueryListener> m_queryListeners;
    ListenerSet<DocumentListener> m_documentListeners;
};
