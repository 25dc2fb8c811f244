#pragma once

#include "Platform/Backend/BackendError.h"
#include "Platform/Backend/ListenerRegistration.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <expected>
#include <functional>
#include <optional>
#include <vector>

// A document as read: its id, its full path ("generations/abc"), whether it exists, and its fields.
struct DocumentSnapshot {
    QString id;
    QString path;
    bool exists = false;
    nlohmann::json data = nlohmann::json::object();
};

struct QuerySnapshot {
    std::vector<DocumentSnapshot> documents;
};

// Documents of one collection ("themes", "users/<uid>/characters") matching every equality filter, in the
// order asked (the database's own order otherwise), at most `limit` of them.
struct DocumentQuery {
    struct Filter {
        QString field;
        nlohmann::json value;
    };
    struct Order {
        QString field;
        bool descending = false;
    };

    QString collectionPath;
    std::vector<Filter> filters{};
    std::optional<Order> orderBy{};
    std::optional<int> limit{};

    DocumentQuery whereEqualTo(QString field, nlohmann::json value) &&
    {
        filters.push_back({std::move(field), std::move(value)});
        return std::move(*this);
    }
    DocumentQuery ordered(QString field, bool descendingOrder) &&
    {
        orderBy = Order{std::move(field), descendingOrder};
        return std::move(*this);
    }
    DocumentQuery limited(int count) &&
    {
        limit = count;
        return std::move(*this);
    }
};

// The backend's document database, read side. Answers and snapshots are posted to the main queue, never
// inside the call that asked; a new listener first gets the current state, then every change in the order
// the writes committed.
class DocumentDatabase {
public:
    template <class T> using Completion = std::function<void(std::expected<T, BackendError>)>;

    virtual ~DocumentDatabase() = default;

    virtual void getDocuments(const DocumentQuery& query, Completion<QuerySnapshot> completion) = 0;
    virtual void getDocument(const QString& documentPath, Completion<DocumentSnapshot> completion) = 0;
    virtual ListenerRegistration addSnapshotListener(const DocumentQuery& query,
                                                     Completion<QuerySnapshot> listener) = 0;
    virtual ListenerRegistration addDocumentListener(const QString& documentPath,
                                                     Completion<DocumentSnapshot> listener) = 0;
};
