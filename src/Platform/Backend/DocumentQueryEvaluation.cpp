/*
 * Evaluates document queries in memory and checks the shape of database paths. A query runs in a
 * fixed sequence: filter, sort, then cut to the limit, so the limit keeps the first documents of
 * the requested order. Filters and sorting share one field lookup and one value comparison.
 */
#include "Platform/Backend/DocumentQueryEvaluation.h"

#include "Platform/Backend/DocumentValue.h"
#include "Platform/Foundation/FileSystem.h"

#include <QStringList>

#include <algorithm>

namespace {

// The pointer refers into the document's own data, so it is valid only while that document stays
// in place. The name is looked up as one top-level key.
const nlohmann::json* field(const DocumentSnapshot& document, const QString& name)
{
    const auto found = document.data.find(name.toStdString());
    return found == document.data.end() ? nullptr : &*found;
}

bool matches(const DocumentSnapshot& document, const std::vector<DocumentQuery::Filter>& filters)
{
    return std::ranges::all_of(filters, [&](const DocumentQuery::Filter& filter) {
        const nlohmann::json* value = field(document, filter.field);
        // A missing field fails the filter even when the filter's value is null. With no filters,
        // every document matches.
        return value != nullptr && DocumentValue::compare(*value, filter.value) == 0;
    });
}

bool hasSafeSegments(const QString& path, bool documentPath)
{
    const QStringList segments = path.split('/');
    // "generations/abc" splits into two segments, so it can be a document path;
    // "users/abc/characters" has three, so it can be a collection path.
    if (segments.size() % 2 != (documentPath ? 0 : 1)) {
        return false;
    }
    return std::ranges::all_of(segments, [](const QString& segment) { return FileSystem::isSafeIdentifier(segment); });
}

} // namespace

QuerySnapshot evaluateQuery(const DocumentQuery& query, std::vector<DocumentSnapshot> collectionDocuments)
{
    std::vector<DocumentSnapshot> selected;
    for (auto& document : collectionDocuments) {
        // Dropping documents without the ordering field here is what lets the sort below
        // dereference both lookups.
        if (matches(document, query.filters) && (!query.orderBy || field(document, query.orderBy->field))) {
            selected.push_back(std::move(document));
        }
    }
    if (query.orderBy) {
        const auto& order = *query.orderBy;
        // A stable sort keeps documents with equal values in the database's own order, in
        // descending sorts too.
        std::ranges::stable_sort(selected, [&](const DocumentSnapshot& left, const DocumentSnapshot& right) {
            const int comparison = DocumentValue::compare(*field(left, order.field), *field(right, order.field));
            return order.descending ? comparison > 0 : comparison < 0;
        });
    }
    if (query.limit && static_cast<int>(selected.size()) > *query.limit) {
        // A limit of 2 on five documents keeps the first two; a negative limit is treated as 0 and
        // leaves none.
        selected.resize(static_cast<std::size_t>(std::max(0, *query.limit)));
    }
    return {std::move(selected)};
}

bool isValidCollectionPath(const QString& path)
{
    return hasSafeSegments(path, false);
}

bool isValidDocumentPath(const QString& path)
{
    return hasSafeSegments(path, true);
}
