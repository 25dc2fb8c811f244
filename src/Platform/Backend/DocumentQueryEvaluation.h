#pragma once

#include "Platform/Backend/DocumentDatabase.h"

// Applies a query's filters, order and limit to the documents of its collection, given in the
// database's own order. Ordering on a field leaves out documents that lack it, as the hosted database
// does; a null value sorts before every other value.
QuerySnapshot evaluateQuery(const DocumentQuery& query, std::vector<DocumentSnapshot> collectionDocuments);

// A collection path has an odd number of segments, a document path an even one; each segment is a safe
// identifier.
bool isValidCollectionPath(const QString& path);
bool isValidDocumentPath(const QString& path);
